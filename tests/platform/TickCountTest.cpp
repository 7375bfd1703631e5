// The tick count the page makes of its clock's milliseconds.

#include "TickCount.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TickCount, ThePagesClockWrapsAsTheTickCountDoes)
{
    struct Case {
        double milliseconds;
        std::uint32_t tick;
    };
    constexpr double kWrap = 4294967296.0; // 2^32, after 49.7 days
    const Case cases[] = {
        { 0.0, 0 },
        { 1234.999, 1234 },
        { kWrap - 0.5, 4294967295u },
        { kWrap, 0 },
        { kWrap + 17.25, 17 },
        { 3 * kWrap + 5.0, 5 },
        { -0.0, 0 },
        { -3.0, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TickCountAt(c.milliseconds), c.tick) << c.milliseconds;
}

} // namespace
