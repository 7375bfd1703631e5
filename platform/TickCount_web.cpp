#include "TickCount.h"

#include <emscripten/emscripten.h>

namespace platform {
// The page's monotonic clock (performance.now()), which a change of the system's time leaves
// alone, as the desktop's tick count does.
std::uint32_t GetTickCount()
{
    return TickCountAt(emscripten_get_now());
}
} // namespace platform
