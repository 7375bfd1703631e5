// The one-copy lock on Windows: a mutex of the session, named after the system's final name of
// the target, which the system lets go of with the process.
#include "InstanceLockSystem.h"

#include "MutexName_win.h"
#include "SystemHandle_win.h"

#include <windows.h>

namespace platform::instance {

Taken TakeLock(const std::filesystem::path& target, const InstanceLock::LockCall& lockCall)
{
    const std::optional<std::wstring> name = MutexName(L"kotonohafuda-", target);
    if (!name)
        return { {}, static_cast<int>(::GetLastError()) };
    ::SetLastError(ERROR_SUCCESS);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name->c_str());
    const int error = lockCall ? lockCall() : static_cast<int>(::GetLastError());
    return { Owned(mutex), error };
}

bool HeldElsewhere(int error)
{
    return error == ERROR_ALREADY_EXISTS;
}

} // namespace platform::instance
