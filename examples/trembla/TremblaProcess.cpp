// Trembla's signal path. The cycle's position is a double, so that the slowest rate at the
// highest sample rate still steps on (a float near 1 would round a step of a few millionths
// away); the gains and the samples are 32-bit floats. The cosine is a polynomial of the
// project's own, so every face and every platform computes the same gains.
#include <cstdint>

#include "examples/trembla/TremblaEffect.h"
#include "framework/effect/core/SinglePathProcessing.h"
#include "framework/effect/core/ValueTexts.h"
#include "framework/effect/dsp/ProcessBlock.h"
#include "framework/effect/dsp/SignalLimit.h"

namespace plugins {

using namespace effect;

namespace {

// A value a host sent, within 0 to 1; one that is not a number counts as 0. Hosts' values are
// not range-checked, and a rate far beyond 1 would step past a whole cycle in one sample.
float withinUnit(float value) {
    if (!(value >= 0.0f)) {
        return 0.0f;
    }
    return value <= 1.0f ? value : 1.0f;
}

// (1 + cos(pi x)) / 2 for x from -1 to 1: the series of the cosine up to x^14, whose error
// there stays below 5e-6, in Horner's form over x^2; kept within 0 to 1.
float raisedCosine(float x) {
    const float u = x * x;
    float c = -0.00010463810f;
    c = c * u + 0.0019295743f;
    c = c * u - 0.025806891f;
    c = c * u + 0.23533063f;
    c = c * u - 1.3352628f;
    c = c * u + 4.0587121f;
    c = c * u - 4.9348022f;
    c = c * u + 1.0f;
    const float w = 0.5f + 0.5f * c;
    if (w < 0.0f) {
        return 0.0f;
    }
    return w > 1.0f ? 1.0f : w;
}

} // namespace

float TremblaEffect::gainAt(double phase, float depth) {
    // The dip is 0 at the top of the cycle (phase 0) and 1 half a cycle on (x = 0).
    const float x = static_cast<float>(2.0 * phase - 1.0);
    return 1.0f - depth * raisedCosine(x);
}

template <bool replacing, bool designRate>
void TremblaEffect::run(const float* input, float* left, float* right, std::int32_t sampleFrames) {
    const ParameterSpec& rateSpec = description.parameters[rate];
    const float hertz = mappedNumber(rateSpec.valueText, rateSpec.range,
                                     static_cast<double>(withinUnit(liveValue(rate))));
    // Cycles per sample at the rate the path runs at: the same cycles per second at any rate.
    const double step = static_cast<double>(hertz) / rateScale().rate();
    const float amount = withinUnit(liveValue(depth));
    // Half a cycle at the spread's full value.
    const double lag = 0.5 * static_cast<double>(withinUnit(liveValue(spread)));

    double phase = state.phase;
    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        const float x = withinLimit(input[i], kInputLimit);
        double behind = phase - lag;
        if (behind < 0.0) {
            behind += 1.0;
        }
        emit<replacing>(left[i], x * gainAt(phase, amount));
        emit<replacing>(right[i], x * gainAt(behind, amount));
        phase += step;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
    }
    state.phase = phase;
}

} // namespace plugins

template class effect::SinglePathEffect<plugins::TremblaEffect, plugins::TremblaSignalState>;
