// Tarvik: an envelope follower and a triangle oscillator move the cutoff of a four-stage
// resonant low-pass filter, followed by a delay with a full-length tap on the left and a
// half-length tap on the right.
#pragma once

#include <array>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/dsp/DelayLine.h"

class TarvikEffect : public EffectCore {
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

    static constexpr Description<9> description{
        "Tarvik",
        "QmtT",
        "urn:qmt-effects:tarvik",
        {{
            // name, unit, value text, program default, initial value, LV2 symbol
            {" Delay  ", "samples ", ValueText::asFloat, 0.5f, 0.0f, "delay"},
            {"FeedBack", " amount ", ValueText::asFloat, 0.5f, 0.0f, "feedback"},
            {" Volume ", "   dB   ", ValueText::asDecibels, 0.75f, 0.0f, "volume"},
            {" freq ", "   fr   ", ValueText::asFloat, 0.5f, 0.5f, "freq"},
            {" depth ", longText("   dep   "), ValueText::asFloat, 0.5f, 0.8f, "depth"},
            {" Mfreq ", longText("  M fr   "), ValueText::asFloat, 0.5f, 0.5f, "mfreq"},
            {" Mdepth ", longText("  M dep   "), ValueText::asFloat, 0.5f, 0.5f, "mdepth"},
            {" Delay ", longText("  Delay  "), ValueText::asFloat, 0.5f, 0.5f, "delay_2"},
            {" D Feed ", longText("  D Feed   "), ValueText::asFloat, 0.5f, 0.5f, "d_feed"},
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
    static constexpr float kLineLimit = DelayLine::kWriteLimit;
    static constexpr float kOutputCeiling = 2.0f * kStageLimit + kLineLimit;

    // Everything the processing carries from one sample to the next.
    struct SignalState {
        float envelope = 0.0f;
        // Starts below 0, so the first oscillator cycle runs from -2 up to 0.
        float fluctuatePhase = -1.0f;
        std::array<float, 4> stageOut{};
        std::array<float, 4> stageIn{};
        // Always a whole number from 0 to 44100.
        float writePosition = 0.0f;
        DelayLine::Slots delayLine{};
    };

    TarvikEffect();

    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;

    const SignalState& signalState() const { return state; }

private:
    // The two processing operations differ only in a few limits and conditions and in
    // whether they add or store; one body serves both.
    template <bool replacing>
    void run(const float* input, float* left, float* right, std::int32_t sampleFrames);

    SignalState state;
};
