#include "Folders.h"

#include "AppDir.h"
#include "FoldersSystem.h"

#include <cstdlib>

namespace platform {
namespace {
constexpr const char* kProgramName = "kotonohafuda";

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
        if (part == inner.end() || !folders::SameName(*part, want))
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
