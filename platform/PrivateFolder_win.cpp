#include "PrivateFolder.h"

#include <windows.h>

namespace platform {

bool MakePrivateFolders(const std::filesystem::path& dir)
{
    std::filesystem::path made;
    for (const auto& part : dir) {
        made /= part;
        // The drive and the root are there already; any other folder that cannot be made
        // shows in the final check.
        if (made == made.root_path())
            continue;
        ::CreateDirectoryW(made.c_str(), nullptr);
    }
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
}

} // namespace platform
