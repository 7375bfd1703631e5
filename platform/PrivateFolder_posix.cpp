#include "PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

bool MakePrivateFolders(const std::filesystem::path& dir)
{
    std::filesystem::path made;
    for (const auto& part : dir) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
}

} // namespace platform
