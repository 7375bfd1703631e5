#pragma once
// The clocks the program takes from the system: the tick count, and the seed of the deal.

#include <chrono>
#include <cstdint>

namespace platform {
// Milliseconds since an arbitrary start, rising steadily and wrapping at 2^32.
std::uint32_t GetTickCount();

// The deal's seed, from the system's clock, so that every run deals other boards.
inline std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The tick count at a time given in milliseconds, as the page's clock gives it: the whole
// milliseconds, wrapping at 2^32. The wrap is taken in 64 bits: a double beyond 2^32 converted
// straight to 32 bits is undefined, and WebAssembly gives 0 for it, not the wrap. A time that is
// no number or lies before the start counts as 0.
constexpr std::uint32_t TickCountAt(double milliseconds)
{
    if (!(milliseconds >= 0.0) || milliseconds >= 18446744073709551616.0)
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds));
}
} // namespace platform
