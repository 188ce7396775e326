// The effects at the host's sample rate: the conversions are exact at 44.1 kHz, each delay is
// as long in time at every rate (so a factor applied twice, or not at all, moves it by a whole
// share of its length), and a rate is taken at resume: the same rate keeps the signal state,
// another starts it afresh.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "tests/effects/EffectHarness.h"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

void prepare(EffectCore& effect, float rate) {
    effect.setSampleRate(rate);
    effect.resume();
}

TEST(RateScale, EveryConversionGivesItsArgumentBackAt44100) {
    const RateScale scale(44100.0);
    EXPECT_TRUE(scale.atDesignRate());
    for (const float x : {0.0f, -0.0f, 1e-40f, 0.3f, 0.999f, 1764.0f, 22050.0f, -0.5f, inf, nan}) {
        const auto bits = std::bit_cast<std::uint32_t>(x);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scale.samples(x)), bits) << x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scale.divisor(x)), bits) << x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scale.cycles(x)), bits) << x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scale.decay(x)), bits) << x;
    }
}

TEST(RateScale, ConvertsByTheRatioOfTheRatesWithinItsRange) {
    const struct {
        double host;
        double taken;
    } rates[] = {{88200.0, 88200.0}, {8000.0, 8000.0},   {384000.0, 384000.0}, {1.0, 8000.0},
                 {0.0, 8000.0},      {-48000.0, 8000.0}, {1e9, 384000.0},      {NAN, 44100.0}};
    for (const auto& r : rates) {
        const RateScale scale(r.host);
        EXPECT_EQ(scale.rate(), r.taken) << r.host;
    }
    const RateScale doubled(88200.0);
    EXPECT_FLOAT_EQ(doubled.samples(1764.0f), 3528.0f);
    EXPECT_FLOAT_EQ(doubled.divisor(441.0f), 882.0f);
    EXPECT_FLOAT_EQ(doubled.cycles(0.2f), 0.1f);
    // Two host samples fall as far as one sample at 44.1 kHz.
    EXPECT_FLOAT_EQ(doubled.decay(0.81f), 0.9f);
    EXPECT_FLOAT_EQ(doubled.decay(-0.81f), -0.9f);
    EXPECT_EQ(doubled.decay(0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(doubled.decay(nan)));
}

// A delay of each effect, its length at 44.1 kHz in samples, and how to hear it: the settings
// and the output whose first sound after `after` samples is the delayed click.
struct DelayCase {
    const char* label;
    const char* effect;
    std::vector<std::pair<std::int32_t, float>> settings;
    bool left;
    double designSamples;
    std::size_t after;
};

void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << c.label;
}

const DelayCase delayCases[] = {
    // The filter wide open rings for a few samples; the echo of its input follows.
    {"tarvik_full_tap",
     "tarvik",
     {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}, {6, 0.0f}, {7, 1.0f}, {8, 0.0f}},
     true,
     22050.0,
     200},
    {"tarvik_half_tap",
     "tarvik",
     {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}, {6, 0.0f}, {7, 1.0f}, {8, 0.0f}},
     false,
     11025.0,
     200},
    {"tarvik_short",
     "tarvik",
     {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}, {6, 0.0f}, {7, 0.2f}, {8, 0.0f}},
     true,
     4410.0,
     200},
    // Without resonance the resonators pass what the delay gives.
    {"ombrel_delay",
     "ombrel",
     {{1, 0.0f}, {2, 0.0f}, {4, 0.0f}, {5, 1.0f}, {6, 0.0f}},
     true,
     1764.0,
     0},
    {"quisel_plain_delay", "quisel", {{0, 1.0f}, {1, 0.0f}, {2, 1.0f}}, true, 1764.0, 0},
    {"quisel_plain_delay_short", "quisel", {{0, 0.25f}, {1, 0.0f}, {2, 1.0f}}, true, 441.0, 0},
};

class DelayAtRate : public testing::TestWithParam<std::tuple<DelayCase, float>> {};

TEST_P(DelayAtRate, IsAsLongInTimeAsAt44100) {
    const auto& [c, rate] = GetParam();
    auto effect = newEffect(effectNamed(c.effect));
    prepare(*effect, rate);
    for (const auto& [index, value] : c.settings) {
        effect->setParameter(index, value);
    }
    const double expected = c.designSamples * rate / 44100.0;
    std::vector<float> input(static_cast<std::size_t>(expected) + 1000, 0.0f);
    input[0] = 1.0f;
    const Stereo out = render(*effect, Mode::replace, input, 512);
    const std::vector<float>& heard = c.left ? out.left : out.right;
    std::size_t arrival = c.after;
    while (arrival < heard.size() && std::fabs(heard[arrival]) < 1e-3f) {
        ++arrival;
    }
    // Within a sample of the length (a tap between slots reads the later one).
    EXPECT_NEAR(static_cast<double>(arrival), expected, 1.0) << c.label << " at " << rate;
}

INSTANTIATE_TEST_SUITE_P(Effects, DelayAtRate,
                         testing::Combine(testing::ValuesIn(delayCases),
                                          testing::Values(44100.0f, 22050.0f, 48000.0f, 96000.0f,
                                                          192000.0f)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) + "_" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

class ResumeAtRate : public testing::TestWithParam<Kind> {};

// A resume at the rate the path runs at changes nothing (hosts resume after every
// suspend); a resume at another rate plays as a new instance at that rate would.
TEST_P(ResumeAtRate, SameRateKeepsTheStateAndAnotherStartsAfresh) {
    const Kind kind = GetParam();
    Noise noise;
    const std::vector<float> first = noise.block(3000, 0.5f);
    const std::vector<float> second = noise.block(3000, 0.5f);

    auto steady = newEffect(kind);
    auto resumed = newEffect(kind);
    prepare(*steady, 48000.0f);
    prepare(*resumed, 48000.0f);
    render(*steady, Mode::replace, first);
    render(*resumed, Mode::replace, first);
    // Both suspended (Quisel's suspend empties its ring); only one resumed.
    steady->suspend();
    resumed->suspend();
    resumed->setSampleRate(48000.0f);
    resumed->resume();
    const Stereo kept = render(*resumed, Mode::replace, second);
    const Stereo reference = render(*steady, Mode::replace, second);
    EXPECT_EQ(kept.left, reference.left);
    EXPECT_EQ(kept.right, reference.right);

    resumed->suspend();
    prepare(*resumed, 96000.0f);
    auto fresh = newEffect(kind);
    prepare(*fresh, 96000.0f);
    const Stereo afresh = render(*resumed, Mode::replace, second);
    const Stereo asNew = render(*fresh, Mode::replace, second);
    EXPECT_EQ(afresh.left, asNew.left);
    EXPECT_EQ(afresh.right, asNew.right);

    // And back at 44.1 kHz, as a new instance that never saw another rate.
    prepare(*resumed, 44100.0f);
    auto original = newEffect(kind);
    EXPECT_EQ(render(*resumed, Mode::replace, second).left,
              render(*original, Mode::replace, second).left);
}

// Some hosts (Audacity among them) tell the rate while the effect is resumed and never resume
// it again: the next processing call takes the rate, as a resume would have.
TEST_P(ResumeAtRate, RateToldWhileProcessingIsTakenAtTheNextCall) {
    const Kind kind = GetParam();
    Noise noise;
    const std::vector<float> first = noise.block(3000, 0.5f);
    const std::vector<float> second = noise.block(3000, 0.5f);
    auto running = newEffect(kind);
    running->resume();
    render(*running, Mode::replace, first);
    running->setSampleRate(96000.0f);
    auto fresh = newEffect(kind);
    prepare(*fresh, 96000.0f);
    for (const Mode mode : {Mode::replace, Mode::add}) {
        const Stereo taken = render(*running, mode, second);
        const Stereo asNew = render(*fresh, mode, second);
        EXPECT_EQ(taken.left, asNew.left) << nameOf(mode);
        EXPECT_EQ(taken.right, asNew.right) << nameOf(mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, ResumeAtRate, testing::ValuesIn(everyEffect()),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

} // namespace
