// Tarvik: an envelope follower and a triangle oscillator move the cutoff of a four-stage
// resonant low-pass filter, followed by a delay with a full-length tap on the left and a
// half-length tap on the right.
#pragma once

#include <array>

#include "framework/effect/core/SinglePathEffect.h"
#include "framework/effect/dsp/DelayLine.h"
#include "plugins/SharedParameters.h"

namespace plugins {

// Everything Tarvik's processing carries from one sample to the next.
struct TarvikSignalState {
    float envelope = 0.0f;
    // Starts below 0, so the first oscillator cycle runs from -2 up to 0.
    float fluctuatePhase = -1.0f;
    std::array<float, 4> stageOut{};
    std::array<float, 4> stageIn{};
    // Always a whole number from 0 to 44100.
    float writePosition = 0.0f;
    effect::DelayLine::Slots delayLine{};
};

class TarvikEffect : public effect::SinglePathEffect<TarvikEffect, TarvikSignalState> {
public:
    enum Parameter : std::int32_t {
        filterFreq,
        filterRes,
        followMix,
        followAttack,
        followRelease,
        fluctuateFreq,
        fluctuateDepth,
        delaySize,
        delayFeedback,
    };

    static constexpr effect::Description<9> description{
        "Tarvik",
        "QmtT",
        "urn:qmt-effects:tarvik",
        "qmt-effects.tarvik",
        {{
            shared_parameters::delay,    // filterFreq
            shared_parameters::feedback, // filterRes
            shared_parameters::volume,   // followMix
            shared_parameters::freq,     // followAttack
            shared_parameters::depth,    // followRelease
            shared_parameters::mfreq,    // fluctuateFreq
            shared_parameters::mdepth,   // fluctuateDepth
            shared_parameters::delay2,   // delaySize
            shared_parameters::dFeed,    // delayFeedback
        }},
        {0, 4, 1, 2, 7, 8, 6, 5, 3},
        // Left to right under the painted sections Filter, Follow, Fluctuate and Delay:
        // parameter, reset value, display scale, percent display.
        {{
            {filterFreq, 0.5f, 1.0f, false},      // Filter: Freq
            {filterRes, 0.5f, 1.0f, true},        // Filter: Res
            {followAttack, 0.75f, 1.0f, true},    // Follow: Atac
            {followRelease, 0.75f, 1.0f, true},   // Follow: Rel
            {followMix, 0.75f, 1.0f, true},       // Follow: Mix
            {fluctuateFreq, 0.75f, 10.0f, false}, // Fluctuate: Freq, 0 to 10
            {fluctuateDepth, 0.75f, 1.0f, true},  // Fluctuate: Depth
            {delaySize, 0.75f, 500.0f, false},    // Delay: Size, 0 to 500
            {delayFeedback, 0.75f, 1.0f, true},   // Delay: F-Back
        }},
        79,
        255,
    };
    // Safety limits far above any level the filter reaches while it is stable (a few hundred
    // at most, at full-scale input and high resonance): below them they change nothing.
    // Where resonance and cutoff make the filter's loop unstable, its last stage saturates
    // at kStageLimit instead of growing to infinity, and the delay line's writes at
    // kLineLimit; an input sample beyond kInputLimit is taken at that limit, and one that
    // is not a number as 0. Each output thus stays within kOutputCeiling (added to what the
    // adding processing finds there), and the effect sounds as usual again as soon as the
    // settings are back in its stable range.
    static constexpr float kInputLimit = 8192.0f;
    static constexpr float kStageLimit = 8192.0f;
    static constexpr float kLineLimit = effect::DelayLine::kWriteLimit;
    static constexpr float kOutputCeiling = 2.0f * kStageLimit + kLineLimit;

    TarvikEffect();

private:
    friend SinglePathEffect;

    // The two processing operations differ only in a few limits and conditions and in
    // whether they add or store; one body serves both.
    template <bool replacing>
    void run(const float* input, float* left, float* right, std::int32_t sampleFrames);
};

} // namespace plugins
