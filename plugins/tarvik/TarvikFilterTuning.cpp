#include "plugins/tarvik/TarvikFilterTuning.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace plugins {

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
// The input gain of the loop is kInputGain f^4; a stage is (1 + kZero z^-1) / (1 - d z^-1),
// with d = 1 - f.
constexpr double kInputGain = 0.35013;
constexpr double kZero = 0.3;
// The highest frequency the tuning places a resonance at, in radians per sample.
constexpr double kHighestAngle = 0.9 * kPi;

// e^(-j w): one sample's delay at w radians per sample.
Complex delayAt(double w) {
    return std::polar(1.0, -w);
}

// The phase of the loop, without its feedback's sign, at w radians per sample: the sample's
// delay and four stages.
double loopPhase(double f, double w) {
    const Complex z = delayAt(w);
    return -w + 4.0 * (std::arg(1.0 + kZero * z) - std::arg(1.0 - (1.0 - f) * z));
}

// The loop's gain per unit of feedback at w radians per sample.
double loopGain(double f, double w) {
    const Complex z = delayAt(w);
    const double stage = std::abs(1.0 + kZero * z) / std::abs(1.0 - (1.0 - f) * z);
    const double stages = (stage * stage) * (stage * stage);
    return kInputGain * (f * f) * (f * f) * stages;
}

// Where the loop's phase has turned half a cycle: where the filter rings, and where it
// oscillates once the loop's gain there reaches 1.
double ringingAngle(double f) {
    double below = 0.0;
    double above = kPi;
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (below + above);
        if (loopPhase(f, middle) > -kPi) {
            below = middle;
        } else {
            above = middle;
        }
    }
    return 0.5 * (below + above);
}

// The stages' coefficient f that turns the loop's phase half a cycle at w radians per sample.
// The stages' pole must then give the phase b = arg(1 + kZero z) + (pi - w) / 4 of
// 1 - d e^(-j w), whose tangent is d sin w / (1 - d cos w).
double coefficientRingingAt(double w) {
    const double b = std::arg(1.0 + kZero * delayAt(w)) + (kPi - w) / 4.0;
    const double t = std::tan(b);
    const double d = t / (std::sin(w) + t * std::cos(w));
    return 1.0 - d;
}

} // namespace

TarvikFilterTuning::Coefficients TarvikFilterTuning::designCoefficients(float cutoff) {
    const double f = 1.16 * cutoff;
    return {f, 1 - 0.15 * f * f};
}

TarvikFilterTuning::TarvikFilterTuning() {
    for (std::int32_t i = 0; i <= kSteps; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const Coefficients design = designCoefficients(cutoffAt(i));
        designAngles[at] = ringingAngle(design.f);
        designGains[at] = design.feedback * loopGain(design.f, designAngles[at]);
    }
}

void TarvikFilterTuning::tune(double stretch) {
    std::array<Coefficients, kSteps + 1> tuned{};
    for (std::size_t i = 0; i < tuned.size(); ++i) {
        double angle = designAngles[i] / stretch;
        angle = angle < kHighestAngle ? angle : kHighestAngle;
        const double f = coefficientRingingAt(angle);
        tuned[i] = {f, designGains[i] / loopGain(f, angle)};
    }
    for (std::size_t i = 0; i < tuned.size(); ++i) {
        const Coefficients& next = tuned[i + 1 < tuned.size() ? i + 1 : i];
        points[i] = {static_cast<float>(tuned[i].f), static_cast<float>(next.f - tuned[i].f),
                     static_cast<float>(tuned[i].feedback),
                     static_cast<float>(next.feedback - tuned[i].feedback)};
    }
}

} // namespace plugins
