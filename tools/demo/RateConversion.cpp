/*
 * Resamples by windowed-sinc interpolation, with one kernel for each distinct sub-sample offset,
 * built lazily in a table of `to` entries. Each output sample n lies at input position n * from /
 * to, split into a whole part and a remainder over `to`. Its value is the sum of the inputs around
 * that position times the weights for that remainder. Inputs before the start or past the end
 * count as zero.
 */
#include "tools/demo/RateConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// An output sample lies a whole number of input samples plus a fraction r / to after the
// first, so the weights are worked out once for each r.
std::vector<float> convertRate(const std::vector<float>& samples, int from, int to) {
    // The cutoff is a fraction of the input's Nyquist frequency. Converting 48000 to 44100 gives
    // 0.95 * 0.91875 = 0.873, a halfWidth of 36.7 and a reach of 37, so each kernel has 76
    // weights.
    const double cutoff = 0.95 * std::min(1.0, static_cast<double>(to) / from);
    const double halfWidth = 32.0 / cutoff; // in input samples
    const auto reach = static_cast<std::int64_t>(std::ceil(halfWidth));
    auto weightsAt = [&](std::int64_t fraction) {
        std::vector<double> weights;
        // There is one extra tap beyond reach on the right, since the output time can lie up to
        // one sample after whole.
        for (std::int64_t j = -reach; j <= reach + 1; ++j) {
            const double d = static_cast<double>(fraction) / to - static_cast<double>(j);
            const double x = std::numbers::pi * cutoff * d;
            const double sinc = d == 0.0 ? 1.0 : std::sin(x) / x;
            const double u = std::numbers::pi * d / halfWidth;
            const double window = std::fabs(d) < halfWidth
                                      ? 0.42 + 0.5 * std::cos(u) + 0.08 * std::cos(2.0 * u)
                                      : 0.0;
            // Multiplying by cutoff keeps the kernel's sum near 1 when the band narrows for
            // downsampling.
            weights.push_back(cutoff * sinc * window);
        }
        return weights;
    };
    std::vector<std::vector<double>> table(static_cast<std::size_t>(to));
    const auto count = static_cast<std::int64_t>(samples.size());
    // The length rounds down: 1000 samples converted from 48000 to 44100 give 918.
    const std::int64_t length = count * to / from;
    std::vector<float> out(static_cast<std::size_t>(length));
    for (std::int64_t n = 0; n < length; ++n) {
        const std::int64_t whole = n * from / to;
        const std::int64_t fraction = n * from % to;
        std::vector<double>& weights = table[static_cast<std::size_t>(fraction)];
        if (weights.empty()) {
            weights = weightsAt(fraction);
        }
        double sum = 0.0;
        for (std::int64_t j = -reach; j <= reach + 1; ++j) {
            const std::int64_t k = whole + j;
            if (k >= 0 && k < count) {
                sum += samples[static_cast<std::size_t>(k)] *
                       weights[static_cast<std::size_t>(j + reach)];
            }
        }
        out[static_cast<std::size_t>(n)] = static_cast<float>(sum);
    }
    return out;
}
