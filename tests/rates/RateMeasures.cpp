/*
 * Builds mono test signals at a given rate and measures interleaved stereo output, where channel c
 * of frame i sits at index 2*i + c. The signals are a pulse, a tone burst, plain and stepped
 * sines, a dense set of tones, and noise with a square-wave stretch. The measures are onset delay,
 * spectral peak, ringing frequency, a one-millisecond dB envelope with its period and halfway
 * time, overall level, and range and finiteness. Every time-to-sample conversion goes through
 * samplesIn, so the signal generators and the measures round positions the same way at every rate.
 * envelopeDb produces the blocks that envelopePeriod and halfwayTime read, indexed in
 * milliseconds.
 */
#include "tests/rates/RateMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

#include "tests/sounds/SoundMeasures.h"

namespace rates {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t samplesIn(double rate, double seconds) {
    // Rounds to the nearest sample: 44100 Hz times 0.0105 s is 463.05, which gives 463.
    return static_cast<std::size_t>(std::lround(rate * seconds));
}

double toDb(double power) {
    // The floor of 1e-30 turns silence into -300 dB instead of the log of zero.
    return 10.0 * std::log10(std::max(power, 1e-30));
}

// The largest of three neighbouring values y0 < y1 > y2 lies this far from the middle one,
// between -0.5 and 0.5, on the parabola through them.
double vertexOffset(double y0, double y1, double y2) {
    // curve is negative only when the middle value is a peak; otherwise no offset is applied. For
    // example, values 1, 3, 2 give curve -3 and an offset of 0.5 * -1 / -3 = 0.167, toward the
    // larger neighbour.
    const double curve = y0 - 2.0 * y1 + y2;
    return curve < 0.0 ? 0.5 * (y0 - y2) / curve : 0.0;
}

// A small deterministic noise source: the same sequence at every rate and every run.
class Noise {
public:
    float next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 53 bits of the state, scaled into [-1, 1).
        return static_cast<float>(static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0);
    }

private:
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
};

} // namespace

std::vector<float> pulse(double rate, double seconds, double at, double width, float level) {
    std::vector<float> out(samplesIn(rate, seconds), 0.0f);
    const std::size_t first = pulseStart(rate, at);
    // The pulse lasts at least one sample even when width rounds to nothing. At 48 kHz with at =
    // 0.1 and width 0, first is 4800 and end is 4801.
    const std::size_t end = std::max(first + 1, samplesIn(rate, at + width));
    for (std::size_t i = first; i < end && i < out.size(); ++i) {
        out[i] = level;
    }
    return out;
}

std::size_t pulseStart(double rate, double at) {
    // Uses the same rounding as pulse, so a caller gets exactly the pulse's first sample.
    return samplesIn(rate, at);
}

std::vector<float> toneBurst(double rate, double seconds, double at, double length, double hz,
                             float level) {
    std::vector<float> out(samplesIn(rate, seconds), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate - at;
        if (t >= 0.0 && t < length) {
            // A raised-cosine envelope over length, zero at both ends of the burst; samples
            // outside the burst stay 0.
            const double envelope = 0.5 - 0.5 * std::cos(kTwoPi * t / length);
            out[i] = static_cast<float>(level * envelope * std::sin(kTwoPi * hz * t));
        }
    }
    return out;
}

std::vector<float> sine(double rate, double seconds, double hz, float level) {
    // Putting the step at the very end keeps every sample at the loud level.
    return steppedSine(rate, seconds, hz, level, level, seconds);
}

std::vector<float> steppedSine(double rate, double seconds, double hz, float loud, float quiet,
                               double at) {
    std::vector<float> out(samplesIn(rate, seconds));
    const std::size_t step = samplesIn(rate, at);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double s = std::sin(kTwoPi * hz * static_cast<double>(i) / rate);
        // The sine's phase runs on unbroken across the step; only its amplitude changes, from loud
        // to quiet at sample round(rate * at).
        out[i] = static_cast<float>((i < step ? loud : quiet) * s);
    }
    return out;
}

std::vector<float> tones(double rate, double seconds, double highest) {
    // Many sines, a few per third of an octave from 110 Hz to 15.1 kHz: an echo that comes back
    // a fraction of a sample earlier at one rate than at another meets each sine at another
    // phase, and with a few sines alone that moves the level by a decibel; over many, what
    // one sine gains another loses.
    constexpr int kCount = 160;
    Noise phases;
    std::vector<std::pair<double, double>> present; // frequency, phase
    for (int k = 0; k < kCount; ++k) {
        // Each of the 160 slots on a log scale gets a random position within it and a random
        // phase. The noise is drawn for every slot, even those above highest, so the sines kept at
        // a low rate have the same frequencies and phases as at a high one.
        const double hz = 110.0 * std::pow(15110.0 / 110.0, (k + 0.5 * (phases.next() + 1.0)) /
                                                                static_cast<double>(kCount));
        // The phase lies in [-pi, pi).
        const double phase = std::numbers::pi * phases.next();
        if (hz < highest) {
            present.emplace_back(hz, phase);
        }
    }
    // As loud in all as twelve sines at 0.06 each.
    const double each = 0.06 * std::sqrt(12.0 / kCount);
    // Each sine as a phasor turned by its step at every sample (a sine call per sine and
    // sample would take most of the test's time), started afresh from the exact phase every
    // second so that rounding cannot build up.
    std::vector<std::complex<double>> phasors(present.size());
    std::vector<std::complex<double>> steps(present.size());
    for (std::size_t k = 0; k < present.size(); ++k) {
        // One sample's turn of each sine, applied by multiplying the phasor.
        steps[k] = std::polar(1.0, kTwoPi * present[k].first / rate);
    }
    std::vector<float> out(samplesIn(rate, seconds));
    // A 5 ms raised-cosine fade-in.
    const double fade = 0.005 * rate;
    const auto second = static_cast<std::size_t>(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double s = 0.0;
        for (std::size_t k = 0; k < present.size(); ++k) {
            if (i % second == 0) {
                // The imaginary part of this phasor is sin(2 pi f t + phase), set exactly at every
                // whole second.
                phasors[k] = std::polar(1.0, kTwoPi * present[k].first * t + present[k].second);
            }
            s += phasors[k].imag();
            phasors[k] *= steps[k];
        }
        const double gain =
            static_cast<double>(i) < fade
                ? 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade)
                : 1.0;
        out[i] = static_cast<float>(each * gain * s);
    }
    return out;
}

std::vector<float> hostileInput(double rate, double seconds) {
    std::vector<float> out(samplesIn(rate, seconds));
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        if (t >= seconds / 3.0 && t < seconds / 2.0) {
            // Between a third and half of the length, a full-scale 100 Hz square wave replaces the
            // noise, positive in the first half of each period.
            out[i] = std::fmod(t * 100.0, 1.0) < 0.5 ? 1.0f : -1.0f;
        } else {
            out[i] = noise.next();
        }
    }
    return out;
}

double onsetAfter(const Stereo& out, int channel, double rate, std::size_t from) {
    const std::size_t frames = out.size() / 2;
    const auto c = static_cast<std::size_t>(channel);
    float largest = 0.0f;
    for (std::size_t i = from; i < frames; ++i) {
        largest = std::max(largest, std::fabs(out[2 * i + c]));
    }
    // Output peaking below 1e-4 counts as silence and gives -1.
    if (!(largest >= 1e-4f)) {
        return -1.0;
    }
    for (std::size_t i = from; i < frames; ++i) {
        if (std::fabs(out[2 * i + c]) >= 0.5f * largest) {
            // Returns the delay, in seconds after from, of the first sample reaching half the
            // largest magnitude.
            return static_cast<double>(i - from) / rate;
        }
    }
    return -1.0;
}

Peak spectralPeak(const Stereo& out, int channel, double rate, std::size_t from, double low,
                  double high) {
    const std::size_t frames = out.size() / 2;
    const std::size_t length = frames > from ? frames - from : 0;
    // Bins of 2 Hz at most: the interpolation between them is then far finer than 1 %.
    std::size_t size = 1;
    // The size is a power of two at least as long as the signal and at least half the rate, so
    // bins are 2 Hz or narrower. For example, 30000 samples at 48 kHz give 32768 bins of about
    // 1.46 Hz, with the rest zero-padded.
    while (size < length || static_cast<double>(size) < rate / 2.0) {
        size <<= 1;
    }
    std::vector<std::complex<double>> bins(size);
    for (std::size_t i = 0; i < length; ++i) {
        bins[i] = out[2 * (from + i) + static_cast<std::size_t>(channel)];
    }
    sounds::fft(bins);
    const double binHz = rate / static_cast<double>(size);
    // Bin 0, which holds the constant part of the signal, is never searched, and the search stops
    // below the Nyquist bin.
    const auto lowBin = static_cast<std::size_t>(std::max(1.0, std::round(low / binHz)));
    const auto highBin = std::min(size / 2 - 1, static_cast<std::size_t>(high / binHz));
    auto levelAt = [&](std::size_t k) { return toDb(std::norm(bins[k])); };
    std::size_t best = lowBin;
    for (std::size_t k = lowBin; k <= highBin; ++k) {
        if (levelAt(k) > levelAt(best)) {
            best = k;
        }
    }
    Peak peak;
    double offset = 0.0;
    // The peak is refined in dB only when both neighbours lie within the searched range.
    if (best > lowBin && best < highBin) {
        offset = vertexOffset(levelAt(best - 1), levelAt(best), levelAt(best + 1));
    }
    peak.hz = (static_cast<double>(best) + offset) * binHz;
    // aboveLowDb is the peak's level relative to the level at the low edge of the range.
    peak.aboveLowDb = levelAt(best) - levelAt(lowBin);
    return peak;
}

double ringingHz(const Stereo& out, int channel, double rate, std::size_t from) {
    const std::size_t frames = out.size() / 2;
    auto at = [&](std::size_t i) {
        return static_cast<double>(out[2 * i + static_cast<std::size_t>(channel)]);
    };
    double largest = 0.0;
    std::size_t largestAt = from;
    // The largest magnitude marks the main response, and the ringing is looked for only after it.
    for (std::size_t i = from; i < frames; ++i) {
        if (std::fabs(at(i)) > largest) {
            largest = std::fabs(at(i));
            largestAt = i;
        }
    }
    // The crossings, each between two samples of opposite sign, placed by interpolation, and
    // the largest magnitude of the half cycle before each.
    double first = -1.0;
    double last = -1.0;
    int counted = 0;
    double halfCycle = 0.0;
    for (std::size_t i = largestAt + 1; i < frames; ++i) {
        const double a = at(i - 1);
        const double b = at(i);
        halfCycle = std::max(halfCycle, std::fabs(a));
        if ((a < 0.0) == (b < 0.0) || a == 0.0) {
            continue;
        }
        // Linear interpolation: a = 0.3 and b = -0.1 place the crossing 0.75 of the way to the
        // next sample.
        const double crossing = static_cast<double>(i - 1) + a / (a - b);
        // Only half cycles between 1e-7 and 0.1 of the largest magnitude count. This drops the
        // main response and anything down at the noise floor.
        const bool inTail = halfCycle <= 0.1 * largest && halfCycle >= 1e-7 * largest;
        halfCycle = 0.0;
        if (!inTail) {
            continue;
        }
        if (first < 0.0) {
            first = crossing;
        }
        last = crossing;
        ++counted;
    }
    if (counted < 3 || last <= first) {
        return 0.0;
    }
    // Successive crossings are half a cycle apart: 5 counted crossings spanning 0.002 s give 2
    // cycles in 0.002 s, or 1000 Hz. With fewer than 3 crossings the result is 0.
    return static_cast<double>(counted - 1) / 2.0 / ((last - first) / rate);
}

std::vector<double> envelopeDb(const Stereo& out, int channel, double rate, double from) {
    const std::size_t frames = out.size() / 2;
    std::vector<double> envelope;
    // Block k covers millisecond k of the output, and the first block is the one at round(from *
    // 1000). Each block's bounds are rounded separately, so at 44.1 kHz blocks hold 44 or 45
    // samples.
    for (std::size_t k = static_cast<std::size_t>(std::lround(from * 1000.0));; ++k) {
        const std::size_t first = samplesIn(rate, static_cast<double>(k) / 1000.0);
        const std::size_t end = samplesIn(rate, static_cast<double>(k + 1) / 1000.0);
        if (end > frames || end <= first) {
            break;
        }
        double sum = 0.0;
        for (std::size_t i = first; i < end; ++i) {
            const double s = out[2 * i + static_cast<std::size_t>(channel)];
            sum += s * s;
        }
        // The mean square of the block, so blocks of different lengths compare fairly.
        envelope.push_back(toDb(sum / static_cast<double>(end - first)));
    }
    return envelope;
}

double envelopePeriod(const std::vector<double>& envelope) {
    const std::size_t n = envelope.size();
    if (n < 8) {
        return -1.0;
    }
    double mean = 0.0;
    for (double e : envelope) {
        mean += e;
    }
    mean /= static_cast<double>(n);
    // Normalised by the overlap, so that a longer lag is not the smaller for it.
    auto correlation = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i + lag < n; ++i) {
            sum += (envelope[i] - mean) * (envelope[i + lag] - mean);
        }
        // The sum is divided by the n - lag terms it has.
        return sum / static_cast<double>(n - lag);
    };
    const std::size_t longest = n / 2;
    // Two lags beyond longest are worked out, so r[lag + 1] and r[best + 1] exist at the edge of
    // the search.
    std::vector<double> r(longest + 2);
    for (std::size_t lag = 0; lag < r.size(); ++lag) {
        r[lag] = correlation(lag);
    }
    // The first peak past the first dip below 0.
    std::size_t lag = 1;
    // Skips the positive lobe around lag 0, so the first lag counted as a peak is a repeat rather
    // than lag 0's own shoulder.
    while (lag < longest && r[lag] > 0.0) {
        ++lag;
    }
    std::size_t first = 0;
    for (; lag < longest; ++lag) {
        if (r[lag] > 0.3 * r[0] && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            first = lag;
            break;
        }
    }
    if (first == 0) {
        return -1.0;
    }
    // The peak near the largest multiple of it within the lags worked out.
    const std::size_t multiple = std::max<std::size_t>(1, longest / first);
    // For example, 200 blocks give longest 100; a first peak at 23 gives multiple 4, and the
    // search runs 87..97. Dividing by 4 shrinks the error of the first estimate fourfold.
    const std::size_t centre = multiple * first;
    const std::size_t reach = first / 4;
    std::size_t best = centre;
    for (std::size_t l = centre > reach ? centre - reach : 1;
         l <= std::min(centre + reach, longest); ++l) {
        if (r[l] > r[best]) {
            best = l;
        }
    }
    const double offset = vertexOffset(r[best - 1], r[best], r[best + 1]);
    // Blocks are one millisecond apart, so the lag divided by 1000 is the period in seconds.
    return (static_cast<double>(best) + offset) / static_cast<double>(multiple) / 1000.0;
}

double halfwayTime(const std::vector<double>& envelope, double from) {
    const auto start = static_cast<std::size_t>(std::lround(from * 1000.0));
    // Here from is a time in seconds, used as an envelope index through its milliseconds, and at
    // least 11 blocks must follow it.
    if (start + 10 >= envelope.size()) {
        return -1.0;
    }
    const std::size_t tail = envelope.size() / 10;
    double final = 0.0;
    for (std::size_t i = envelope.size() - tail; i < envelope.size(); ++i) {
        final += envelope[i];
    }
    final /= static_cast<double>(tail);
    // The target lies midway in dB between the level at from and the mean of the last tenth. For
    // example, 0 dB and -60 dB give -30 dB; blocks at -25 dB and then -35 dB reach it 0.5 of a
    // block into the step.
    const double target = 0.5 * (envelope[start] + final);
    // The direction of the change is taken from the two levels, so both decays and rises are
    // timed.
    const bool falling = final < envelope[start];
    for (std::size_t i = start + 1; i < envelope.size(); ++i) {
        const bool reached = falling ? envelope[i] <= target : envelope[i] >= target;
        if (reached) {
            const double fraction = (target - envelope[i - 1]) / (envelope[i] - envelope[i - 1]);
            return (static_cast<double>(i - 1 - start) + fraction) / 1000.0;
        }
    }
    return -1.0;
}

double levelDb(const Stereo& out, double rate, double from) {
    // Starts at the first frame at from and sums both channels together.
    const std::size_t first = 2 * samplesIn(rate, from);
    double sum = 0.0;
    for (std::size_t i = first; i < out.size(); ++i) {
        sum += static_cast<double>(out[i]) * out[i];
    }
    return out.size() > first ? toDb(sum / static_cast<double>(out.size() - first)) : -300.0;
}

Extent extentOf(const Stereo& out, std::size_t from, std::size_t to) {
    Extent extent;
    // Frames from..to are read, and to is cut back to the frames present.
    const std::size_t end = 2 * std::min(out.size() / 2, to);
    for (std::size_t i = 2 * from; i < end; ++i) {
        // Non-finite samples clear finite and are left out of largest, so largest covers the
        // finite samples only.
        if (!std::isfinite(out[i])) {
            extent.finite = false;
        } else {
            extent.largest = std::max(extent.largest, static_cast<double>(std::fabs(out[i])));
        }
    }
    return extent;
}

} // namespace rates
