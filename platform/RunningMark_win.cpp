#include "RunningMark.h"

#include "MutexName_win.h"

#include <windows.h>

namespace platform {

void MarkRunning(const std::filesystem::path& programFolder)
{
    const std::optional<std::wstring> name = MutexName(L"kotonohafuda-running-", programFolder);
    // The handle stays open until the process ends: the mark is the mutex's existence.
    if (name)
        ::CreateMutexW(nullptr, FALSE, name->c_str());
}

} // namespace platform
