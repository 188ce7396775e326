// Tarvik: an envelope follower and a triangle oscillator move the cutoff of a four-stage
// resonant low-pass filter, followed by a delay with a full-length tap on the left and a
// half-length tap on the right.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "framework/effect/core/SinglePathEffect.h"
#include "framework/effect/dsp/DelayLine.h"
#include "plugins/SharedParameters.h"
#include "plugins/tarvik/TarvikFilterTuning.h"

namespace plugins {

// Everything Tarvik's processing carries from one sample to the next.
struct TarvikSignalState {
    float envelope = 0.0f;
    // Starts below 0, so the first oscillator cycle runs from -2 up to 0.
    float fluctuatePhase = -1.0f;
    std::array<float, 4> stageOut{};
    std::array<float, 4> stageIn{};
    // Always a whole number from 0 to the line's last slot (44100 at 44,100 Hz).
    float writePosition = 0.0f;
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

    // The factory sounds. Values in parameter order: filter frequency and resonance, the
    // follower's mix, attack and release, the fluctuation's rate (100 Hz at 1) and depth, the
    // delay's size (the left tap 22050 samples at 1, the right half of it) and feedback.
    static constexpr effect::Sound sounds[] = {
        // freq   res    mix    attack  release  rate    depth  size   feedback
        {"Warm Low-Pass", {0.3f, 0.2f, 0.0f, 0.9f, 0.999f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"Dark Rumble", {0.12f, 0.3f, 0.0f, 0.9f, 0.999f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"Slow Resonant Sweep", {0.6f, 0.8f, 0.0f, 0.9f, 0.999f, 0.004f, 1.0f, 0.0f, 0.0f}},
        {"Fast Wobble", {0.4f, 0.7f, 0.0f, 0.9f, 0.999f, 0.06f, 0.7f, 0.0f, 0.0f}},
        {"Envelope Quack", {0.15f, 0.6f, 1.0f, 0.9f, 0.9995f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"Acid Squelch", {0.3f, 0.85f, 0.5f, 0.5f, 0.999f, 0.01f, 0.3f, 0.0f, 0.0f}},
        {"Slap-Back Filter", {0.45f, 0.3f, 0.0f, 0.9f, 0.999f, 0.0f, 0.0f, 0.2f, 0.3f}},
        {"Ping-Pong Filter Echo", {0.5f, 0.4f, 0.0f, 0.9f, 0.999f, 0.02f, 0.4f, 0.5f, 0.5f}},
        {"Dub Echo", {0.35f, 0.5f, 0.2f, 0.9f, 0.999f, 0.005f, 0.3f, 0.75f, 0.65f}},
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
        sounds,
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

    // The delay line holds one second at every rate, and 44100 samples at the lower ones.
    static constexpr std::int32_t kLongestLine =
        static_cast<std::int32_t>(effect::RateScale::kHighestRate);

    TarvikEffect();

    // The delay line's slots, the ones past its last write slot among them.
    std::span<const float> delaySlots() const { return {line.get(), lineSlots}; }
    std::int32_t lastDelaySlot() const { return lastLineSlot; }

protected:
    void rateChanged(const effect::RateScale& newScale) override;

private:
    friend SinglePathEffect;

    // The two processing operations differ only in a few limits and conditions and in
    // whether they add or store; one body serves both. At 44,100 Hz (designRate) the filter
    // works its coefficients out as written; elsewhere it takes them from the tuning.
    template <bool replacing, bool designRate>
    void run(const float* input, float* left, float* right, std::int32_t sampleFrames);

    // Storage for the longest line, made once: a rate change never allocates.
    std::size_t lineSlots = 0;
    std::unique_ptr<float[]> line;
    // What the rate makes of the path's constants (those of 44,100 Hz to begin with).
    std::int32_t lastLineSlot = effect::DelayLine::kLastWriteSlot;
    float fullTapLength = 22050.0f;
    float oscillatorDivisor = 441.0f;
    TarvikFilterTuning tuning;
};

} // namespace plugins
