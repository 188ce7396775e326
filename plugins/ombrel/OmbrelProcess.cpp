// Ombrel's signal path. Every value is a 32-bit float except the resonators' cosine and
// square root, which run in double precision on a double argument, and the input gain, a
// double product narrowed when it is stored. The state lives in locals for the length of a
// block and goes back into the object at its end. The limits of OmbrelEffect.h keep every
// value that is carried over finite, whatever the settings and the input.
#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "framework/effect/core/SinglePathProcessing.h"
#include "framework/effect/dsp/DelayLine.h"
#include "framework/effect/dsp/ProcessBlock.h"
#include "framework/effect/dsp/SignalLimit.h"
#include "framework/effect/dsp/WideVectors.h"
#include "plugins/ombrel/OmbrelEffect.h"

namespace plugins {

using namespace effect;

namespace {

#if QMT_WASM_SIMD
// The x86 form below in WebAssembly: pmax and pmin on one lane, which the engines compile to
// maxps and minps. Their scalar min and max would branch on the comparison (they must give
// NaN for either operand and order the zeros).
float unitLimitedLane(float x) {
    const v128_t limited = wasm_f32x4_pmin(
        wasm_f32x4_pmax(wasm_f32x4_splat(x), wasm_f32x4_splat(-1.0f)), wasm_f32x4_splat(1.0f));
    return wasm_f32x4_extract_lane(limited, 0);
}
#endif

// x above 1 becomes 1, below -1 becomes -1; NaN stays. Most shaped samples lie beyond 1 on
// one side or the other, in an order no branch predictor can follow, so on x86 this is a
// minimum and a maximum instruction (each passes its second operand through when unordered).
float limitToUnit(float x) {
#if defined(__SSE__) || defined(_M_X64)
    const __m128 limited =
        _mm_min_ss(_mm_set_ss(1.0f), _mm_max_ss(_mm_set_ss(-1.0f), _mm_set_ss(x)));
    return _mm_cvtss_f32(limited);
#elif QMT_WASM_SIMD
    return unitLimitedLane(x);
#else
    if (x > 1.0f) {
        return 1.0f;
    }
    return x < -1.0f ? -1.0f : x;
#endif
}

// Also a frequency that is not a number becomes 0.
float limitFrequency(float c) {
    if (c > 1.0f) {
        return 1.0f;
    }
    if (!(c >= 0.0f)) {
        return 0.0f;
    }
    return c;
}

// The square root of a value that is 0 or above (or -0), as the processor's instruction
// gives it: without the library call that the compiler keeps beside it for negative values,
// to set errno.
double squareRoot(double value) {
#if QMT_SSE2
    const __m128d v = _mm_set_sd(value);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
#else
    return std::sqrt(value);
#endif
}

// Whether a resonator's coefficients must be worked out again for a frequency c and a radius
// r: unless both are bit for bit the ones they were last worked out for.
bool coefficientsChange(const OmbrelEffect::Coefficients& cache, float c, float r) {
    return std::bit_cast<std::uint32_t>(c) != cache.frequencyBits ||
           std::bit_cast<std::uint32_t>(r) != cache.radiusBits;
}

// The cosine of a frequency c in cycles per sample, as the coefficients use it.
float cosineOf(float c) {
    return static_cast<float>(std::cos(c * 6.28318530718));
}

// The coefficients for a frequency c (cycles per sample) and a radius r, into the cache, from
// the cosine cs of c.
void workOutCoefficients(OmbrelEffect::Coefficients& cache, float c, float r, float cs) {
    cache.frequencyBits = std::bit_cast<std::uint32_t>(c);
    cache.radiusBits = std::bit_cast<std::uint32_t>(r);
    cache.b1 = 2.0f * r * cs;
    // The square root's argument, (r + 1)^2 - 4 r cs^2, is never below 0 for a radius
    // from -1 to 1 but may round to just below it: its root is then 0.
    float square = r * (r - 4.0f * cs * cs + 2.0f) + 1.0f;
    square = 0.0f > square ? 0.0f : square;
    cache.g = static_cast<float>((1.0f - r) * squareRoot(static_cast<double>(square)));
    cache.b2 = -r * r;
}

// The sweep's rate within -1 to 1, so that the position moves at most a thousandth per
// sample; one that is not a number stays so. A minimum and a maximum: no branch to predict.
float rateWithinRange(float rate) {
#if QMT_SSE2
    const __m128 limited =
        _mm_min_ss(_mm_set_ss(1.0f), _mm_max_ss(_mm_set_ss(-1.0f), _mm_set_ss(rate)));
    return _mm_cvtss_f32(limited);
#elif QMT_WASM_SIMD
    return unitLimitedLane(rate);
#else
    if (rate > 1.0f) {
        return 1.0f;
    }
    return rate < -1.0f ? -1.0f : rate;
#endif
}

} // namespace

template <bool replacing, bool designRate>
void OmbrelEffect::run(const float* input, float* left, float* right, std::int32_t sampleFrames) {
    // Each chunk runs in three passes. The first reads the live values of each sample, moves
    // the sweep and places both resonators' frequencies; the second works out their
    // coefficients where a frequency or the radius changed: first the cosines, a loop of
    // library calls with little else to keep across them, then the rest, a loop without
    // calls where one sample's square roots overlap the next one's; the third runs the
    // shaper, the delay and the resonators, whose recursion then has no library call in
    // between to spill its registers around.
    constexpr std::int32_t kChunk = 64;
    // What the third pass needs of a resonator's coefficients. No initialisers: the plan is
    // written before it is read, and filling it at every call costs as much as a limit.
    struct Resonator {
        float g;
        float b1;
        float b2;
    };
    struct Sample {
        float cLeft;
        float cRight;
        float radius;
        // Whether each resonator's coefficients change at this sample, and its cosine then.
        bool newLeft;
        bool newRight;
        float cosLeft;
        float cosRight;
        Resonator left;
        Resonator right;
        float drive;
        float delay;
        float feedback;
    };
    Sample plan[kChunk];

    float position = state.sweepPosition;
    bool rising = state.sweepRising;
    DelayLine line(state.delayLine, state.writePosition);
    float left1 = state.leftHistory[0], left2 = state.leftHistory[1];
    float right1 = state.rightHistory[0], right2 = state.rightHistory[1];
    Coefficients leftCache = leftCoefficients;
    Coefficients rightCache = rightCoefficients;
    const float divisor = sweepDivisor;
    const float length = delayLength;
    [[maybe_unused]] const float cycles = cyclesPerDesignCycle;
    [[maybe_unused]] std::uint32_t lastRadiusBits = radiusBits;
    [[maybe_unused]] float lastRadius = hostRadius;

    for (std::int32_t start = 0; start < sampleFrames; start += kChunk) {
        const std::int32_t count = sampleFrames - start < kChunk ? sampleFrames - start : kChunk;

        for (std::int32_t i = 0; i < count; ++i) {
            // The bounce test comes before the step, so the position may overshoot by one
            // step.
            if (position > 1.0f) {
                position = 1.0f;
                rising = false;
            } else if (!(position >= 0.0f)) {
                // Also a position that a rate that is not a number made one.
                position = 0.0f;
                rising = true;
            }
            const float step = rateWithinRange(liveValue(sweepRate)) / divisor;
            if (rising) {
                position += step;
            } else {
                position -= step;
            }

            Sample& sample = plan[i];
            const float half = liveValue(filterFreq) / 2.0f;
            const float depth = liveValue(sweepDepth);
            sample.cLeft = limitFrequency(half - depth * position);
            sample.cRight = limitFrequency(half - (1.0f - position) * depth);
            float r = liveValue(filterRes);
            if (r > kRadiusLimit) {
                r = kRadiusLimit;
            } else if (!(r >= -kRadiusLimit)) {
                // Not a number counts as 0.
                r = r != r ? 0.0f : -kRadiusLimit;
            }
            if constexpr (!designRate) {
                // The same frequencies in Hz, up to the host's highest, and the same decay
                // in time; the radius's power is worked out again only when it changes.
                sample.cLeft = std::min(sample.cLeft * cycles, 0.5f);
                sample.cRight = std::min(sample.cRight * cycles, 0.5f);
                if (std::bit_cast<std::uint32_t>(r) != lastRadiusBits) [[unlikely]] {
                    lastRadiusBits = std::bit_cast<std::uint32_t>(r);
                    lastRadius = rateScale().decay(r);
                }
                r = lastRadius;
            }
            sample.radius = r;
            sample.drive = liveValue(distDepth);
            sample.delay = delayLengthTerm(liveValue(delayTime)) * length;
            sample.feedback = liveValue(delayFeedback);
        }

        // What the caches will hold before each sample: the last frequency and radius whose
        // coefficients were worked out.
        Coefficients leftKey = leftCache;
        Coefficients rightKey = rightCache;
        for (std::int32_t i = 0; i < count; ++i) {
            Sample& sample = plan[i];
            sample.newLeft = coefficientsChange(leftKey, sample.cLeft, sample.radius);
            if (sample.newLeft) {
                sample.cosLeft = cosineOf(sample.cLeft);
                leftKey.frequencyBits = std::bit_cast<std::uint32_t>(sample.cLeft);
                leftKey.radiusBits = std::bit_cast<std::uint32_t>(sample.radius);
            }
            sample.newRight = coefficientsChange(rightKey, sample.cRight, sample.radius);
            if (sample.newRight) {
                sample.cosRight = cosineOf(sample.cRight);
                rightKey.frequencyBits = std::bit_cast<std::uint32_t>(sample.cRight);
                rightKey.radiusBits = std::bit_cast<std::uint32_t>(sample.radius);
            }
        }
        for (std::int32_t i = 0; i < count; ++i) {
            Sample& sample = plan[i];
            if (sample.newLeft) {
                workOutCoefficients(leftCache, sample.cLeft, sample.radius, sample.cosLeft);
            }
            sample.left = {leftCache.g, leftCache.b1, leftCache.b2};
            if (sample.newRight) {
                workOutCoefficients(rightCache, sample.cRight, sample.radius, sample.cosRight);
            }
            sample.right = {rightCache.g, rightCache.b1, rightCache.b2};
        }

        for (std::int32_t i = 0; i < count; ++i) {
            const Sample& sample = plan[i];
            float x = input[start + i];

            if (sample.drive > 0.0f) {
                const float k = 20.0f * sample.drive;
                // The integer magnitude: 0 for every input strictly between -1 and 1.
                const float n = std::fabs(x) < 1.0f ? 0.0f : std::fabs(std::trunc(x));
                x = ((n + k) * x) / (n * (k - 1.0f) + x * x + 1.0f);
                x = limitToUnit(x);
            }

            // The input goes into the line first and the read follows, so with no delay the
            // input passes through; the delayed value is then fed back onto the input.
            const float read = line.behind(sample.delay);
            line.write(x);
            const float delayed = line.read(read);
            line.write(line.written() + delayed * sample.feedback);
            line.advance();

            const Resonator& lc = sample.left;
            const float yLeft = lc.g * delayed + lc.b1 * left1 + lc.b2 * left2;
            left2 = left1;
            left1 = yLeft;
            const Resonator& rc = sample.right;
            const float yRight = rc.g * delayed + rc.b1 * right1 + rc.b2 * right2;
            right2 = right1;
            right1 = yRight;

            emit<replacing>(left[start + i], 2.0f * yLeft);
            emit<replacing>(right[start + i], 2.0f * yRight);
        }

        // A resonator that settings changing faster than it rings have pumped up goes back
        // within its limit; in 64 samples it cannot grow from there to infinity.
        left1 = withinLimit(left1, kResonatorLimit);
        left2 = withinLimit(left2, kResonatorLimit);
        right1 = withinLimit(right1, kResonatorLimit);
        right2 = withinLimit(right2, kResonatorLimit);
    }

    state.sweepPosition = position;
    state.sweepRising = rising;
    state.writePosition = line.writePosition();
    state.leftHistory = {left1, left2};
    state.rightHistory = {right1, right2};
    leftCoefficients = leftCache;
    rightCoefficients = rightCache;
    if constexpr (!designRate) {
        radiusBits = lastRadiusBits;
        hostRadius = lastRadius;
    }
}

} // namespace plugins

// Both processing functions, compiled here with the path above.
template class effect::SinglePathEffect<plugins::OmbrelEffect, plugins::OmbrelSignalState>;
