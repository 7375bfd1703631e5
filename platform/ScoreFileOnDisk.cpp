#include "ScoreFileOnDisk.h"

#include "PrivateFolder.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40; // as many as the system follows before it gives up

ScoreFileContents ReadPrefix(const fs::path& file, std::size_t limit)
{
    using Found = ScoreFileContents::Found;
    std::error_code ec;
    if (!fs::exists(file, ec))
        return { ec ? Found::Unreadable : Found::Missing, {} };
    if (!fs::is_regular_file(file, ec))
        return { Found::Unreadable, {} };
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return { Found::Unreadable, {} };
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return { Found::Unreadable, {} };
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return { Found::Bytes, std::move(bytes) };
}

} // namespace

fs::path FileBehindLinks(const fs::path& file)
{
    fs::path at = file;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return file;
        const fs::path target = next.is_absolute() ? next : FolderOf(at) / next;
        // A link to nothing is replaced as a file would be: nothing is made where it pointed.
        if (!fs::exists(fs::symlink_status(target, ec)))
            return file;
        at = target.lexically_normal();
    }
    return file;
}

ScoreFile ScoreFileOnDisk(fs::path file, bool playerFolder, WriteThrough write)
{
    if (file.empty()) {
        return { .read = [](std::size_t) { return ScoreFileContents {}; },
            .replace = [](const std::string&) { return false; },
            .clearLeftover = [] {} };
    }
    return {
        .read = [file](std::size_t limit) { return ReadPrefix(file, limit); },
        .replace =
            [file, playerFolder, write = std::move(write)](const std::string& bytes) {
                const fs::path target = FileBehindLinks(file);
                if (playerFolder && !MakePrivateFolders(FolderOf(target)))
                    return false;
                return ReplaceDurably(target, bytes, write);
            },
        .clearLeftover = [file] { ClearLeftoverSave(FileBehindLinks(file)); },
    };
}

} // namespace platform
