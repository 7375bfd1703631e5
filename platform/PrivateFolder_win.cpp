#include "PrivateFolderSystem.h"

#include <windows.h>

namespace platform::folder {

// A folder made in the player's own folders inherits the player's own rights.
void MakeOnePrivate(const std::filesystem::path& dir)
{
    ::CreateDirectoryW(dir.c_str(), nullptr);
}

} // namespace platform::folder
