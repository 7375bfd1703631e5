#include "Folders.h"

#include "AppDir.h"

#include <cstdlib>

namespace platform {
namespace {
constexpr const char* kProgramName = "kotonohafuda";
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

ProgramFolders InstalledFolders()
{
#if defined(KF_MEDIA_ROOT)
    return PlayerFolders(KF_MEDIA_ROOT, [](const char* name) { return std::getenv(name); });
#else
    return PortableFolders(ExecutableDirectory());
#endif
}

} // namespace platform
