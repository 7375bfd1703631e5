#include "PrivateFolder.h"

#include "PrivateFolderSystem.h"

#include <system_error>

namespace platform {

bool MakePrivateFolders(const std::filesystem::path& dir)
{
    std::filesystem::path made;
    for (const auto& part : dir) {
        made /= part;
        // The root and the drive are there already; any other folder that cannot be made
        // shows in the final check.
        if (made != made.root_path() && made != made.root_name())
            folder::MakeOnePrivate(made);
    }
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
}

} // namespace platform
