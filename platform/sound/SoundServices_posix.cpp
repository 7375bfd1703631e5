#include "Audio.h"

namespace platform {

std::unique_ptr<SoundServices> SystemSound()
{
    return std::make_unique<SoundSystem>();
}

} // namespace platform
