#include "Folders.h"

#include "AppDir.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <type_traits>

namespace platform {
namespace {
constexpr const char* kProgramName = "kotonohafuda";

// One part of a path against another, as the system tells names apart.
bool SameName(const std::filesystem::path& a, const std::filesystem::path& b)
{
    using Char = std::filesystem::path::value_type;
    const auto& x = a.native();
    const auto& y = b.native();
    if constexpr (std::is_same_v<Char, wchar_t>) {
        return x.size() == y.size()
            && std::equal(x.begin(), x.end(), y.begin(), [](wchar_t c, wchar_t d) {
                   return std::towlower(static_cast<std::wint_t>(c))
                       == std::towlower(static_cast<std::wint_t>(d));
               });
    } else {
        return x == y;
    }
}

// Whether `folder` is `outer` or lies inside it; empty parts (a trailing separator) count
// for nothing, and neither path is looked up on the disk.
bool InsideFolder(const std::filesystem::path& folder, const std::filesystem::path& outer)
{
    if (outer.empty() || !outer.is_absolute())
        return false;
    const std::filesystem::path inner = folder.lexically_normal();
    auto part = inner.begin();
    for (const std::filesystem::path& want : outer.lexically_normal()) {
        if (want.empty())
            continue;
        if (part == inner.end() || !SameName(*part, want))
            return false;
        ++part;
    }
    return true;
}

const char* Environment(const char* name)
{
    return std::getenv(name);
}
} // namespace

ProgramFolders PortableFolders(const std::filesystem::path& programFolder)
{
    ProgramFolders folders;
    folders.mediaFolder = programFolder;
    folders.scoreFile = programFolder / "data" / "score.dat";
    folders.lockTarget = ExecutableLockTarget();
    return folders;
}

ProgramFolders PlayerFolders(const std::filesystem::path& mediaRoot, const Getenv& getenv)
{
    ProgramFolders folders;
    folders.mediaFolder = mediaRoot;
    folders.playerFolder = true;
    const std::filesystem::path home = PlayerDataHome(getenv);
    if (!home.empty()) {
        folders.scoreFile = home / kProgramName / "score.dat";
        folders.lockTarget = home / kProgramName;
    }
    return folders;
}

ProgramFolders FoldersFor(const std::filesystem::path& programFolder,
    const std::filesystem::path& playerPrograms, const Getenv& getenv)
{
    if (InsideFolder(programFolder, playerPrograms))
        return PlayerFolders(programFolder, getenv);
    return PortableFolders(programFolder);
}

ProgramFolders InstalledFolders()
{
#if defined(KF_MEDIA_ROOT)
    return PlayerFolders(KF_MEDIA_ROOT, Environment);
#else
    return FoldersFor(ExecutableDirectory(), PlayerProgramsFolder(), Environment);
#endif
}

} // namespace platform
