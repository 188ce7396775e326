/*
 * Renders a drum and bass phrase into a buffer of doubles and returns it as floats scaled to a
 * fixed peak. Synthesis itself only runs at 44100 Hz; any other rate is made by converting that
 * result with convertRate. synthesisePhrase lays the bars out on a sixteenth-note grid. For each
 * hit or note it calls one of the add functions, which sum a decaying voice into the shared buffer
 * from a start sample and stop at the buffer's end. The snare and hat voices draw from one Noise
 * made fresh per call, so the output repeats exactly, but the order of those calls decides which
 * values each hit gets.
 */
#include "tools/demo/PhraseSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/demo/RateConversion.h"

namespace {

constexpr double twoPi = 6.283185307179586;

// A small deterministic noise source, so that every run makes the same phrase.
class Noise {
public:
    // Advances a 64-bit linear congruential state, wrapping on overflow, and turns its upper bits
    // into a value centred on zero.
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
};

// Equal-tempered pitch with note 69 at 440 Hz and twelve notes per octave: note 57 gives 220 Hz,
// note 33 gives 55 Hz.
double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds one drum hit starting at the given sample.
void addKick(std::vector<double>& out, std::size_t at, int rate, double level) {
    // Phase is accumulated rather than computed from t, so the falling pitch bends smoothly
    // without jumps; it starts at 140 Hz and settles toward 45 Hz.
    double phase = 0.0;
    // 0.45 s is 19845 samples at 44100; the loop also stops at the end of out, so a hit near the
    // end is cut short.
    const auto length = static_cast<std::size_t>(0.45 * rate);
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double pitch = 45.0 + 95.0 * std::exp(-t * 30.0);
        phase += twoPi * pitch / rate;
        const double body = std::sin(phase) * std::exp(-t * 7.0);
        // A linear ramp from 0.5 down to 0 over the first 3 ms gives the beater's attack.
        const double click = t < 0.003 ? (1.0 - t / 0.003) * 0.5 : 0.0;
        out[at + i] += level * (body + click);
    }
}

void addSnare(std::vector<double>& out, std::size_t at, int rate, double level, Noise& noise) {
    const auto length = static_cast<std::size_t>(0.3 * rate);
    double previous = 0.0;
    double phase = 0.0;
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = noise.next();
        const double bright = n - previous; // a first difference tilts the noise upward
        previous = n;
        phase += twoPi * 185.0 / rate;
        // The 185 Hz body fades much faster (rate 35) than the noise (rate 18).
        const double tone = std::sin(phase) * std::exp(-t * 35.0);
        out[at + i] += level * (0.55 * bright * std::exp(-t * 18.0) + 0.5 * tone);
    }
}

void addHat(std::vector<double>& out, std::size_t at, int rate, double level, double decay,
            Noise& noise) {
    // The hat lasts until its envelope exp(-t * decay) reaches exp(-5). For the closed hat at
    // decay 60 that is 5 / 60 s, or 3675 samples at 44100; for the open hat at decay 9 it is about
    // 0.56 s.
    const auto length = static_cast<std::size_t>(5.0 / decay * rate);
    double a = 0.0, b = 0.0;
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = noise.next();
        // Two differences: most energy well above 5 kHz.
        const double high = n - 2.0 * a + b;
        b = a;
        a = n;
        out[at + i] += level * 0.25 * high * std::exp(-t * decay);
    }
}

// A sawtooth bass note with a decaying low-pass, band-limited by summing harmonics.
void addBass(std::vector<double>& out, std::size_t at, std::size_t length, int rate, int note,
             double level) {
    const double hz = midiToHz(note);
    // Harmonics stop at a quarter of the rate: for note 33 (55 Hz) at 44100 that is floor(200.45)
    // = 200 sines summed for every sample.
    const int harmonics = static_cast<int>(std::floor(rate / 2.0 / hz * 0.5));
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The cutoff falls from bright to dark over the note, measured in harmonics.
        const double cutoff = 2.0 + 22.0 * std::exp(-t * 9.0);
        double s = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            // The weight is near 1 for low harmonics, 0.5 where h equals the cutoff, and falls
            // with the fourth power beyond it. The cutoff itself starts at 24 harmonics and
            // settles toward 2.
            const double weight = 1.0 / (1.0 + std::pow(h / cutoff, 4.0));
            s += weight * std::sin(twoPi * hz * h * t) / h;
        }
        const double attack = std::min(1.0, t / 0.004);
        // The release ramps the last 10 ms (441 samples at 44100) down to zero so a note ends
        // without a click, just as attack ramps up over the first 4 ms.
        const double release = std::min(1.0, static_cast<double>(length - i) / (0.01 * rate));
        out[at + i] += level * 0.55 * s * attack * release;
    }
}

constexpr int kSynthesisRate = 44100;

} // namespace

std::vector<float> synthesisePhrase(const PhraseSettings& settings) {
    if (settings.sampleRate != kSynthesisRate) {
        // Synthesis runs once at 44100 and the result is converted to the requested rate, so this
        // recursion goes only one level deep.
        PhraseSettings at44100 = settings;
        at44100.sampleRate = kSynthesisRate;
        return convertRate(synthesisePhrase(at44100), kSynthesisRate, settings.sampleRate);
    }
    const int rate = settings.sampleRate;
    // The default settings, 10 s at 44100, give 441000 samples.
    const auto total = static_cast<std::size_t>(settings.seconds * rate);
    std::vector<double> mix(total, 0.0);
    Noise noise;

    // At 120 beats per minute a beat is 0.5 s, a sixteenth 0.125 s, and a bar of 16 sixteenths 2
    // s.
    const double beat = 60.0 / settings.tempo;
    const double sixteenth = beat / 4.0;
    // Bars cover the length rounded up; the small epsilon keeps an exact fit such as 10 s / 2 s =
    // 5 from becoming 6 through rounding error.
    const auto bars = static_cast<int>(std::ceil(settings.seconds / (16.0 * sixteenth) - 1e-9));
    // Gives the sample index of a grid position: bar 1, sixteenth 4 is 20 * 0.125 * 44100 =
    // 110250.
    auto sampleAt = [&](int bar, double sixteenths) {
        return static_cast<std::size_t>(std::llround((bar * 16 + sixteenths) * sixteenth * rate));
    };

    // One bar of drums in sixteenths: kick, snare, closed hat, open hat.
    const char* kick = "x.....x...x.....";
    const char* snare = "....x.......x..x";
    const char* hat = "x.x.x.x.x.x.x.x.";
    const char* open = "..............x.";
    // The bass: a note per eighth (MIDI numbers, 0 a rest), four bars that repeat.
    const int bass[4][8] = {{33, 0, 33, 45, 0, 33, 43, 45},
                            {36, 0, 36, 48, 0, 36, 43, 41},
                            {31, 0, 31, 43, 0, 31, 38, 40},
                            {33, 0, 33, 45, 40, 43, 45, 0}};
    // A note lasts 1.75 sixteenths (9646 samples at the defaults). This is shorter than the
    // two-sixteenth spacing of the eighths, so repeated notes stay separated.
    const auto noteLength = static_cast<std::size_t>(1.75 * sixteenth * rate);

    for (int bar = 0; bar < bars; ++bar) {
        // The last bar lets the effects ring out: one hit and one note on its first beat.
        const bool last = bar == bars - 1;
        for (int step = 0; step < 16; ++step) {
            const std::size_t at = sampleAt(bar, step);
            // Hits that would start past the end are skipped, and the last bar plays only its
            // first step.
            if (at >= total || (last && step >= 1)) {
                continue;
            }
            // Steps 0, 4, 8 and 12 play the closed hat at full level; the other steps play it at
            // 0.8.
            const double accent = step % 4 == 0 ? 1.0 : 0.8;
            if (kick[step] == 'x') {
                addKick(mix, at, rate, 0.8);
            }
            if (snare[step] == 'x') {
                // The snare on step 15 is a quieter pickup at half the backbeat's level.
                addSnare(mix, at, rate, step == 15 ? 0.25 : 0.5, noise);
            }
            if (hat[step] == 'x') {
                addHat(mix, at, rate, 0.35 * accent, 60.0, noise);
            }
            if (open[step] == 'x') {
                // Step 14 plays both the closed and the open hat, and the open one draws its noise
                // after the closed one.
                addHat(mix, at, rate, 0.3, 9.0, noise);
            }
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The four-bar bass pattern cycles with bar % 4, whatever the number of bars.
            const int note = bass[bar % 4][eighth];
            const std::size_t at = sampleAt(bar, eighth * 2);
            if (note == 0 || at >= total || (last && eighth >= 1)) {
                continue;
            }
            addBass(mix, at, noteLength, rate, note, 0.5);
        }
    }

    // Scale to a peak of -3 dBFS.
    double peak = 0.0;
    for (double s : mix) {
        peak = std::max(peak, std::fabs(s));
    }
    // A silent or empty buffer has a peak of 0 and keeps a gain of 1, which avoids a division by
    // zero.
    const double gain = peak > 0.0 ? 0.7079 / peak : 1.0;
    std::vector<float> out(total);
    for (std::size_t i = 0; i < total; ++i) {
        out[i] = static_cast<float>(mix[i] * gain);
    }
    return out;
}
