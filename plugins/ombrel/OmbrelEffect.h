// Ombrel: an optional waveshaper and a short feedback delay feed two two-pole resonators,
// one per output, whose frequencies a bouncing sweep pushes in opposite directions.
#pragma once

#include <array>
#include <cstdint>

#include "framework/effect/core/SinglePathEffect.h"
#include "framework/effect/dsp/DelayLine.h"
#include "plugins/SharedParameters.h"

namespace plugins {

// Everything Ombrel's processing carries from one sample to the next.
struct OmbrelSignalState {
    float sweepPosition = 0.0f;
    bool sweepRising = true;
    // Always a whole number from 0 to 44100.
    float writePosition = 0.0f;
    // Outputs one and two samples ago.
    std::array<float, 2> leftHistory{};
    std::array<float, 2> rightHistory{};
    effect::DelayLine::Slots delayLine{};
};

class OmbrelEffect : public effect::SinglePathEffect<OmbrelEffect, OmbrelSignalState> {
public:
    enum Parameter : std::int32_t {
        filterFreq,
        filterRes,
        distDepth,
        sweepRate,
        sweepDepth,
        delayTime,
        delayFeedback,
    };

    // The factory sounds. Values in parameter order: the resonators' centre (half a cycle per
    // sample at 1) and radius, the shaper's drive, the sweep's rate (one way in 1000 samples at
    // 1) and depth, the delay's time (1764 samples at 1) and feedback.
    static constexpr effect::Sound sounds[] = {
        // freq   res    drive  rate   depth  time   feedback
        {"Gentle Shimmer", {0.3f, 0.85f, 0.0f, 0.02f, 0.08f, 0.03f, 0.25f}},
        {"Telephone", {0.1f, 0.85f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"Stereo Sweep", {0.2f, 0.9f, 0.0f, 0.005f, 0.08f, 0.0f, 0.0f}},
        {"Fast Throb", {0.1f, 0.9f, 0.0f, 0.15f, 0.06f, 0.0f, 0.0f}},
        {"Fuzz Wah", {0.12f, 0.9f, 0.05f, 0.12f, 0.08f, 0.0f, 0.0f}},
        {"Crunch Box", {0.22f, 0.9f, 0.12f, 0.02f, 0.03f, 0.0f, 0.0f}},
        {"Comb Flange", {0.24f, 0.9f, 0.0f, 0.03f, 0.04f, 0.02f, 0.7f}},
        {"Tin Can Echo", {0.1f, 0.9f, 0.0f, 0.0f, 0.0f, 1.0f, 0.6f}},
        {"Metallic Ring", {0.12f, 0.9f, 0.03f, 0.005f, 0.02f, 0.06f, 0.8f}},
    };

    static constexpr effect::Description<7> description{
        "Ombrel",
        "QmtO",
        "urn:qmt-effects:ombrel",
        "qmt-effects.ombrel",
        {{
            shared_parameters::delay,    // filterFreq
            shared_parameters::feedback, // filterRes
            shared_parameters::freq,     // distDepth
            shared_parameters::mfreq,    // sweepRate
            shared_parameters::mdepth,   // sweepDepth
            shared_parameters::delay2,   // delayTime
            shared_parameters::dFeed,    // delayFeedback
        }},
        {0, 1, 5, 6, 2, 4, 3},
        // Left to right under the painted sections Delay, Dist, Filter and the sweep:
        // parameter, reset value, display scale, percent display.
        {{
            {delayTime, 0.75f, 500.0f, false},  // Delay: Delay, 0 to 500
            {delayFeedback, 0.75f, 1.0f, true}, // Delay: FBack
            {distDepth, 0.75f, 1.0f, true},     // Dist: Depth
            {filterFreq, 0.5f, 1.0f, false},    // Filter: Freq
            {filterRes, 0.5f, 1.0f, true},      // Filter: Res
            {sweepRate, 0.75f, 10.0f, false},   // sweep: Freq, 0 to 10
            {sweepDepth, 0.75f, 1.0f, true},    // sweep: Depth
        }},
        79,
        255,
        sounds,
    };
    // Safety limits far above anything the effect gives at settings within 0 to 1 from input
    // within full scale: below them they change nothing. Each delay-line write, that of the
    // input after the shaper too, stays within kSignalLimit (a value that is not a number
    // becomes 0). The radius is taken within -kRadiusLimit to kRadiusLimit (one that is not a
    // number as 0): at -1 and below the resonators' poles would sit on or outside the unit
    // circle, where the moving sweep pumps them up. The sweep rate is taken within -1 to 1
    // (a faster one would switch the frequencies every sample, which pumps even a resonator
    // at 0.9). Each resonator's state goes back within kResonatorLimit at the end of every 64
    // samples, for settings that a host changes faster than the resonators ring. So no
    // setting or input a host sends can leave a value in the state that is not a number, and
    // the outputs stay finite.
    static constexpr float kSignalLimit = effect::DelayLine::kWriteLimit;
    static constexpr float kRadiusLimit = 0.9f;
    static constexpr float kResonatorLimit = 1048576.0f;

    // A resonator's coefficients for one frequency and radius. The cosine is the costly
    // part and the frequency often stays put from one sample to the next (a limited or an
    // unswept resonator), so each resonator keeps the coefficients of its last inputs.
    struct Coefficients {
        std::uint32_t frequencyBits = 0;
        std::uint32_t radiusBits = 0;
        float b1 = 0.0f;
        float g = 1.0f;
        float b2 = -0.0f; // -r * r with r at +0
    };

    OmbrelEffect();

protected:
    void rateChanged(const effect::RateScale& newScale) override;

private:
    friend SinglePathEffect;

    // At 44,100 Hz (designRate) the frequencies and the radius go to the resonators as they
    // are; elsewhere in cycles and a decay per host sample.
    template <bool replacing, bool designRate>
    void run(const float* input, float* left, float* right, std::int32_t sampleFrames);
    // Start as the coefficients of frequency 0 and radius 0.
    Coefficients leftCoefficients;
    Coefficients rightCoefficients;

    // What the rate makes of the path's constants (those of 44,100 Hz to begin with).
    float sweepDivisor = 1000.0f;
    float delayLength = 1764.0f;
    // Cycles per host sample for one cycle per sample at 44,100 Hz.
    float cyclesPerDesignCycle = 1.0f;
    // The last radius the resonators were given and its decay per host sample.
    std::uint32_t radiusBits = 0;
    float hostRadius = 0.0f;
};

} // namespace plugins
