#include "ScoreFileOnDisk.h"

#include "PrivateFolder.h"

#include <utility>

namespace app {
namespace {

using platform::FileStart;

ScoreFileContents Contents(FileStart start)
{
    using Found = ScoreFileContents::Found;
    switch (start.found) {
    case FileStart::Found::Bytes:
        return { Found::Bytes, std::move(start.bytes) };
    case FileStart::Found::Missing:
        return { Found::Missing, {} };
    case FileStart::Found::Unreadable:
        break;
    }
    return { Found::Unreadable, {} };
}

} // namespace

ScoreFile ScoreFileOnDisk(
    const std::filesystem::path& file, bool playerFolder, const platform::SaveHooks& hooks)
{
    if (file.empty()) {
        return { .read = [](std::size_t) { return ScoreFileContents {}; },
            .replace = [](const std::string&) { return false; },
            .clearLeftover = [] {} };
    }
    return {
        .read
        = [file](std::size_t limit) { return Contents(platform::ReadFileStart(file, limit)); },
        .replace =
            [file, playerFolder, hooks](const std::string& bytes) {
                using namespace platform;
                // The player's folder holds the file or the link to it; a folder a link
                // points into is the player's to make, never the program's.
                if (playerFolder && !MakePrivateFolders(FolderOf(file)))
                    return false;
                return ReplaceDurably(file, bytes, hooks);
            },
        .clearLeftover = [file, hooks] { platform::ClearLeftoverSaves(file, hooks); },
    };
}

} // namespace app
