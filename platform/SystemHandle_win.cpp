#include "SystemHandle.h"

#include <windows.h>

namespace platform {

void SystemHandle::Reset()
{
    if (value_ != kNone)
        ::CloseHandle(reinterpret_cast<HANDLE>(std::exchange(value_, kNone)));
}

} // namespace platform
