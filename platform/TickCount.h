#pragma once
#include <cstdint>

namespace platform {
// Milliseconds since an arbitrary start, rising steadily and wrapping at 2^32.
std::uint32_t GetTickCount();
} // namespace platform
