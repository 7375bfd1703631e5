#include "Folders.h"

#include <pwd.h>
#include <unistd.h>

namespace platform {

// $XDG_DATA_HOME when it names an absolute folder, as the XDG base directories ask; otherwise
// ~/.local/share, where the home is $HOME, or the passwd entry's when $HOME is unset. A
// relative home would put the scores wherever the program happened to be started.
std::filesystem::path PlayerDataHome(const Getenv& getenv)
{
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* entry = ::getpwuid(::getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return {};
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace platform
