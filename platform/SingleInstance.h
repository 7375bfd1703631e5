#pragma once
// The one-copy lock. It is a lock the system holds for the process on a file or folder, and
// drops when the process ends, however it ends: a copy that crashed or was killed never blocks
// the next start, and there is no lock file to go stale or to be planted.

#include <filesystem>
#include <optional>

namespace platform {

class InstanceLock {
public:
    // One running copy per `target`: the executable itself (one copy per installed program,
    // which is also one per score file) or the player's data folder (one copy per player). A
    // target that does not exist yet is made as a folder private to the player.
    explicit InstanceLock(std::filesystem::path target);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process holds the lock. The first call takes it for this process.
    bool AnotherInstanceRunning();

private:
    std::filesystem::path target_;
    int fd_ = -1;
    std::optional<bool> another_;
};

} // namespace platform
