#pragma once
// What each system gives the choice of folders besides the folders themselves (Folders.h):
// how it tells two names in a path apart.

#include <filesystem>

namespace platform::folders {

// Whether two parts of a path name the same thing: on Windows without regard to case, as the
// system compares names, letters outside ASCII too; on POSIX byte for byte.
bool SameName(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace platform::folders
