/*
 * Tests of the Tarvik effect that feed it one sample at a time through the harness's processBlock.
 * After each sample they check the outputs against the effect's exposed signal state (stageOut,
 * envelope, fluctuatePhase) and its delay-line slots. Every test builds a fresh effect with
 * newTarvik, so no state carries over between cases. TarvikModes tests run once in replace mode
 * and once in add mode, and the echo and envelope tests take their cases from small structs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/tarvik/TarvikEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

using namespace effect;

namespace {

using P = TarvikEffect::Parameter;

std::unique_ptr<TarvikEffect> newTarvik() {
    return std::make_unique<TarvikEffect>();
}

class TarvikModes : public testing::TestWithParam<Mode> {};
// Each instance is named after its mode through nameOf, so a failure shows which mode broke.
INSTANTIATE_TEST_SUITE_P(Tarvik, TarvikModes, testing::Values(Mode::replace, Mode::add),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return std::string(nameOf(info.param));
                         });

TEST_P(TarvikModes, WithoutDelayBothOutputsAreTwiceTheFilterOutput) {
    auto effect = newTarvik();
    effect->setParameter(P::delaySize, 0.0f);
    Noise noise;
    const std::vector<float> input = noise.block(4000);
    for (std::size_t i = 0; i < input.size(); ++i) {
        const Stereo out = processBlock(*effect, GetParam(), {input[i]});
        // The state is read after processBlock, so stageOut[3] belongs to the same sample as out;
        // the exact float equality holds in both modes.
        const float filtered = 2.0f * effect->signalState().stageOut[3];
        ASSERT_EQ(out.left[0], filtered) << i;
        ASSERT_EQ(out.right[0], filtered) << i;
    }
    // The line was still written all along.
    const auto line = effect->delaySlots();
    // Even with a delay size of 0 the input still reaches the line, at the slot equal to the
    // sample index.
    EXPECT_NE(line[100], 0.0f);
    EXPECT_NE(line[3999], 0.0f);
}

// writeSlot is the sample whose own slot is read back; leftDelay and rightDelay count the samples
// until it reaches each output.
struct EchoCase {
    int writeSlot;
    int leftDelay;
    int rightDelay;
};

class TarvikEcho : public testing::TestWithParam<EchoCase> {};

// With the delay at full length a value written to the line comes back 22050 samples later
// on the left and 11025 on the right, one sample later when the read position wraps.
TEST_P(TarvikEcho, ComesBackAfterTheDelayLength) {
    const EchoCase c = GetParam();
    auto effect = newTarvik();
    effect->setParameter(P::delaySize, 1.0f);
    // Feedback 0 keeps the echo a single copy of the written value, so the output is exactly the
    // filtered sample plus written.
    effect->setParameter(P::delayFeedback, 0.0f);
    Noise noise;
    // Two samples past the left echo, so the left check always runs; for writeSlot 30000 that
    // makes 52053 samples.
    const int total = c.writeSlot + c.leftDelay + 2;
    float written = 0.0f;
    for (int i = 0; i < total; ++i) {
        const Stereo out = processBlock(*effect, Mode::replace, {noise.next()});
        const auto& state = effect->signalState();
        const float filtered = 2.0f * state.stageOut[3];
        if (i == c.writeSlot) {
            written = effect->delaySlots()[static_cast<std::size_t>(c.writeSlot)];
            ASSERT_NE(written, 0.0f);
        }
        if (i == c.writeSlot + c.leftDelay) {
            EXPECT_EQ(out.left[0], filtered + written) << "left at " << i;
        }
        if (i == c.writeSlot + c.rightDelay) {
            EXPECT_EQ(out.right[0], filtered + written) << "right at " << i;
        }
    }
}

// Write slots of 30000 and above add one sample on the left, and 40000 also adds one on the right,
// as the wrap described above the test requires.
INSTANTIATE_TEST_SUITE_P(Tarvik, TarvikEcho,
                         testing::Values(EchoCase{0, 22050, 11025}, EchoCase{20000, 22050, 11025},
                                         EchoCase{30000, 22051, 11025},
                                         EchoCase{40000, 22051, 11026}));

// limit is the envelope's ceiling in that mode.
struct EnvelopeCase {
    Mode mode;
    float limit;
};

class TarvikEnvelope : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(TarvikEnvelope, StaysWithinItsLimitHoweverLoudTheInput) {
    const EnvelopeCase c = GetParam();
    auto effect = newTarvik();
    // With an attack of 0 the envelope jumps to the input's magnitude.
    effect->setParameter(P::followAttack, 0.0f);
    effect->setParameter(P::followRelease, 0.0f);
    Noise noise;
    float highest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // Scaling by 100 makes many samples exceed either limit, so the clamp is exercised often.
        const float x = 100.0f * noise.next();
        processBlock(*effect, c.mode, {x});
        const float envelope = effect->signalState().envelope;
        ASSERT_GE(envelope, 0.0f);
        ASSERT_LE(envelope, c.limit);
        if (std::fabs(x) >= c.limit) {
            ASSERT_EQ(envelope, c.limit);
        }
        highest = std::max(highest, envelope);
    }
    // The ceiling must actually be reached, not only respected.
    EXPECT_EQ(highest, c.limit);
}

INSTANTIATE_TEST_SUITE_P(Tarvik, TarvikEnvelope,
                         testing::Values(EnvelopeCase{Mode::add, 0.9f},
                                         EnvelopeCase{Mode::replace, 1.0f}));

TEST_P(TarvikModes, WithoutFollowMixTheEnvelopeMovesNothing) {
    Noise noise;
    const std::vector<float> input = noise.block(20000, 0.8f);
    Stereo outs[2];
    // The two runs swap attack and release, so any path from the envelope to the output would make
    // them differ.
    const float speeds[2] = {0.01f, 0.99f};
    for (int i = 0; i < 2; ++i) {
        auto effect = newTarvik();
        effect->setParameter(P::followMix, 0.0f);
        effect->setParameter(P::followAttack, speeds[i]);
        effect->setParameter(P::followRelease, speeds[1 - i]);
        outs[i] = render(*effect, GetParam(), input);
    }
    EXPECT_EQ(outs[0].left, outs[1].left);
    EXPECT_EQ(outs[0].right, outs[1].right);
}

TEST(Tarvik, OscillatorStartsBelowZeroAndSettlesIntoItsCycle) {
    auto effect = newTarvik();
    effect->setParameter(P::fluctuateFreq, 1.0f);
    // 441 samples of 1 / 441 each take the phase from -1 to about 0.
    for (int i = 0; i < 400; ++i) {
        processBlock(*effect, Mode::replace, {0.0f});
        ASSERT_LT(effect->signalState().fluctuatePhase, 0.0f) << i;
    }
    // After 5000 more samples the phase must have left the negative start for the range 0 to 1.
    for (int i = 0; i < 5000; ++i) {
        processBlock(*effect, Mode::replace, {0.0f});
    }
    const float phase = effect->signalState().fluctuatePhase;
    EXPECT_GE(phase, 0.0f);
    EXPECT_LE(phase, 1.0f);
}

} // namespace
