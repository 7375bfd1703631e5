#include "RunningMark.h"

#include <windows.h>

namespace platform {

void MarkRunning()
{
    // The handle stays open until the process ends: the mark is the mutex's existence.
    ::CreateMutexW(nullptr, FALSE, L"Local\\kotonohafuda-running");
}

} // namespace platform
