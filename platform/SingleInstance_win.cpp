#include "SingleInstance.h"

#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <string>
#include <utility>

namespace platform {
namespace {

// A mutex of the session named after the target (whose names are not told apart by case):
// one copy per program file, or per player's folder.
std::wstring MutexName(const std::filesystem::path& target)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(target, ec).lexically_normal();
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (wchar_t c : absolute.wstring()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(c));
        hash *= 1099511628211ULL;
    }
    return L"Local\\kotonohafuda-" + std::to_wstring(hash);
}

} // namespace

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
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(target_).c_str());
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
