#pragma once
// Data files are named with backslashes ("data\\score.dat"); this maps such a name to a path
// of the system the program runs on.

#include <filesystem>
#include <string_view>

std::filesystem::path NativePath(std::string_view name);
