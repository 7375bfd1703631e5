#pragma once
#include <filesystem>

namespace platform {
// The folder that holds the running executable.
std::filesystem::path ExecutableDirectory();
// What the portable program's one-copy lock is taken on: the running executable's own file.
std::filesystem::path ExecutableLockTarget();
} // namespace platform
