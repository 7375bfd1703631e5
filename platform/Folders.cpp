#include "Folders.h"

#include "AppDir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kProgramName = "kotonohafuda";

std::string WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// $XDG_DATA_HOME when it names an absolute folder, as the XDG base directories ask;
// otherwise ~/.local/share.
std::filesystem::path PlayerDataHome(const Getenv& getenv)
{
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = getenv("HOME");
    std::filesystem::path homeFolder = home != nullptr && home[0] != '\0' ? home : "";
    if (homeFolder.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir)
            homeFolder = entry->pw_dir;
    }
    return homeFolder / ".local" / "share";
}

} // namespace

ProgramFolders PortableFolders(const std::string& programFolder)
{
    ProgramFolders folders;
    folders.appPath = WithSeparator(programFolder);
    folders.scoreFile = std::filesystem::path(folders.appPath) / "data" / "score.dat";
    folders.lockTarget = "/proc/self/exe";
    return folders;
}

ProgramFolders PlayerFolders(const std::string& mediaRoot, const Getenv& getenv)
{
    const std::filesystem::path own = PlayerDataHome(getenv) / kProgramName;
    ProgramFolders folders;
    folders.appPath = WithSeparator(mediaRoot);
    folders.scoreFile = own / "score.dat";
    folders.playerFolder = true;
    folders.lockTarget = own;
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
