// The one-copy lock on POSIX: a flock on the target, which the system drops with the process.
#include "InstanceLockSystem.h"

#include "Descriptor_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform::instance {
namespace {

bool IsLockTarget(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

// Opens the target without waiting on it: a FIFO or a device in its place must not hold the
// start up, so anything but a file or a folder is left unopened.
Descriptor OpenTarget(const std::filesystem::path& target)
{
    struct stat info { };
    if (::stat(target.c_str(), &info) != 0 || !IsLockTarget(info.st_mode))
        return Descriptor(-1);
    Descriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !IsLockTarget(info.st_mode))
        return Descriptor(-1);
    return fd;
}

} // namespace

Taken TakeLock(const std::filesystem::path& target, const InstanceLock::LockCall& lockCall)
{
    Descriptor opened = OpenTarget(target);
    const int fd = opened.get();
    if (fd < 0)
        return { {}, errno };
    Taken taken { std::move(opened), 0 };
    if (lockCall) {
        taken.error = lockCall();
        return taken;
    }
    do
        taken.error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    while (taken.error == EINTR);
    return taken;
}

bool HeldElsewhere(int error)
{
    return error == EWOULDBLOCK;
}

} // namespace platform::instance
