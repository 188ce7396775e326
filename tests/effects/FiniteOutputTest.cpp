// No setting a host may send and no finite input gives a sample that is not finite: Ombrel's
// resonators at and beyond the unit circle and under a sweep faster than its range, and a
// random sweep of hostile settings and loud input through every effect.
//
// The random sweep runs kTrials trials per effect and processing function; set
// QMT_SWEEP_TRIALS to run more (each trial is half a second of audio).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plugins/ombrel/OmbrelEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

namespace {

using Settings = std::vector<std::pair<std::int32_t, float>>;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

std::string describe(const Settings& settings) {
    std::string text;
    for (const auto& [index, value] : settings) {
        text += " " + std::to_string(index) + "=" + std::to_string(value);
    }
    return text;
}

// The first frame at which either output is not finite, or -1.
std::ptrdiff_t firstNonFinite(const Stereo& out) {
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        if (!std::isfinite(out.left[i]) || !std::isfinite(out.right[i])) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

float loudest(const Stereo& out) {
    float peak = 0.0f;
    for (const auto* channel : {&out.left, &out.right}) {
        for (const float sample : *channel) {
            peak = std::fabs(sample) > peak || sample != sample ? std::fabs(sample) : peak;
        }
    }
    return peak;
}

Stereo renderOmbrel(const Settings& settings, Mode mode, const std::vector<float>& input) {
    OmbrelEffect effect;
    for (const auto& [index, value] : settings) {
        effect.setParameter(index, value);
    }
    return render(effect, mode, input);
}

// Two seconds of white noise at half scale, at program 0 with these changes: the radius at
// and below -1 put the resonators' poles on the unit circle, and a sweep rate far beyond its
// range switched the frequencies every sample; each gave infinity and then NaN within the
// two seconds. Now each stays within the level the plug-in states for legal settings.
TEST(OmbrelFinite, RadiusAtOrBelowMinusOneAndFastSweeps) {
    using P = OmbrelEffect::Parameter;
    const Settings cases[] = {
        {{P::filterRes, -1.0f}},
        {{P::filterRes, -1.0f}, {P::sweepRate, 1.0f}},
        {{P::filterRes, -3.0f}, {P::sweepRate, 1.0f}},
        {{P::sweepRate, 500.0f}, {P::filterRes, 0.9f}},
        {{P::sweepRate, -500.0f}, {P::filterRes, 0.9f}},
        {{P::filterRes, -1e30f}, {P::sweepRate, 1e30f}, {P::sweepDepth, 1.0f}},
    };
    Noise noise;
    const std::vector<float> input = noise.block(2 * 44100, 0.5f);
    for (const Settings& settings : cases) {
        for (Mode mode : {Mode::replace, Mode::add}) {
            const Stereo out = renderOmbrel(settings, mode, input);
            EXPECT_EQ(firstNonFinite(out), -1) << describe(settings) << ", " << nameOf(mode);
            EXPECT_LE(loudest(out), 1000.0f) << describe(settings) << ", " << nameOf(mode);
        }
    }
}

// What a value beyond the range does: the radius is taken at -0.9 from there down, the sweep
// rate at 1 above 1 and at -1 below -1. Values inside are their own.
TEST(OmbrelFinite, OutOfRangeValuesActAsTheNearestLimit) {
    using P = OmbrelEffect::Parameter;
    struct Case {
        Settings given;
        Settings same;
    };
    const Case cases[] = {
        {{{P::filterRes, -1.0f}}, {{P::filterRes, -0.9f}}},
        {{{P::filterRes, -3.0f}}, {{P::filterRes, -0.9f}}},
        {{{P::filterRes, -inf}}, {{P::filterRes, -0.9f}}},
        {{{P::filterRes, 1.0f}}, {{P::filterRes, 0.9f}}},
        {{{P::sweepRate, 500.0f}}, {{P::sweepRate, 1.0f}}},
        {{{P::sweepRate, inf}}, {{P::sweepRate, 1.0f}}},
        {{{P::sweepRate, -500.0f}}, {{P::sweepRate, -1.0f}}},
    };
    Noise noise;
    const std::vector<float> input = noise.block(44100, 0.5f);
    for (const Case& c : cases) {
        const Stereo given = renderOmbrel(c.given, Mode::replace, input);
        const Stereo same = renderOmbrel(c.same, Mode::replace, input);
        EXPECT_EQ(given.left, same.left) << describe(c.given);
        EXPECT_EQ(given.right, same.right) << describe(c.given);
    }
    // Inside the range, a radius of -0.8 and a rate of 0.2 are not moved.
    const Stereo inside = renderOmbrel({{P::filterRes, -0.8f}}, Mode::replace, input);
    EXPECT_NE(inside.left, renderOmbrel({{P::filterRes, -0.9f}}, Mode::replace, input).left);
    const Stereo slow = renderOmbrel({{P::sweepRate, 0.2f}}, Mode::replace, input);
    EXPECT_NE(slow.left, renderOmbrel({{P::sweepRate, 1.0f}}, Mode::replace, input).left);
}

int trialCount() {
    constexpr int kTrials = 64;
    if (const char* text = std::getenv("QMT_SWEEP_TRIALS")) {
        const int trials = std::atoi(text);
        return trials > 0 ? trials : kTrials;
    }
    return kTrials;
}

// A value a host may send: mostly one inside 0 to 1, often one far outside it.
float settingValue(std::mt19937& random) {
    static constexpr float hostile[] = {nan, inf, -inf, 1e30f, -1e30f, -1.0f, 500.0f, -3.0f};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    if (unit(random) < 0.6f) {
        return unit(random);
    }
    return hostile[std::uniform_int_distribution<std::size_t>(0, std::size(hostile) - 1)(random)];
}

class FiniteSweep : public testing::TestWithParam<std::pair<Kind, Mode>> {};

// Each trial starts a fresh effect at random settings and then, at random block boundaries
// over half a second, changes random parameters to random values, on blocks of 1 to 1024
// frames of noise at levels up to 1e5. Every output sample must be finite.
TEST_P(FiniteSweep, NoSettingOrFiniteInputGivesANonFiniteSample) {
    const auto [kind, mode] = GetParam();
    const std::int32_t count = parameterCountOf(kind);
    // Seeded by the effect's place in the list.
    const auto place = static_cast<unsigned>(kind - effect::listedEffects().data());
    std::mt19937 random(20261213u + place * 7u + static_cast<unsigned>(mode));
    const float levels[] = {0.5f, 1.0f, 100.0f, 1e5f};
    const int trials = trialCount();
    // The trials go round the rates a host may use, the ends of the range and beyond.
    const float rates[] = {44100.0f,  96000.0f,  22050.0f, 48000.0f, 8000.0f,
                           192000.0f, 384000.0f, 1e6f,     0.0f};
    for (int trial = 0; trial < trials; ++trial) {
        auto effect = newEffect(kind);
        const float rate = rates[static_cast<std::size_t>(trial) % std::size(rates)];
        effect->setSampleRate(rate);
        effect->resume();
        std::string history = " at " + std::to_string(rate) + " Hz:";
        auto set = [&](std::int32_t index, float value) {
            effect->setParameter(index, value);
            history += " " + std::to_string(index) + "=" + std::to_string(value);
        };
        for (std::int32_t index = 0; index < count; ++index) {
            set(index, settingValue(random));
        }
        Noise noise;
        std::int32_t done = 0;
        while (done < 22050) {
            const auto frames = std::uniform_int_distribution<std::int32_t>(1, 1024)(random);
            const float level = levels[std::uniform_int_distribution<int>(0, 3)(random)];
            const Stereo out = processBlock(*effect, mode, noise.block(frames, level));
            const std::ptrdiff_t bad = firstNonFinite(out);
            ASSERT_EQ(bad, -1) << nameOf(kind) << ", " << nameOf(mode) << ", trial " << trial
                               << ", frame " << done + bad << ", settings" << history;
            done += frames;
            const int changes = std::uniform_int_distribution<int>(0, 2)(random);
            for (int c = 0; c < changes; ++c) {
                set(std::uniform_int_distribution<std::int32_t>(0, count - 1)(random),
                    settingValue(random));
            }
            history += " |";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, FiniteSweep, testing::ValuesIn([] {
                             std::vector<std::pair<Kind, Mode>> cases;
                             for (Kind kind : everyEffect()) {
                                 cases.push_back({kind, Mode::replace});
                                 cases.push_back({kind, Mode::add});
                             }
                             return cases;
                         }()),
                         [](const auto& info) {
                             return std::string(nameOf(info.param.first)) + "_" +
                                    nameOf(info.param.second);
                         });

} // namespace
