#pragma once
// The system's handle as Windows gives and takes it.

#include "SystemHandle.h"

#include <windows.h>

namespace platform {

// Holds `handle`; a null handle and INVALID_HANDLE_VALUE, the answers of a failed call, are none.
inline SystemHandle Owned(HANDLE handle)
{
    return handle == nullptr || handle == INVALID_HANDLE_VALUE
        ? SystemHandle()
        : SystemHandle(reinterpret_cast<SystemHandle::Value>(handle));
}

inline HANDLE Handle(const SystemHandle& handle)
{
    return reinterpret_cast<HANDLE>(handle.get());
}

} // namespace platform
