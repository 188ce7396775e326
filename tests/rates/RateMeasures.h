// The test signals of the sample-rate tests and what they measure of a render. Every signal
// is the same sound at every rate (times and frequencies in seconds and hertz, never in
// samples), and every measure is read in seconds, hertz or decibels, so that a render at one
// rate compares with one at another.
#pragma once

#include <cstddef>
#include <vector>

namespace rates {

// Interleaved left and right.
using Stereo = std::vector<float>;

// ---- signals, mono

// `seconds` of silence with a pulse of `width` seconds at `level` from `at` on (at least one
// sample: a width of 0 makes a one-sample impulse, whose spectrum is flat).
std::vector<float> pulse(double rate, double seconds, double at, double width, float level);

// The first sample of that pulse.
std::size_t pulseStart(double rate, double at);

// A burst of a sine of `hz` peaking at `level` under a raised-cosine envelope of `length`
// seconds from `at` on: band-limited around `hz`.
std::vector<float> toneBurst(double rate, double seconds, double at, double length, double hz,
                             float level);

// A sine of `hz` at `level`.
std::vector<float> sine(double rate, double seconds, double hz, float level);

// A sine of `hz` at `loud` up to `at` seconds and at `quiet` after.
std::vector<float> steppedSine(double rate, double seconds, double hz, float loud, float quiet,
                               double at);

// A fixed set of 160 sines from 110 Hz up, each at its own fixed phase, those below `highest` Hz:
// a band-limited signal that is the same at every rate where `highest` is the same. It fades
// in over 5 ms.
std::vector<float> tones(double rate, double seconds, double highest);

// Uniform noise at full scale with a full-scale square wave of 100 Hz from a third to a half
// of the length, a fixed sequence at every rate.
std::vector<float> hostileInput(double rate, double seconds);

// ---- measures of one channel of a stereo render

// The time in seconds from `from` (a sample index) to the first sample at or after it whose
// magnitude reaches half the channel's largest from there on; below 0 when the channel is
// silent (under 1e-4) from there on.
double onsetAfter(const Stereo& out, int channel, double rate, std::size_t from);

// The frequency in hertz where the spectrum of the channel from `from` on peaks between `low`
// and `high`, interpolated between bins; and how far above the spectrum at `low` that peak
// stands, in dB (a low-pass filter or a resonator that rings has a peak well above the level
// it gives low frequencies).
struct Peak {
    double hz = 0.0;
    double aboveLowDb = 0.0;
};
Peak spectralPeak(const Stereo& out, int channel, double rate, std::size_t from, double low,
                  double high);

// The frequency a response from frame `from` on rings at: that of the oscillation it dies away
// with, from the zero crossings of its tail (the half cycles from a tenth down to a ten
// millionth of its largest magnitude), where only the slowest pair of poles is left. 0 where
// it does not ring.
double ringingHz(const Stereo& out, int channel, double rate, std::size_t from);

// The channel's level over frames of 1 ms, in dB, from `from` seconds on.
std::vector<double> envelopeDb(const Stereo& out, int channel, double rate, double from);

// The period in seconds of an envelope of 1 ms frames, from its autocorrelation: the first
// peak, then the peak near the largest multiple of it that fits in half the envelope, divided
// by that multiple; below 0 when the envelope repeats nowhere.
double envelopePeriod(const std::vector<double>& envelope);

// The time in seconds from `from` seconds until an envelope of 1 ms frames first comes within
// half its distance (in dB) from its value at `from` to its final value (the mean of its last
// tenth); below 0 when it never does.
double halfwayTime(const std::vector<double>& envelope, double from);

// The root mean square of both channels from `from` seconds on, in dB full scale.
double levelDb(const Stereo& out, double rate, double from);

// Whether every sample is finite, and the largest magnitude.
struct Extent {
    bool finite = true;
    double largest = 0.0;
};
Extent extentOf(const Stereo& out, std::size_t from = 0,
                std::size_t to = static_cast<std::size_t>(-1));

} // namespace rates
