#include "SystemHandle.h"

#include <unistd.h>

namespace platform {

void SystemHandle::Reset()
{
    if (value_ != kNone)
        ::close(static_cast<int>(std::exchange(value_, kNone)));
}

} // namespace platform
