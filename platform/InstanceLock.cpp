#include "InstanceLock.h"

#include "InstanceLockSystem.h"
#include "PrivateFolder.h"

#include <system_error>
#include <utility>

namespace platform {

InstanceLock::InstanceLock(std::filesystem::path target, LockCall lockCall)
    : target_(std::move(target))
    , lockCall_(std::move(lockCall))
{ }

bool InstanceLock::AnotherInstanceRunning()
{
    if (another_)
        return *another_;
    another_ = false;
    // Without a target to lock there is no way to tell; the program starts.
    if (target_.empty())
        return false;
    std::error_code ec;
    if (!std::filesystem::exists(target_, ec) && !MakePrivateFolders(target_))
        return false;
    instance::Taken taken = instance::TakeLock(target_, lockCall_);
    held_ = std::move(taken.held);
    another_ = held_ && instance::HeldElsewhere(taken.error);
    return *another_;
}

} // namespace platform
