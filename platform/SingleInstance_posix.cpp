#include "SingleInstance.h"

#include "Descriptor.h"
#include "PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

bool IsLockTarget(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

// Opens the target to lock without waiting on it: a FIFO or a device in its place must not
// hold the start up, so anything but a file or a folder is left unopened.
int OpenTarget(const std::filesystem::path& target)
{
    struct stat info { };
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT || !MakePrivateFolders(target))
            return -1;
    } else if (!IsLockTarget(info.st_mode)) {
        return -1;
    }
    Descriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !IsLockTarget(info.st_mode))
        return -1;
    return fd.Release();
}

} // namespace

InstanceLock::InstanceLock(std::filesystem::path target, LockCall lockCall)
    : target_(std::move(target))
    , lockCall_(std::move(lockCall))
{ }

InstanceLock::~InstanceLock()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

bool InstanceLock::HeldElsewhere()
{
    if (lockCall_)
        return lockCall_() == EWOULDBLOCK;
    const int fd = static_cast<int>(handle_);
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    while (result == EINTR);
    return result == EWOULDBLOCK;
}

bool InstanceLock::AnotherInstanceRunning()
{
    if (another_)
        return *another_;
    // Without a target to lock there is no way to tell; the program starts.
    if (!target_.empty())
        handle_ = OpenTarget(target_);
    another_ = handle_ >= 0 && HeldElsewhere();
    return *another_;
}

} // namespace platform
