#pragma once
// The one-copy lock. It is a lock the system holds for the process and drops when the process
// ends, however it ends: a copy that crashed or was killed never blocks the next start, and
// there is no lock file to go stale or to be planted. On POSIX it is a `flock` on a file or
// folder; on Windows a mutex of the session named after the system's final name of it.

#include "SystemHandle.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace platform {

class InstanceLock {
public:
    // Takes the system's lock; 0 when taken, else the system's error number (errno on POSIX,
    // GetLastError on Windows). Tests put failing calls here.
    using LockCall = std::function<int()>;

    // One running copy per `target`: the executable itself (one copy per installed program,
    // which is also one per score file) or the player's data folder (one copy per player). A
    // target that does not exist yet is made as a folder private to the player. An empty
    // target locks nothing: every copy starts.
    explicit InstanceLock(std::filesystem::path target, LockCall lockCall = {});

    // True when another process holds the lock. The first call takes it for this process.
    // Only the system's answer that the lock is held elsewhere counts: when the lock cannot be
    // had for any other reason, or the target is not what a lock is taken on, the program
    // starts, since it cannot tell.
    bool AnotherInstanceRunning();

private:
    std::filesystem::path target_;
    LockCall lockCall_;
    SystemHandle held_; // what keeps the lock: the open target, or the mutex
    std::optional<bool> another_;
};

} // namespace platform
