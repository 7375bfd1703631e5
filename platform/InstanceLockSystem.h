#pragma once
// What each system gives the one-copy lock (InstanceLock_posix.cpp, InstanceLock_win.cpp); the
// flow that joins them is one for both, in InstanceLock.cpp.

#include "InstanceLock.h"

#include <filesystem>

namespace platform::instance {

struct Taken {
    SystemHandle held; // what keeps the lock while the process runs; empty when none was had
    int error = 0; // 0 when the lock was taken, else the system's error number
};

// Takes the lock on `target`, a file or folder that exists, through `lockCall` where a test
// gives one.
Taken TakeLock(const std::filesystem::path& target, const InstanceLock::LockCall& lockCall);

// Whether `error` is the system's answer that another process holds the lock.
bool HeldElsewhere(int error);

} // namespace platform::instance
