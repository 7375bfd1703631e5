#pragma once
#include <filesystem>

// Makes `dir` and any of its missing parents, each private to the player (mode 0700), as a
// player's data folder is made. True when the folder is there afterwards.
bool MakePrivateFolders(const std::filesystem::path& dir);
