/*
 * Checks the Quisel effect through the harness's render, which feeds one mono input and returns
 * both outputs. In adding mode the dry input comes through with a chorus; in replacing mode only
 * the wet signal of a 44100-sample ring delay comes out. The tests pin how the delay-time
 * parameter maps to a ring delay in samples, and how runLength splits a block where the cursor or
 * read position meets the ring's end. They also check that suspend empties the ring but leaves the
 * chorus, and how the meter holds and clears its peak.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/quisel/QuiselEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

using namespace effect;

namespace {

using P = QuiselEffect::Parameter;

std::unique_ptr<QuiselEffect> newQuisel() {
    return std::make_unique<QuiselEffect>();
}

TEST(QuiselAdding, WithoutMixTheDryInputPassesUnchanged) {
    auto effect = newQuisel();
    effect->setParameter(P::mix, 0.0f);
    Noise noise;
    const std::vector<float> input = noise.block(50000);
    const Stereo out = render(*effect, Mode::add, input);
    EXPECT_EQ(out.left, input);
    EXPECT_EQ(out.right, input);
}

TEST(QuiselAdding, WithoutDelayAndDepthAllTapsFallOnTheWrittenSlot) {
    auto effect = newQuisel();
    effect->setParameter(P::delayTime, 0.0f);
    effect->setParameter(P::lfoDepth, 0.0f);
    effect->setParameter(P::delayFeedback, 0.5f);
    effect->setParameter(P::mix, 1.0f);
    Noise noise;
    const std::vector<float> input = noise.block(3 * 44101 + 50);
    const Stereo out = render(*effect, Mode::add, input);
    // The full tap reads what was written 44101 samples earlier; the side taps read the
    // value just written.
    std::vector<float> written(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Model of the line: for the first 44101 samples there is no earlier write to feed back,
        // so written equals input and each output is twice the input. At i = 44101, written is
        // input[44101] + 0.5 * input[0]. The 3 * 44101 + 50 samples let feedback of feedback come
        // round as well.
        const float d = i >= 44101 ? written[i - 44101] : 0.0f;
        written[i] = input[i] + d * 0.5f;
        ASSERT_EQ(out.left[i], written[i] * 1.0f + input[i]) << i;
        ASSERT_EQ(out.right[i], out.left[i]) << i;
    }
}

TEST(QuiselAdding, FirstOscillatorCycleRunsBelowZero) {
    auto effect = newQuisel();
    // Frequency 0 freezes the oscillator and shows its starting phase of -1. At frequency 1 it is
    // still negative after 4000 samples, and 10000 samples later it lies in [0, 1].
    effect->setParameter(P::lfoFreq, 0.0f);
    render(*effect, Mode::add, std::vector<float>(10000));
    EXPECT_EQ(effect->chorusState().lfoPhase, -1.0f);
    effect->setParameter(P::lfoFreq, 1.0f);
    render(*effect, Mode::add, std::vector<float>(4000));
    EXPECT_LT(effect->chorusState().lfoPhase, 0.0f);
    render(*effect, Mode::add, std::vector<float>(10000));
    EXPECT_GE(effect->chorusState().lfoPhase, 0.0f);
    EXPECT_LE(effect->chorusState().lfoPhase, 1.0f);
}

TEST(QuiselReplacing, CarriesOnlyTheWetSignalOnBothOutputs) {
    Noise noise;
    const std::vector<float> input = noise.block(100000);
    auto dry = newQuisel();
    dry->setParameter(P::mix, 0.0f);
    const Stereo silent = render(*dry, Mode::replace, input);
    EXPECT_EQ(silent.left, std::vector<float>(input.size(), 0.0f));
    EXPECT_EQ(silent.right, silent.left);

    auto wet = newQuisel();
    const Stereo out = render(*wet, Mode::replace, input);
    EXPECT_EQ(out.left, out.right);
    // Program 0's delay is 882 samples: nothing comes out before.
    for (std::size_t i = 0; i < 882; ++i) {
        ASSERT_EQ(out.left[i], 0.0f) << i;
    }
    EXPECT_EQ(out.left[882], input[0] * 0.75f);
}

TEST(QuiselReplacing, WithoutDelayAnImpulseReturnsEveryFullRing) {
    auto effect = newQuisel();
    effect->setParameter(P::delayTime, 0.0f);
    effect->setParameter(P::mix, 0.5f);
    effect->setParameter(P::delayFeedback, 0.5f);
    std::vector<float> input(4 * 44100 + 10, 0.0f);
    input[0] = 1.0f;
    const Stereo out = render(*effect, Mode::replace, input, 441);
    float echo = 1.0f;
    // Both mix and feedback are 0.5, so each return is a quarter of the last: 0.5, 0.125, 0.03125
    // and 0.0078125 at 44100, 88200, 132300 and 176400, the full-ring delay that setting 0 gives.
    // Every other sample must be exactly 0.
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (i > 0 && i % 44100 == 0) {
            echo = echo * 0.5f; // the read, times mix
            ASSERT_EQ(out.left[i], echo) << i;
            echo = echo * 0.5f; // the write, times feedback
        } else {
            ASSERT_EQ(out.left[i], 0.0f) << i;
        }
    }
}

struct DelayCase {
    float value;
    int echoAfter;
};

class QuiselDelayLength : public testing::TestWithParam<DelayCase> {};

TEST_P(QuiselDelayLength, SetsTheRingDelay) {
    const DelayCase c = GetParam();
    auto effect = newQuisel();
    effect->setParameter(P::delayTime, c.value);
    effect->setParameter(P::mix, 1.0f);
    effect->setParameter(P::delayFeedback, 0.0f);
    std::vector<float> input(44200, 0.0f);
    input[0] = 1.0f;
    const Stereo out = render(*effect, Mode::replace, input);
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(out.left[i], static_cast<int>(i) == c.echoAfter ? 1.0f : 0.0f) << i;
    }
}

// Settings map at 1764 samples per unit: 0.25, 0.5, 1 and 10 give 441, 882, 1764 and 17640.
// Settings under one sample (0.0005 gives 0.882), zero, negative or NaN give the full ring of
// 44100, and 1000 is held at 44099.
INSTANTIATE_TEST_SUITE_P(Quisel, QuiselDelayLength,
                         testing::Values(DelayCase{0.5f, 882}, DelayCase{1.0f, 1764},
                                         DelayCase{0.25f, 441}, DelayCase{0.0f, 44100},
                                         DelayCase{0.0005f, 44100}, // below one sample
                                         DelayCase{-1.0f, 44100},
                                         DelayCase{std::numeric_limits<float>::quiet_NaN(), 44100},
                                         DelayCase{10.0f, 17640}, DelayCase{1000.0f, 44099}));

struct RunCase {
    std::int32_t cursor;
    std::int32_t readPosition;
    std::int32_t remaining;
    std::int32_t run;
};

class QuiselRuns : public testing::TestWithParam<RunCase> {};

// Traced for the first case: 44100 - 43600 = 500 from the cursor, 44100 - 43800 = 300 from the
// read position, and 1000 remaining, so the run is the smallest, 300. In the last case the read
// position is one slot from the end, so the run is 1.
TEST_P(QuiselRuns, NeverPassTheEndOfTheRing) {
    const RunCase c = GetParam();
    EXPECT_EQ(QuiselEffect::runLength(c.cursor, c.readPosition, c.remaining), c.run);
}

// 1000 samples from cursor 43600 and read position 43800: runs of 300, 200 and 500.
INSTANTIATE_TEST_SUITE_P(Quisel, QuiselRuns,
                         testing::Values(RunCase{43600, 43800, 1000, 300},
                                         RunCase{43900, 0, 700, 200}, RunCase{0, 200, 500, 500},
                                         RunCase{0, 0, 512, 512}, RunCase{43588, 200, 512, 512},
                                         RunCase{43589, 200, 512, 511},
                                         RunCase{200, 44099, 512, 1}));

TEST(QuiselReplacing, BlockAcrossTheRingEndLandsOnTheRightPositions) {
    auto effect = newQuisel();
    // 43900 samples behind the cursor is 200 ahead of it.
    const float value = 43900.5f / 1764.0f;
    // At 1764 samples per unit this setting gives 43900.5 samples, taken as 43900. So the read
    // position runs 200 slots ahead of the cursor: 43600 + 200 = 43800.
    effect->setParameter(P::delayTime, value);
    Noise noise;
    render(*effect, Mode::replace, noise.block(43600));
    EXPECT_EQ(effect->ringCursor(), 43600);
    EXPECT_EQ(effect->ringReadPosition(), 43800);
    // The 1000-sample block crosses both ends: the read position wraps after 300 samples and the
    // cursor after 500, the runs of the cases above. Both end 1000 slots on, modulo 44100: 44600 -
    // 44100 = 500 and 44800 - 44100 = 700.
    render(*effect, Mode::replace, noise.block(1000), 1000);
    EXPECT_EQ(effect->ringCursor(), 500);
    EXPECT_EQ(effect->ringReadPosition(), 700);
}

TEST(Quisel, SuspendStopsTheRingsEchoesButNotTheChorus) {
    Noise noise;
    const std::vector<float> burst = noise.block(1000);
    const std::vector<float> silence(50000, 0.0f);

    auto ring = newQuisel();
    render(*ring, Mode::replace, burst);
    ring->suspend();
    const Stereo after = render(*ring, Mode::replace, silence);
    EXPECT_EQ(after.left, silence);

    auto chorus = newQuisel();
    // An identical instance left unsuspended is the reference. Equal output shows that suspend
    // left the chorus alone, and output that is not silence shows the chorus still carries the
    // burst.
    auto untouched = newQuisel();
    render(*chorus, Mode::add, burst);
    render(*untouched, Mode::add, burst);
    chorus->suspend();
    const Stereo a = render(*chorus, Mode::add, silence);
    const Stereo b = render(*untouched, Mode::add, silence);
    EXPECT_EQ(a.left, b.left);
    EXPECT_NE(a.left, silence);
}

TEST(QuiselMeter, HoldsTheLargestPositiveOutputUntilRead) {
    auto effect = newQuisel();
    // 0.01 times 1764 is 17.64, taken as 17, so the three inputs come back at samples 17, 27 and
    // 37. They come back unscaled, since mix is 1 and feedback is 0.
    effect->setParameter(P::delayTime, 0.01f); // 17 samples
    effect->setParameter(P::mix, 1.0f);
    effect->setParameter(P::delayFeedback, 0.0f);
    std::vector<float> input(100, 0.0f);
    input[0] = 0.25f;
    input[10] = 0.75f;
    input[20] = -2.0f;
    render(*effect, Mode::replace, input, 32);
    // Only the largest positive output is kept: -2.0 is larger in magnitude but ignored. Reading
    // returns the peak and clears it to 0.
    EXPECT_EQ(effect->getMeterLevel(), 0.75f);
    EXPECT_EQ(effect->getMeterLevel(), 0.0f);

    // Negative output never raises it.
    effect->setParameter(P::mix, -1.0f);
    std::vector<float> positive(100, 0.0f);
    positive[0] = 0.5f;
    render(*effect, Mode::replace, positive);
    EXPECT_EQ(effect->getMeterLevel(), 0.0f);
}

TEST(QuiselMeter, StaysZeroWhileOnlyTheChorusRuns) {
    auto effect = newQuisel();
    Noise noise;
    render(*effect, Mode::add, noise.block(50000));
    EXPECT_EQ(effect->getMeterLevel(), 0.0f);
}

} // namespace
