// How a signal path written for 44,100 samples a second sounds the same at the host's rate:
// every length in samples is stretched by the ratio of the rates, every step per sample and
// every frequency in cycles per sample shrunk by it, and every per-sample decay raised to its
// inverse. At 44,100 Hz the ratio is exactly 1 and each conversion gives back its argument
// bit for bit, so a path that converts its constants through a RateScale runs there exactly
// as written.
#pragma once

#include <cmath>

namespace effect {

class RateScale {
public:
    // The rate the effects' constants count in.
    static constexpr double kDesignRate = 44100.0;
    // The rates a path is made for; a host rate outside them is taken at the nearer end, one
    // that is not a number as the design rate.
    static constexpr double kLowestRate = 8000.0;
    static constexpr double kHighestRate = 384000.0;

    RateScale() = default;
    explicit RateScale(double hostRate)
        : hostRate(withinRange(hostRate)), ratio(static_cast<float>(this->hostRate / kDesignRate)),
          inverse(1.0 / (this->hostRate / kDesignRate)) {}

    // The rate within the range above.
    double rate() const { return hostRate; }
    bool atDesignRate() const { return hostRate == kDesignRate; }
    // Host samples per design sample: 1 at 44,100 Hz, 2 at 88,200 Hz.
    float stretch() const { return ratio; }

    // A length of `designSamples` samples at the design rate, in samples at the host rate.
    float samples(float designSamples) const { return designSamples * ratio; }
    // The divisor that turns a value into a step per sample, for a path that divides a
    // value by `designDivisor` at the design rate.
    float divisor(float designDivisor) const { return designDivisor * ratio; }
    // A frequency of `designCycles` cycles per design sample, in cycles per host sample.
    float cycles(float designCycles) const {
        return atDesignRate() ? designCycles : static_cast<float>(designCycles * inverse);
    }
    // The coefficient of a one-pole decay, y = x (1 - k) + y k, that falls as far in one host
    // sample's time as `k` does in one design sample: k raised to 1 / stretch. Its sign stays
    // (a negative coefficient alternates), and 0, 1 and values that are not numbers pass.
    float decay(float k) const {
        if (atDesignRate() || !(k != 0.0f)) {
            return k;
        }
        const double magnitude = std::pow(std::fabs(static_cast<double>(k)), inverse);
        return static_cast<float>(k < 0.0f ? -magnitude : magnitude);
    }

    friend bool operator==(const RateScale& a, const RateScale& b) {
        return a.hostRate == b.hostRate;
    }

private:
    static double withinRange(double rate) {
        if (!(rate == rate)) {
            return kDesignRate;
        }
        return rate < kLowestRate ? kLowestRate : rate > kHighestRate ? kHighestRate : rate;
    }

    double hostRate = kDesignRate;
    float ratio = 1.0f;
    double inverse = 1.0;
};

} // namespace effect
