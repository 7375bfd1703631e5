#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
bool AnotherInstanceRunning()
{
    // The lock is held on the executable itself: no lock file to go stale or to be planted,
    // and one lock per installed copy, which is also one per score file.
    static const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    static const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    return !locked;
}
} // namespace platform
