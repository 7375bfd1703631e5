#include "SingleInstance.h"

#include "MutexName_win.h"

#include <windows.h>

#include <cstdint>
#include <utility>

namespace platform {

InstanceLock::InstanceLock(std::filesystem::path target, LockCall lockCall)
    : target_(std::move(target))
    , lockCall_(std::move(lockCall))
{ }

InstanceLock::~InstanceLock()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool InstanceLock::HeldElsewhere()
{
    ::SetLastError(ERROR_SUCCESS);
    // One copy per program file, or per player's folder.
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(L"kotonohafuda-", target_).c_str());
    const DWORD error = lockCall_ ? static_cast<DWORD>(lockCall_()) : ::GetLastError();
    if (mutex != nullptr)
        handle_ = reinterpret_cast<std::intptr_t>(mutex);
    return error == ERROR_ALREADY_EXISTS;
}

bool InstanceLock::AnotherInstanceRunning()
{
    if (another_)
        return *another_;
    // Without a target to lock there is no way to tell; the program starts.
    another_ = !target_.empty() && HeldElsewhere();
    return *another_;
}

} // namespace platform
