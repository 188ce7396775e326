// What the factory sounds' tests measure of a render: its level and a coarse spectrogram, and
// how far apart two renders' spectrograms are.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace sounds {

struct Measures {
    bool finite = true;
    // Over every channel: the largest magnitude and the root mean square, in dB full scale.
    double peakDb = -300.0;
    double rmsDb = -300.0;
    // Per channel and frame of kFrame samples, the level in dB of each third-octave band from
    // 50 Hz to 16 kHz, floored at kFloorDb: [channel][frame][band].
    std::vector<std::vector<std::vector<double>>> bands;
};

inline constexpr std::size_t kFrame = 4096;
inline constexpr double kFloorDb = -90.0;

// interleaved samples at 44.1 kHz.
Measures measure(const std::vector<float>& interleaved, int channels);

// The root mean square difference, in dB, of two renders' band levels over every channel,
// frame and band: 0 for the same sound, about 3 for one that a listener just tells apart on
// some notes, tens for sounds of another character. Mono against stereo compares the one
// channel with each. Renders of different lengths compare over the shorter.
double spectralDistance(const Measures& a, const Measures& b);

// The discrete Fourier transform in place, radix 2; the size is a power of two.
void fft(std::vector<std::complex<double>>& x);

} // namespace sounds
