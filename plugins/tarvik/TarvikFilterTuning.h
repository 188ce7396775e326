// Tarvik's filter at a rate other than 44,100 Hz.
//
// At 44,100 Hz a cutoff value c gives the filter's stages the coefficient f = 1.16 c and its
// loop the feedback q (1 - 0.15 f^2). The filter rings where its loop's phase turns half a
// cycle: the unit delay of the loop and the four stages' poles and zeros together, a frequency
// that is not proportional to f (the loop's delay alone is a fifth of that half cycle at
// 3 kHz). So the rate cannot simply scale f. Instead, for each c, the tuning finds the
// coefficient that puts the half-cycle turn at the same frequency in Hz at the host's rate
// (in closed form, from the phase of one stage), and scales the feedback so that the loop's
// gain there is what it is at 44,100 Hz: the filter then rings at the same pitch, and starts
// to oscillate at the same resonance, at every rate. A frequency that the host's rate cannot
// carry is held at nine tenths of its highest.
//
// What does not depend on the rate (where each cutoff rings at 44,100 Hz, found by bisection)
// is worked out once, when the tuning is made; a rate change then costs a few functions of
// each point's angle, a few microseconds, so the audio thread may take one. It interpolates
// the table at every sample.
#pragma once

#include <array>
#include <cstdint>

namespace plugins {

class TarvikFilterTuning {
public:
    // The cutoff values the filter meets: its limits.
    static constexpr float kLowestCutoff = 0.1f;
    static constexpr float kHighestCutoff = 1.0f;

    // The coefficients for one cutoff value.
    struct Coefficients {
        // The stages' coefficient, f.
        double f;
        // The feedback per unit of resonance, q's factor.
        double feedback;
    };

    // The coefficients at 44,100 Hz, as the filter works them out there.
    static Coefficients designCoefficients(float cutoff);

    TarvikFilterTuning();

    // Works the table out for `stretch` host samples per sample at 44,100 Hz. No allocation,
    // no system call.
    void tune(double stretch);

    // The coefficients for a cutoff value within kLowestCutoff to kHighestCutoff.
    Coefficients at(float cutoff) const {
        const float x = (cutoff - kLowestCutoff) * kStepsPerUnit;
        const auto index = static_cast<std::int32_t>(x);
        const float part = x - static_cast<float>(index);
        const Point& p = points[static_cast<std::size_t>(index)];
        return {static_cast<double>(p.f + part * p.fRise),
                static_cast<double>(p.feedback + part * p.feedbackRise)};
    }

private:
    static constexpr std::int32_t kSteps = 128;
    static constexpr float kStepsPerUnit =
        static_cast<float>(kSteps) / (kHighestCutoff - kLowestCutoff);
    static float cutoffAt(std::int32_t step) {
        return kLowestCutoff + static_cast<float>(step) / kStepsPerUnit;
    }

    // A point of the table and the rise to the next one.
    struct Point {
        float f;
        float fRise;
        float feedback;
        float feedbackRise;
    };
    // One more than the steps, so that the highest cutoff finds its own point.
    std::array<Point, kSteps + 1> points{};
    // Each point's ringing angle at 44,100 Hz (radians per sample) and its loop's gain there.
    std::array<double, kSteps + 1> designAngles{};
    std::array<double, kSteps + 1> designGains{};
};

} // namespace plugins
