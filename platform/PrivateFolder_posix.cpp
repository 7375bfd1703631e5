#include "PrivateFolderSystem.h"

#include <sys/stat.h>

namespace platform::folder {

void MakeOnePrivate(const std::filesystem::path& dir)
{
    ::mkdir(dir.c_str(), 0700);
}

} // namespace platform::folder
