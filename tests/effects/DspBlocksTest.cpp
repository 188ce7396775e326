// The building blocks the effects' signal paths share, at the points where an off-by-one or
// a wrong comparison would change what the effects sound like.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "framework/effect/dsp/DelayLine.h"
#include "framework/effect/dsp/SignalLimit.h"
#include "framework/effect/dsp/TriangleOscillator.h"

namespace {

constexpr float kLast = static_cast<float>(DelayLine::kLastWriteSlot);

struct LineFixture {
    std::unique_ptr<DelayLine::Slots> slots = std::make_unique<DelayLine::Slots>();
};

struct AdvanceCase {
    float start;
    int steps;
    float position;
};

TEST(DelayLine, WritePositionRunsToTheLastWriteSlotAndStartsOver) {
    const AdvanceCase cases[] = {
        {0.0f, 1, 1.0f},
        {kLast - 1.0f, 1, kLast},
        {kLast, 1, 0.0f},
        {kLast - 1.0f, 3, 1.0f},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << ", " << c.steps << " steps");
        LineFixture f;
        DelayLine line(*f.slots, c.start);
        for (int i = 0; i < c.steps; ++i) {
            line.advance();
        }
        EXPECT_EQ(line.writePosition(), c.position);
        // The write lands in the slot of the position.
        line.write(0.25f);
        EXPECT_EQ((*f.slots)[static_cast<std::size_t>(c.position)], 0.25f);
        EXPECT_EQ(line.written(), 0.25f);
    }
}

struct BehindCase {
    float write;
    float distance;
    float read;
};

TEST(DelayLine, ReadPositionBeforeTheStartMovesForwardByTheWrapLength) {
    const BehindCase cases[] = {
        {100.0f, 30.0f, 70.0f},
        {100.0f, 100.0f, 0.0f},
        // One slot short of the positions the write runs over: the wrapped read comes one
        // sample later.
        {10.0f, 30.0f, 44080.0f},
        {0.0f, 0.5f, 44099.5f},
    };
    for (const BehindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " behind " << c.write);
        LineFixture f;
        const DelayLine line(*f.slots, c.write);
        EXPECT_EQ(line.behind(c.distance), c.read);
    }
}

TEST(DelayLine, WritesStayFiniteAndWithinTheLimit) {
    constexpr float limit = DelayLine::kWriteLimit;
    const float cases[][2] = {
        {1.5f, 1.5f},
        {limit, limit},
        {-limit, -limit},
        {2.0f * limit, limit},
        {-std::numeric_limits<float>::infinity(), -limit},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    LineFixture f;
    DelayLine line(*f.slots, 7.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "writing " << c[0]);
        line.write(c[0]);
        EXPECT_EQ((*f.slots)[7], c[1]);
    }
}

// The scan that lets a loop leave out its test at each sample: one sample beyond the limit,
// or one that is not a number, anywhere in the block (also in the vector part or the tail of
// the compiler's loop) makes it say no.
TEST(SignalLimit, AllWithinLimitFindsTheOneSampleBeyond) {
    constexpr float limit = 8192.0f;
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float odd;
        bool within;
    };
    const Case cases[] = {
        {0.5f, true},       {limit, true},       {-limit, true}, {-0.0f, true},
        {8192.001f, false}, {-8192.001f, false}, {inf, false},   {-inf, false},
        {nan, false},       {-nan, false},       {1e30f, false},
    };
    for (const Case& c : cases) {
        for (const std::int32_t count : {1, 3, 4, 17, 512}) {
            for (std::int32_t at = 0; at<count; at += count> 4 ? 5 : 1) {
                std::vector<float> block(static_cast<std::size_t>(count), 0.25f);
                block[static_cast<std::size_t>(at)] = c.odd;
                EXPECT_EQ(allWithinLimit(block.data(), count, limit), c.within)
                    << c.odd << " at " << at << " of " << count;
            }
        }
    }
    EXPECT_TRUE(allWithinLimit(nullptr, 0, limit));
}

struct OscillatorCase {
    float start;
    float step;
    bool keepWithinCycle;
    float phase;
    float value;
};

TEST(TriangleOscillator, TurnsAtHalfACycleAndStartsOverPastOne) {
    const OscillatorCase cases[] = {
        {0.0f, 0.25f, false, 0.25f, 0.5f},
        // The top, still on the rising side.
        {0.25f, 0.25f, false, 0.5f, 1.0f},
        {0.5f, 0.25f, false, 0.75f, 0.5f},
        // Exactly 1 is kept; only a phase past it starts over.
        {0.75f, 0.25f, false, 1.0f, 0.0f},
        {0.75f, 0.5f, false, 0.25f, 0.5f},
        // Below 0, where the effects start, the wave is twice the phase.
        {-1.0f, 0.5f, false, -0.5f, -1.0f},
        // A step far beyond the parameter's range, brought back within the cycle.
        {0.5f, 3.0f, false, 2.5f, -3.0f},
        {0.5f, 3.0f, true, 0.5f, 1.0f},
        {0.5f, std::numeric_limits<float>::quiet_NaN(), true, 0.0f, 0.0f},
    };
    for (const OscillatorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.step
                                        << (c.keepWithinCycle ? " within the cycle" : ""));
        TriangleOscillator oscillator(c.start);
        oscillator.advance(c.step);
        if (c.keepWithinCycle) {
            oscillator.keepWithinCycle();
        }
        EXPECT_EQ(oscillator.currentPhase(), c.phase);
        EXPECT_EQ(oscillator.value(), c.value);
    }
}

} // namespace
