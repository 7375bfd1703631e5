#pragma once
// What each system gives the making of a player's folders (PrivateFolder_posix.cpp,
// PrivateFolder_win.cpp); the flow is one for both, in PrivateFolder.cpp.

#include <filesystem>

namespace platform::folder {

// Makes the one folder `dir`, whose parent exists, private to the player. A failure shows in
// the caller's final check.
void MakeOnePrivate(const std::filesystem::path& dir);

} // namespace platform::folder
