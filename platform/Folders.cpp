/*
 * Decides where the program's media, score file and lock target live: beside the program in
 * portable use, or in the player's data home once installed. The choice comes from a mark file in
 * the program folder, or is fixed at build time by KF_MEDIA_ROOT.
 */
#include "Folders.h"

#include "AppDir.h"

#include <cstdlib>

namespace platform {
namespace {
constexpr const char* kProgramName = "kotonohafuda";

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
    // An empty data home leaves the score file and lock target unset, rather than turning them
    // into paths relative to the current folder.
    if (!home.empty()) {
        folders.scoreFile = home / kProgramName / "score.dat";
        folders.lockTarget = home / kProgramName;
    }
    return folders;
}

ProgramFolders FoldersFor(const std::filesystem::path& programFolder, const Getenv& getenv)
{
    std::error_code ec;
    // A check that fails (ec set) counts as no mark, so the program falls back to portable
    // folders.
    if (std::filesystem::exists(programFolder / kInstalledMark, ec))
        return PlayerFolders(programFolder, getenv);
    return PortableFolders(programFolder);
}

ProgramFolders InstalledFolders()
{
#if defined(KF_MEDIA_ROOT)
    return PlayerFolders(KF_MEDIA_ROOT, Environment);
#else
    return FoldersFor(ExecutableDirectory(), Environment);
#endif
}

} // namespace platform
