/*
 * Measures a render's peak and RMS level over all samples and, for each channel, a third-octave
 * spectrogram of Hann-windowed kFrame-sample frames passed through the in-place radix-2 fft;
 * spectralDistance compares two such spectrograms. measure gets the band edges from bandEdges. A
 * non-finite sample clears the finite flag, is left out of peak and RMS, and counts as zero in the
 * spectrum.
 */
#include "tests/sounds/SoundMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace sounds {

namespace {

// Bin frequencies assume 44.1 kHz input, so with kFrame 4096 a bin is about 10.8 Hz wide.
constexpr double kRate = 44100.0;

// Zero power and levels below kFloorDb both read kFloorDb, so silent bands stay finite when
// differenced.
double toDb(double power) {
    return power > 0.0 ? std::max(kFloorDb, 10.0 * std::log10(power)) : kFloorDb;
}

// The band edges: third octaves from 50 Hz up to 16 kHz.
std::vector<double> bandEdges() {
    std::vector<double> edges;
    // Starting a sixth of an octave below 50 Hz centres the first band on 50 Hz, and each edge is
    // a third octave above the last; n edges bound n-1 bands.
    for (double f = 50.0 / std::pow(2.0, 1.0 / 6.0); f < 16000.0; f *= std::pow(2.0, 1.0 / 3.0)) {
        edges.push_back(f);
    }
    return edges;
}

} // namespace

void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // Bit-reversal permutation: j tracks i reversed by carrying from the top bit, and swapping
    // only when i < j swaps each pair once (n = 8: i = 1 pairs with j = 4).
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    // Butterflies over doubling lengths with twiddles e^(-2πik/length): the forward transform,
    // unscaled.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = x[start + k];
                const std::complex<double> v = x[start + k + length / 2] * w;
                x[start + k] = u + v;
                x[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

Measures measure(const std::vector<float>& interleaved, int channels) {
    Measures m;
    double peak = 0.0;
    double sum = 0.0;
    for (float s : interleaved) {
        if (!std::isfinite(s)) {
            m.finite = false;
            continue;
        }
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
        sum += static_cast<double>(s) * s;
    }
    // -300 dB stands for a zero peak.
    m.peakDb = peak > 0.0 ? 20.0 * std::log10(peak) : -300.0;
    const double meanSquare =
        interleaved.empty() ? 0.0 : sum / static_cast<double>(interleaved.size());
    m.rmsDb = meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) : -300.0;

    const std::vector<double> edges = bandEdges();
    const auto c = static_cast<std::size_t>(channels);
    // A trailing part shorter than kFrame frames goes into no frame, so a render under kFrame
    // frames has no band levels.
    const std::size_t frames = interleaved.size() / c;
    std::vector<double> window(kFrame);
    double windowPower = 0.0;
    for (std::size_t i = 0; i < kFrame; ++i) {
        // The periodic Hann window; windowPower, its sum of squares, normalises band power.
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kFrame);
        windowPower += window[i] * window[i];
    }
    std::vector<std::complex<double>> bins(kFrame);
    m.bands.resize(c);
    for (std::size_t channel = 0; channel < c; ++channel) {
        for (std::size_t start = 0; start + kFrame <= frames; start += kFrame) {
            for (std::size_t i = 0; i < kFrame; ++i) {
                const float s = interleaved[(start + i) * c + channel];
                bins[i] = std::isfinite(s) ? s * window[i] : 0.0;
            }
            fft(bins);
            std::vector<double> levels;
            for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
                double power = 0.0;
                // The DC bin and bins from kFrame/2 up are skipped; each bin counts in the band
                // whose half-open [low, high) range holds its frequency.
                for (std::size_t k = 1; k < kFrame / 2; ++k) {
                    const double f = static_cast<double>(k) * kRate / kFrame;
                    if (f >= edges[b] && f < edges[b + 1]) {
                        power += std::norm(bins[k]);
                    }
                }
                // A full-scale sine in a band reads about 0 dB.
                levels.push_back(toDb(2.0 * power / (windowPower * kFrame / 2.0)));
            }
            m.bands[channel].push_back(std::move(levels));
        }
    }
    return m;
}

double spectralDistance(const Measures& a, const Measures& b) {
    const std::size_t channels = std::max(a.bands.size(), b.bands.size());
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t channel = 0; channel < channels; ++channel) {
        // The side with fewer channels repeats its last one, so a mono render is compared with
        // each stereo channel.
        const auto& x = a.bands[std::min(channel, a.bands.size() - 1)];
        const auto& y = b.bands[std::min(channel, b.bands.size() - 1)];
        // Frames past the shorter render are skipped, and count only counts the compared values.
        for (std::size_t frame = 0; frame < std::min(x.size(), y.size()); ++frame) {
            for (std::size_t band = 0; band < x[frame].size(); ++band) {
                const double d = x[frame][band] - y[frame][band];
                sum += d * d;
                ++count;
            }
        }
    }
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

} // namespace sounds
