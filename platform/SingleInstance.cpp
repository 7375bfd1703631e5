#include "SingleInstance.h"

#include "PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {

InstanceLock::InstanceLock(std::filesystem::path target)
    : target_(std::move(target))
{ }

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceLock::AnotherInstanceRunning()
{
    if (another_)
        return *another_;
    fd_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT && MakePrivateFolders(target_))
        fd_ = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without a target to lock there is no way to tell; the program starts.
    another_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0;
    return *another_;
}

} // namespace platform
