#pragma once
// The monotonic millisecond clock of the sound layer. The tests put their own in its place.

#include <cstdint>
#include <functional>
#include <mutex>

namespace platform::audio_detail {

class AudioClock {
public:
    // Safe to call from any thread.
    std::uint64_t Now() const;
    // An empty function brings back the steady clock.
    void Set(std::function<std::uint64_t()> clock);

private:
    mutable std::mutex mutex_;
    std::function<std::uint64_t()> clock_;
};

} // namespace platform::audio_detail
