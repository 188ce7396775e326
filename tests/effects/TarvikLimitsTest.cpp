// Tarvik at settings where its filter is unstable, at values a host should not send and with
// input that is not a number: the output stays finite and within the stated ceiling, and
// once the settings are back the effect sounds as usual again.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "plugins/tarvik/TarvikEffect.h"
#include "tests/effects/EffectHarness.h"

using namespace plugins;

using namespace effect;

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct Setting {
    std::int32_t index;
    float value;
};

struct LimitCase {
    const char* label;
    std::vector<Setting> settings;
    Mode mode;
    float rate;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.label << " at " << c.rate;
}

// The largest magnitude in a render; infinity when a sample is not finite.
float peakOf(const Stereo& out) {
    float peak = 0.0f;
    for (const auto* channel : {&out.left, &out.right}) {
        for (const float sample : *channel) {
            if (!std::isfinite(sample)) {
                return inf;
            }
            peak = std::max(peak, std::fabs(sample));
        }
    }
    return peak;
}

Stereo renderSeconds(EffectCore& effect, Mode mode, Noise& noise, float seconds,
                     float amplitude = 0.5f) {
    return render(
        effect, mode,
        noise.block(static_cast<std::size_t>(seconds * effect.rateScale().rate()), amplitude));
}

// After the settings come back to the program defaults and the host suspends and resumes,
// the output is finite at once and, when what the delay line held has died away, back at
// the level of a fresh effect.
void expectRecovery(TarvikEffect& effect, Mode mode, Noise& noise) {
    for (std::int32_t i = 0; i < 9; ++i) {
        effect.setParameter(i, 0.5f);
    }
    effect.suspend();
    effect.resume();
    const Stereo atOnce = renderSeconds(effect, mode, noise, 0.5f);
    EXPECT_LE(peakOf(atOnce), TarvikEffect::kOutputCeiling);
    renderSeconds(effect, mode, noise, 8.0f);

    TarvikEffect fresh;
    fresh.setSampleRate(effect.getSampleRate());
    fresh.resume();
    for (std::int32_t i = 0; i < 9; ++i) {
        fresh.setParameter(i, 0.5f);
    }
    Noise same;
    const float usual = peakOf(renderSeconds(fresh, mode, same, 10.0f));
    const float later = peakOf(renderSeconds(effect, mode, noise, 2.0f));
    EXPECT_LE(later, 2.0f * usual) << "a fresh effect peaks at " << usual;
}

class TarvikLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(TarvikLimits, OutputStaysFiniteAndBoundedAndRecovers) {
    const LimitCase& c = GetParam();
    TarvikEffect effect;
    effect.setSampleRate(c.rate);
    effect.resume();
    for (const Setting& s : c.settings) {
        effect.setParameter(s.index, s.value);
    }
    Noise noise;
    const Stereo out = renderSeconds(effect, c.mode, noise, 6.0f);
    EXPECT_LE(peakOf(out), TarvikEffect::kOutputCeiling);
    for (const float stage : effect.signalState().stageOut) {
        EXPECT_TRUE(std::isfinite(stage));
    }
    expectRecovery(effect, c.mode, noise);
}

std::vector<LimitCase> limitCases() {
    const std::vector<std::pair<const char*, std::vector<Setting>>> settings = {
        // Half-scale noise at these blew up to infinity and NaN.
        {"resonance95", {{1, 0.95f}}},
        {"lowCutoffHighResonance", {{0, 0.25f}, {1, 0.8f}, {3, 0.8f}, {6, 0.9f}}},
        {"fullResonanceFullFeedback", {{0, 0.1f}, {1, 1.0f}, {8, 1.0f}}},
        {"feedbackBeyondOne", {{8, 4.0f}}},
        {"cutoffNaN", {{0, nan}}},
        {"resonanceNaN", {{1, nan}}},
        {"followMixInfinite", {{2, inf}}},
        {"attackNaN", {{3, nan}}},
        {"releaseMinusInfinity", {{4, -inf}}},
        {"oscillatorRateNaN", {{5, nan}}},
        {"oscillatorRateHuge", {{5, 1e9f}}},
        {"oscillatorRateNegative", {{5, -3.0f}}},
        {"oscillatorDepthInfinite", {{6, inf}}},
        {"delaySizeNaN", {{7, nan}}},
        {"feedbackNaN", {{8, nan}}},
    };
    std::vector<LimitCase> cases;
    // At 44.1 kHz, and where the filter takes its coefficients from the rate's tuning: at the
    // lowest rate, and at a high one for the settings where the filter is unstable (the
    // others do not depend on the rate, and a second at 192 kHz is long to render).
    for (const float rate : {44100.0f, 8000.0f, 192000.0f}) {
        for (const Mode mode : {Mode::replace, Mode::add}) {
            for (std::size_t i = 0; i < settings.size(); ++i) {
                if (rate > 100000.0f && i >= 3) {
                    break;
                }
                cases.push_back(LimitCase{settings[i].first, settings[i].second, mode, rate});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tarvik, TarvikLimits, testing::ValuesIn(limitCases()),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.label) + "_" + nameOf(info.param.mode) +
                                    "_" + std::to_string(static_cast<int>(info.param.rate));
                         });

class TarvikLimitsModes : public testing::TestWithParam<Mode> {};
INSTANTIATE_TEST_SUITE_P(Tarvik, TarvikLimitsModes, testing::Values(Mode::replace, Mode::add),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return std::string(nameOf(info.param));
                         });

TEST_P(TarvikLimitsModes, RandomAutomationStaysBoundedAndRecovers) {
    TarvikEffect effect;
    Noise noise;
    std::uint32_t seed = 2024;
    for (int block = 0; block < 2000; ++block) {
        for (int change = 0; change < 2; ++change) {
            seed = seed * 1664525u + 1013904223u;
            effect.setParameter(static_cast<std::int32_t>(seed >> 28) % 9,
                                static_cast<float>(seed >> 8) / 16777216.0f);
        }
        const Stereo out = processBlock(effect, GetParam(), noise.block(256, 0.5f));
        ASSERT_LE(peakOf(out), TarvikEffect::kOutputCeiling) << "block " << block;
    }
    expectRecovery(effect, GetParam(), noise);
}

TEST_P(TarvikLimitsModes, InputThatIsNotANumberCountsAsSilence) {
    TarvikEffect withBad;
    TarvikEffect withSilence;
    Noise noise;
    std::vector<float> input = noise.block(4096, 0.5f);
    std::vector<float> silenced = input;
    for (const std::size_t at : {100u, 101u, 2000u, 3000u}) {
        input[at] = at == 2000u ? inf : nan;
        silenced[at] = at == 2000u ? TarvikEffect::kInputLimit : 0.0f;
    }
    // A finite sample beyond the limit is taken at the limit too.
    input[3500] = -1e5f;
    silenced[3500] = -TarvikEffect::kInputLimit;
    const Stereo out = render(withBad, GetParam(), input);
    const Stereo expected = render(withSilence, GetParam(), silenced);
    EXPECT_LE(peakOf(out), TarvikEffect::kOutputCeiling);
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

} // namespace
