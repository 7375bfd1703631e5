#include "WinmmStandIn.h"

namespace platform {

std::unique_ptr<SoundServices> SystemSoundServices()
{
    return std::make_unique<WinmmStandIn>();
}

} // namespace platform
