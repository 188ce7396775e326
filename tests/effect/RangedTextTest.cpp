// Value texts of the mapped kinds: what the compile-time checks refuse, the texts a host is
// shown along a range and beyond it, and texts read back into values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "framework/effect/core/ValueTexts.h"
#include "tests/support/RangedEffect.h"

using namespace effect;
using namespace rangedtest;

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One parameter of that kind and range, shown in a column of that scale.
constexpr Description<1> one(ValueText kind, ValueRange range, float scale = 1.0f,
                             bool percent = false) {
    return {"One",
            "One1",
            "urn:one",
            "one",
            {{{"P", "", kind, 0.5f, 0.5f, "p", range}}},
            {0},
            {{{0, 0.5f, scale, percent}}},
            0,
            0,
            {}};
}

constexpr bool sound(const Description<1>& d) {
    return description_checks::rangesAreSound(d) &&
           description_checks::mappedColumnsShowTheirNumbers(d);
}

static_assert(sound(one(ValueText::linear, {20.0f, 500.0f})));
static_assert(sound(one(ValueText::linear, {-60.0f, 12.0f})));
static_assert(sound(one(ValueText::logarithmic, {0.1f, 10.0f})));
static_assert(sound(one(ValueText::logarithmic, {20.0f, 20000.0f})));
// The three older kinds, as the effects write them.
static_assert(sound(one(ValueText::asFloat, {}, 500.0f)));
static_assert(sound(one(ValueText::asDecibels, {}, 1.0f, true)));
// Ranges that run downwards, stand still, or have an end that is no number.
static_assert(!sound(one(ValueText::linear, {500.0f, 20.0f})));
static_assert(!sound(one(ValueText::linear, {1.0f, 1.0f})));
static_assert(!sound(one(ValueText::linear, {nan, 1.0f})));
static_assert(!sound(one(ValueText::linear, {0.0f, inf})));
static_assert(!sound(one(ValueText::logarithmic, {10.0f, 0.1f})));
static_assert(!sound(one(ValueText::logarithmic, {-inf, 10.0f})));
// A logarithmic range that reaches 0 or below.
static_assert(!sound(one(ValueText::logarithmic, {0.0f, 10.0f})));
static_assert(!sound(one(ValueText::logarithmic, {-1.0f, 10.0f})));
// A range on a kind that takes none.
static_assert(!sound(one(ValueText::asFloat, {20.0f, 500.0f})));
static_assert(!sound(one(ValueText::asInteger, {0.0f, 16.0f})));
// A mapped display scaled again, or in percent.
static_assert(!sound(one(ValueText::linear, {20.0f, 500.0f}, 500.0f)));
static_assert(!sound(one(ValueText::logarithmic, {0.1f, 10.0f}, 1.0f, true)));

std::string textOf(const RangedEffect& core, std::int32_t p, float value) {
    char text[32];
    std::memset(text, '#', sizeof text);
    core.getParameterTextOf(p, value, text);
    // Never more than 8 characters and the terminator.
    EXPECT_NE(std::memchr(text, 0, kHostTextLength + 1), nullptr);
    EXPECT_EQ(text[kHostTextLength + 1], '#');
    return text;
}

TEST(RangedText, ShowsTheNumberOfTheRange) {
    struct Case {
        std::int32_t parameter;
        float value;
        const char* text;
    };
    const Case cases[] = {
        // The ends and the middle: the geometric one for the logarithmic ranges.
        {rateHz, 0.0f, "0.100000"},
        {rateHz, 0.5f, "1.000000"},
        {rateHz, 1.0f, "10.00000"},
        {rateHz, 0.25f, "0.316227"},
        {cutoffHz, 0.0f, "20.00000"},
        {cutoffHz, 0.5f, "632.4555"},
        {cutoffHz, 1.0f, "20000.00"},
        {timeMs, 0.0f, "20.00000"},
        {timeMs, 0.5f, "260.0000"},
        {timeMs, 1.0f, "500.0000"},
        {gainDb, 0.0f, "-60.0000"},
        {gainDb, 0.75f, "-6.00000"},
        {gainDb, 1.0f, "12.00000"},
        // Hosts' values are not range-checked: beyond 0..1 the text goes on beyond the range,
        // and what eight characters cannot hold, or no number, shows as too large.
        {rateHz, 2.0f, "1000.000"},
        {rateHz, -1.0f, "0.001000"},
        {rateHz, -inf, "0.000000"},
        {rateHz, inf, " Huge!  "},
        {cutoffHz, 3.0f, " Huge!  "},
        {timeMs, -1.0f, "-460.000"},
        {timeMs, 1e30f, " Huge!  "},
        {rateHz, 20.0f, " Huge!  "},  // beyond what a float holds
        {timeMs, -1e37f, " Huge!  "}, // the same, below
        {gainDb, nan, " Huge!  "},
        {rateHz, nan, " Huge!  "},
    };
    RangedEffect core;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parameter) + " at " + std::to_string(c.value));
        EXPECT_EQ(textOf(core, c.parameter, c.value), c.text);
    }
    // The live value's text is the same.
    core.setParameter(cutoffHz, 1.0f);
    char live[kHostTextLength + 1];
    core.getParameterText(cutoffHz, live);
    EXPECT_STREQ(live, "20000.00");
}

// Every text of a value reads back as that value, to the text's precision: what hosts that
// type into a text field, and plughost check, ask of it.
TEST(RangedText, EachTextReadsBackAsItsValue) {
    RangedEffect core;
    for (std::int32_t p = 0; p < core.parameterCount(); ++p) {
        for (int step = 0; step <= 64; ++step) {
            const float value = static_cast<float>(step) / 64.0f;
            const std::string text = textOf(core, p, value);
            SCOPED_TRACE(std::to_string(p) + " '" + text + "'");
            float back = -1.0f;
            ASSERT_TRUE(core.parameterValueOfText(p, text.c_str(), back));
            EXPECT_NEAR(back, value, 2e-6f);
        }
    }
}

TEST(RangedText, ReadsNumbersOfTheRangeAndRefusesWhatIsNoNumber) {
    struct Case {
        std::int32_t parameter;
        const char* text;
        bool read;
        float value;
    };
    const Case cases[] = {
        {rateHz, "1", true, 0.5f},
        {rateHz, " 10 ", true, 1.0f},
        {timeMs, "250", true, 230.0f / 480.0f},
        {gainDb, "0", true, 60.0f / 72.0f},
        {cutoffHz, "2000", true, 2.0f / 3.0f},
        // Beyond the range: taken at its end; 0 or below of a logarithmic range is its bottom.
        {rateHz, "1000", true, 1.0f},
        {rateHz, "0.001", true, 0.0f},
        {rateHz, "0", true, 0.0f},
        {rateHz, "-5", true, 0.0f},
        {timeMs, "1e30", true, 1.0f},
        {gainDb, "-3e38", true, 0.0f},
        // No number, or none a float holds.
        {rateHz, "", false, 0.0f},
        {rateHz, "fast", false, 0.0f},
        {rateHz, "2 Hz", false, 0.0f},
        {timeMs, "nan", false, 0.0f},
        {timeMs, "inf", false, 0.0f},
        {cutoffHz, "1e39", false, 0.0f},
        {gainDb, "-1e308", false, 0.0f},
        {gainDb, "-oo", false, 0.0f},
    };
    RangedEffect core;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parameter) + " '" + c.text + "'");
        float value = -7.0f;
        EXPECT_EQ(core.parameterValueOfText(c.parameter, c.text, value), c.read);
        if (c.read) {
            EXPECT_NEAR(value, c.value, 1e-6f);
        } else {
            EXPECT_EQ(value, -7.0f);
        }
    }
}

} // namespace
