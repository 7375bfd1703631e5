#include "Folders.h"

#include <cstdlib>
#include <shlobj.h>
#include <windows.h>

namespace platform {

namespace {
std::filesystem::path KnownFolder(const KNOWNFOLDERID& id)
{
    std::filesystem::path folder;
    PWSTR known = nullptr;
    if (::SHGetKnownFolderPath(id, 0, nullptr, &known) == S_OK)
        folder = known;
    ::CoTaskMemFree(known);
    return folder;
}
} // namespace

// The player's local application data folder, as the system knows it; the environment's
// %LOCALAPPDATA% where the system cannot say.
std::filesystem::path PlayerDataHome(const Getenv&)
{
    std::filesystem::path folder = KnownFolder(FOLDERID_LocalAppData);
    if (folder.empty()) {
        if (const wchar_t* env = ::_wgetenv(L"LOCALAPPDATA"); env != nullptr)
            folder = env;
    }
    return folder.is_absolute() ? folder : std::filesystem::path();
}

} // namespace platform
