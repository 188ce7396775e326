// Trembla: a stereo tremolo. The mono input goes to both outputs, each through a gain that a
// slow cosine pulls down from 1 by the depth; the right side's cosine runs behind the left's by
// the spread, up to half a cycle, where one side swells as the other dips.
#pragma once

#include <cstdint>

#include "framework/effect/core/SinglePathEffect.h"

namespace plugins {

// Everything Trembla's processing carries from one sample to the next.
struct TremblaSignalState {
    // Where the left side's cycle stands, from 0 up to 1; 0 is the top of the cycle, the gain
    // at 1, so a new instance starts at the input's own level.
    double phase = 0.0;
};

class TremblaEffect : public effect::SinglePathEffect<TremblaEffect, TremblaSignalState> {
public:
    enum Parameter : std::int32_t {
        rate,
        depth,
        spread,
    };

    // The factory sounds. Values in parameter order: the rate (0.1 Hz at 0, 1 Hz at 0.5,
    // 10 Hz at 1, equal steps equal ratios), the depth (the share the gain dips by at the
    // bottom of the cycle) and the spread (the right side's lag, half a cycle at 1).
    //
    // A tremolo leaves the spectrum's shape alone and only moves its level, so the sounds
    // differ in how that level moves over time and between the two sides: slow, deep cycles
    // that rise and fall across the phrase, fast ones that chop it, and each pace once with
    // both sides together and once with them apart. The factory sounds' test measures the
    // level of each band over short frames on each side, which tells these apart where the
    // average level alone would not.
    // The largest magnitude an input sample keeps: beyond it the input counts as this, and an
    // input that is not a number as silence, so the output is always finite.
    static constexpr float kInputLimit = 32768.0f;

    static constexpr effect::Sound sounds[] = {
        // rate   depth  spread
        {"Slow Swell", {0.2f, 0.9f, 0.0f}},    {"Slow Wide Swell", {0.2f, 0.9f, 1.0f}},
        {"Gentle Pulse", {0.55f, 0.5f, 0.0f}}, {"Wide Sway", {0.45f, 1.0f, 1.0f}},
        {"Quarter Turn", {0.45f, 1.0f, 0.5f}}, {"Deep Throb", {0.65f, 1.0f, 0.0f}},
        {"Ping-Pong", {0.7f, 1.0f, 1.0f}},     {"Fast Chop", {0.9f, 1.0f, 0.0f}},
    };

    static constexpr effect::Description<3> description{
        "Trembla",
        "QmTr",
        "urn:qmt-effects:trembla",
        "qmt-effects.trembla",
        {{
            // name, unit, value text, program default, initial value, LV2 symbol, range
            {"Rate", "Hz", effect::ValueText::logarithmic, 0.75f, 0.75f, "rate", {0.1f, 10.0f}},
            {"Depth", "%", effect::ValueText::linear, 0.5f, 0.5f, "depth", {0.0f, 100.0f}},
            {"Spread", "deg", effect::ValueText::linear, 0.0f, 0.0f, "spread", {0.0f, 180.0f}},
        }},
        {0, 1, 2},
        // Left to right over the painted labels Rate, Depth and Spread: parameter, reset value,
        // display scale, percent display. Each display shows its parameter's mapped number.
        {{
            {rate, 0.75f, 1.0f, false},
            {depth, 0.5f, 1.0f, false},
            {spread, 0.0f, 1.0f, false},
        }},
        60,
        238,
        sounds,
    };

    TremblaEffect();

protected:
    void rateChanged(const effect::RateScale& newScale) override;

private:
    friend SinglePathEffect;

    // The same at every rate: the rate's hertz become cycles per sample of the host's rate.
    template <bool replacing, bool designRate>
    void run(const float* input, float* left, float* right, std::int32_t sampleFrames);

    // The gain one side takes at a point of its cycle (0 up to 1) at a depth (0 to 1): 1 at the
    // top of the cycle, 1 - depth half a cycle later, a raised cosine between.
    static float gainAt(double phase, float depth);
};

} // namespace plugins
