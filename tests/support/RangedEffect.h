// A small effect of the tests' own whose value texts map 0..1 onto ranges: a rate of 0.1 to
// 10 Hz and a cutoff of 20 Hz to 20 kHz (logarithmic), a time of 20 to 500 ms and a gain of
// -60 to 12 dB (linear). It processes nothing; its description lays out a slider panel over
// Tarvik's artwork (register Tarvik's bitmaps before an editor opens).
#pragma once

#include <array>
#include <cstdint>

#include "framework/effect/core/Description.h"
#include "framework/effect/core/EffectCore.h"

namespace rangedtest {

using effect::ValueText;

enum Parameter : std::int32_t { rateHz, timeMs, cutoffHz, gainDb };

inline constexpr effect::Description<4> description{
    "Ranged",
    "Rngd",
    "urn:qmt-tests:ranged",
    "qmt-tests.ranged",
    {{
        {"Rate", "Hz", ValueText::logarithmic, 0.5f, 0.5f, "rate", {0.1f, 10.0f}},
        {"Time", "ms", ValueText::linear, 0.5f, 0.5f, "time", {20.0f, 500.0f}},
        {"Cutoff", "Hz", ValueText::logarithmic, 0.5f, 0.5f, "cutoff", {20.0f, 20000.0f}},
        {"Gain", "dB", ValueText::linear, 0.5f, 0.5f, "gain", {-60.0f, 12.0f}},
    }},
    {0, 1, 2, 3},
    {{
        {rateHz, 0.5f, 1.0f, false},
        {timeMs, 0.5f, 1.0f, false},
        {cutoffHz, 0.5f, 1.0f, false},
        {gainDb, 0.5f, 1.0f, false},
    }},
    79,
    255,
    {},
};
QMT_CHECK_DESCRIPTION(description);

class RangedEffect final : public effect::EffectCore {
public:
    RangedEffect() : EffectCore(rangedtest::description.info()) { finishConstruction(); }
    void process(float**, float**, std::int32_t) override {}
    void processReplacing(float**, float**, std::int32_t) override {}
};

} // namespace rangedtest
