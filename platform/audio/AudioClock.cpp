#include "AudioClock.h"

#include <chrono>
#include <utility>

namespace platform::audio_detail {

std::uint64_t AudioClock::Now() const
{
    {
        std::lock_guard lock(mutex_);
        if (clock_)
            return clock_();
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void AudioClock::Set(std::function<std::uint64_t()> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

} // namespace platform::audio_detail
