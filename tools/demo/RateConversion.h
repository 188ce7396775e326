// Sample-rate conversion for the demo phrase and the tests that compare renders made at
// different rates.
#pragma once

#include <vector>

// `samples` at rate `from` as samples at rate `to` (as many as fit in the same time), by
// windowed-sinc interpolation: each output sample is the sum of the input samples around its
// time weighted by a sinc whose cutoff lies at 0.95 of the lower Nyquist frequency, under a
// Blackman window of 32 zero crossings either side (its stopband well below -70 dB).
std::vector<float> convertRate(const std::vector<float>& samples, int from, int to);
