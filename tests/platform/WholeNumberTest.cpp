// The float-to-integer conversion every layer uses for values it receives unchecked: the
// fraction dropped toward zero, NaN as 0, the ends of the range for everything beyond them.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/WholeNumber.h"

namespace {

TEST(WholeNumber, DropsTheFractionAndStopsAtTheEndsOfTheRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {2147483647.0, top},
        {2147483647.9, top},
        {2147483648.0, top},
        {1e300, top},
        {inf, top},
        {-2147483648.0, bottom},
        {-2147483648.9, bottom},
        {-1e300, bottom},
        {-inf, bottom},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeNumberOf(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(wholeNumberOf<std::int64_t>(1e19), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(wholeNumberOf<std::int64_t>(-1e19), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(wholeNumberOf<std::int64_t>(-4294967296.5), -4294967296);
    EXPECT_EQ(wholeNumberOf<std::int16_t>(40000.0), 32767);
}

} // namespace
