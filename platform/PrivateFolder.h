#pragma once
#include <filesystem>

namespace platform {
// Makes `dir` and any of its missing parents, each private to the player (on POSIX mode 0700;
// on Windows the folders inherit the player's own rights), as a player's data folder is made.
// True when the folder is there afterwards.
bool MakePrivateFolders(const std::filesystem::path& dir);
} // namespace platform
