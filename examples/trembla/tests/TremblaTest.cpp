#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "examples/trembla/TremblaEffect.h"

namespace {

using plugins::TremblaEffect;

// Both sides' gains over `frames` samples: a constant input of 1 through the replacing
// processing, in blocks of 256.
struct Gains {
    std::vector<float> left;
    std::vector<float> right;
};

Gains gainsOf(TremblaEffect& effect, std::int32_t frames) {
    Gains gains{std::vector<float>(static_cast<std::size_t>(frames)),
                std::vector<float>(static_cast<std::size_t>(frames))};
    std::vector<float> ones(256, 1.0f);
    for (std::int32_t start = 0; start < frames; start += 256) {
        const std::int32_t n = std::min<std::int32_t>(256, frames - start);
        float* inputs[] = {ones.data()};
        float* outputs[] = {gains.left.data() + start, gains.right.data() + start};
        effect.processReplacing(inputs, outputs, n);
    }
    return gains;
}

struct Settings {
    float rate;
    float depth;
    float spread;
    double sampleRate = 44100.0;
};

// A new instance's gains at these settings.
Gains run(const Settings& s, double seconds) {
    TremblaEffect effect;
    effect.setParameter(TremblaEffect::rate, s.rate);
    effect.setParameter(TremblaEffect::depth, s.depth);
    effect.setParameter(TremblaEffect::spread, s.spread);
    effect.setSampleRate(static_cast<float>(s.sampleRate));
    effect.resume();
    return gainsOf(effect, static_cast<std::int32_t>(std::lround(seconds * s.sampleRate)));
}

// The first sample at which a side's gain is below `level`: where the cosine falls fastest,
// a quarter of the way through the cycle at level 0.5 and depth 1, it pins the cycle's length
// to a sample.
double firstBelow(const std::vector<float>& gains, float level) {
    for (std::size_t i = 0; i < gains.size(); ++i) {
        if (gains[i] < level) {
            return static_cast<double>(i);
        }
    }
    return -1.0;
}

// The rate's value stands for hertz, 0.1 Hz at 0 to 10 Hz at 1 in equal ratios, and the cycle
// takes that long at every sample rate: the gain falls through the middle a quarter cycle in.
TEST(Tremolo, RateIsInHertzAtEverySampleRate) {
    struct Case {
        float value;
        double hertz;
        double sampleRate;
    };
    for (const Case& c :
         {Case{0.5f, 1.0, 44100.0}, Case{0.5f, 1.0, 48000.0}, Case{0.5f, 1.0, 96000.0},
          Case{1.0f, 10.0, 44100.0}, Case{1.0f, 10.0, 192000.0}, Case{0.0f, 0.1, 8000.0},
          Case{0.75f, std::sqrt(10.0), 88200.0}}) {
        SCOPED_TRACE(testing::Message() << c.hertz << " Hz at " << c.sampleRate);
        const Gains gains = run({c.value, 1.0f, 0.0f, c.sampleRate}, 1.0 / c.hertz);
        // One sample either side: the quarter cycle lies between two samples.
        EXPECT_NEAR(firstBelow(gains.left, 0.5f), 0.25 * c.sampleRate / c.hertz, 1.0);
        // The cycle starts at the top: the input's own level.
        EXPECT_FLOAT_EQ(gains.left.front(), 1.0f);
    }
}

// The gain swings from 1 down to 1 - depth and back, as a raised cosine.
TEST(Tremolo, DepthIsTheShareTheGainDipsBy) {
    for (const float depth : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(depth);
        // 1 Hz: a whole cycle in a second.
        const Gains gains = run({0.5f, depth, 0.0f}, 1.0);
        float lowest = 1.0f;
        float highest = 0.0f;
        for (const float g : gains.left) {
            lowest = std::min(lowest, g);
            highest = std::max(highest, g);
        }
        EXPECT_NEAR(lowest, 1.0f - depth, 1e-5f);
        EXPECT_FLOAT_EQ(highest, 1.0f);
        // A quarter of the way through, the cosine is halfway down.
        EXPECT_NEAR(gains.left[44100 / 4], 1.0f - depth / 2.0f, 1e-4f);
    }
}

// The right side runs the spread's share of half a cycle behind the left: 0 with it, 90 degrees
// a quarter cycle behind, 180 degrees (the full value) swelling as the left dips.
TEST(Tremolo, SpreadIsTheRightSidesLag) {
    struct Case {
        float spread;
        double cycles;
    };
    for (const Case& c : {Case{0.0f, 0.0}, Case{0.5f, 0.25}, Case{1.0f, 0.5}}) {
        SCOPED_TRACE(c.spread);
        // 1 Hz over two cycles.
        const Gains gains = run({0.5f, 1.0f, c.spread}, 2.0);
        const auto lag = static_cast<std::size_t>(std::lround(c.cycles * 44100.0));
        for (std::size_t i = lag; i < gains.right.size(); i += 97) {
            ASSERT_NEAR(gains.right[i], gains.left[i - lag], 1e-4f) << "sample " << i;
        }
        // Where the left side is at its bottom, half a second in.
        EXPECT_NEAR(gains.right[22050], static_cast<float>(2.0 * c.cycles), 1e-4f);
    }
}

// The adding processing adds the same signal the replacing one writes.
TEST(Tremolo, AddingProcessingAddsWhatReplacingWrites) {
    TremblaEffect effect;
    TremblaEffect other;
    for (TremblaEffect* e : {&effect, &other}) {
        e->setParameter(TremblaEffect::rate, 0.9f);
        e->setParameter(TremblaEffect::depth, 0.7f);
        e->setParameter(TremblaEffect::spread, 0.3f);
        e->resume();
    }
    std::vector<float> input(300);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = std::sin(0.05f * static_cast<float>(i));
    }
    std::vector<float> left(300), right(300), addedLeft(300, 0.25f), addedRight(300, -0.5f);
    float* inputs[] = {input.data()};
    float* replaced[] = {left.data(), right.data()};
    float* added[] = {addedLeft.data(), addedRight.data()};
    effect.processReplacing(inputs, replaced, 300);
    other.process(inputs, added, 300);
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_FLOAT_EQ(addedLeft[i], 0.25f + left[i]) << i;
        ASSERT_FLOAT_EQ(addedRight[i], -0.5f + right[i]) << i;
    }
}

// Hosts do not range-check values: a value beyond 0..1 counts as the nearer end and one that
// is not a number as 0, so the gains stay within 0 to 1, and the cycle keeps moving once the
// values are back.
TEST(Tremolo, ValuesBeyondTheRangeAreTakenAtItsEnds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::infinity();
    TremblaEffect effect;
    effect.resume();
    auto set = [&](const Settings& s) {
        effect.setParameter(TremblaEffect::rate, s.rate);
        effect.setParameter(TremblaEffect::depth, s.depth);
        effect.setParameter(TremblaEffect::spread, s.spread);
    };
    for (const Settings& s : {Settings{nan, nan, nan}, Settings{huge, huge, huge},
                              Settings{-huge, -3.0f, -1.0f}, Settings{1e30f, 2.0f, 5.0f}}) {
        SCOPED_TRACE(testing::Message() << s.rate << " " << s.depth << " " << s.spread);
        set(s);
        const Gains gains = gainsOf(effect, 22050);
        for (std::size_t i = 0; i < gains.left.size(); ++i) {
            ASSERT_TRUE(gains.left[i] >= 0.0f && gains.left[i] <= 1.0f) << i;
            ASSERT_TRUE(gains.right[i] >= 0.0f && gains.right[i] <= 1.0f) << i;
        }
    }
    // 10 Hz at full depth: a whole cycle, top to bottom, in 4410 samples.
    set({1.0f, 1.0f, 0.0f});
    const Gains gains = gainsOf(effect, 4410);
    EXPECT_LT(*std::min_element(gains.left.begin(), gains.left.end()), 1e-3f);
    EXPECT_GT(*std::max_element(gains.left.begin(), gains.left.end()), 0.999f);
}

} // namespace
