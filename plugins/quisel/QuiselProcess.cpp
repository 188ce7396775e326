// Quisel's two signal paths: the adding processing is a modulated three-tap delay over the
// line inside the object, the replacing one a plain feedback delay over the heap ring. Every
// value is a 32-bit float; the tap positions especially must be, since one unit in the last
// place there reads a neighbouring slot. The limits of QuiselEffect.h keep every value that
// is carried over finite, whatever the settings and the input.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "framework/effect/dsp/DelayLine.h"
#include "framework/effect/dsp/DenormalGuard.h"
#include "framework/effect/dsp/ProcessBlock.h"
#include "framework/effect/dsp/SignalLimit.h"
#include "framework/effect/dsp/TriangleOscillator.h"
#include "framework/effect/dsp/WideVectors.h"
#include "plugins/quisel/QuiselEffect.h"

namespace plugins {

using namespace effect;

namespace {

constexpr float kLastSlot = static_cast<float>(DelayLine::kSize - 1);

// The slot a tap position reads. A position already wrapped below 0 lies in the line unless
// the oscillator's shift moved it past the end (a negative shift near the end of the line,
// or a depth far outside 0 to 1): such a position is brought back by one line length, and
// one still outside after that is reduced modulo the line length. A position that is not a
// number reads slot 0.
std::int32_t tapSlot(float position) {
#if QMT_SSE2
    // One conversion and one comparison for the usual position: the processor's conversion
    // gives the lowest integer for one that is not a number or out of range, and -1 < position
    // < 0 gives 0, as the general form below does.
    const std::int32_t slot = _mm_cvtt_ss2si(_mm_set_ss(position));
    if (static_cast<std::uint32_t>(slot) <= static_cast<std::uint32_t>(kLastSlot)) [[likely]] {
        return slot;
    }
#else
    if (position >= 0.0f && position < kLastSlot + 1.0f) {
        return static_cast<std::int32_t>(position);
    }
#endif
    float whole = std::fabs(std::trunc(position));
    if (whole <= kLastSlot) {
        return static_cast<std::int32_t>(whole);
    }
    if (!std::isfinite(position)) {
        return 0;
    }
    const float back = position - DelayLine::kWrapLength;
    whole = std::fabs(std::trunc(back));
    if (whole > kLastSlot) {
        whole = std::fabs(std::trunc(std::fmod(back, DelayLine::kWrapLength)));
    }
    return static_cast<std::int32_t>(whole);
}

// A value within -limit to limit, 0 for one that is not a number. Without branches, as the
// vector forms of the plain delay do it: a compare and a mask, a minimum and a maximum.
float bounded(float value, float limit) {
    value = value == value ? value : 0.0f;
    value = value < limit ? value : limit;
    return value > -limit ? value : -limit;
}

// One run of the plain delay: `count` samples read from `from` and written to `to` in the
// ring, none of the two passing its end.
struct PlainRun {
    const float* input;
    const float* from;
    float* to;
    float* left;
    float* right;
    std::int32_t count;
    float feedback;
    float wet;
};

// The plain delay from sample `first` of a run on, one sample at a time; returns the meter's
// level, the largest wet sample above `level`. Every vector form below gives exactly these
// numbers.
float plainDelay(const PlainRun& run, std::int32_t first, float level) {
    for (std::int32_t i = first; i < run.count; ++i) {
        const float x = run.input[i];
        const float y = run.from[i] * run.wet;
        if (y > level) {
            level = y;
        }
        run.to[i] = bounded(y * run.feedback + x, QuiselEffect::kSignalLimit);
        run.left[i] = y;
        run.right[i] = y;
    }
    return level;
}

#if QMT_SSE2 || QMT_WASM_SIMD
// Whether a loop that reads and writes `lanes` samples at a time gives what the sample loop
// gives: no buffer a lane writes may be one that a later lane of the same step reads or
// writes, so two buffers are either the same or `lanes` samples apart. The ring's read lies
// behind its write (by the delay), or in front of it once it has wrapped.
bool lanesApart(const PlainRun& run, std::ptrdiff_t lanes) {
    const std::ptrdiff_t behind = run.to - run.from;
    if (behind > 0 && behind < lanes) {
        return false;
    }
    auto apart = [lanes](const float* a, const float* b) {
        const auto distance = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(a) -
                                                          reinterpret_cast<std::uintptr_t>(b));
        const std::ptrdiff_t span = lanes * static_cast<std::ptrdiff_t>(sizeof(float));
        return distance == 0 || distance >= span || distance <= -span;
    };
    return apart(run.input, run.left) && apart(run.input, run.right) && apart(run.left, run.right);
}
#endif

#if QMT_SSE2 || QMT_WASM_SIMD
// The largest lane above `level`. Which lane saw a sample first does not matter: the level
// starts at 0 or above, and only a larger sample replaces it, so no two candidates are equal
// but for their bits (0 and -0 never compete).
float largestLane(const float* lanes, int count, float level) {
    for (int k = 0; k < count; ++k) {
        if (lanes[k] > level) {
            level = lanes[k];
        }
    }
    return level;
}
#endif

#if QMT_WASM_SIMD
// Four samples at a time in WebAssembly: the operations of plainDelaySse, with pmax(b, a) for
// maxps(a, b) and pmin(b, a) for minps(a, b) (each gives its first operand where x86 gives
// its second).
float plainDelayWasm(const PlainRun& run, float level) {
    const v128_t wet = wasm_f32x4_splat(run.wet);
    const v128_t feedback = wasm_f32x4_splat(run.feedback);
    const v128_t limit = wasm_f32x4_splat(QuiselEffect::kSignalLimit);
    const v128_t negativeLimit = wasm_f32x4_splat(-QuiselEffect::kSignalLimit);
    v128_t peak = wasm_f32x4_splat(level);
    std::int32_t i = 0;
    for (; i + 4 <= run.count; i += 4) {
        const v128_t x = wasm_v128_load(run.input + i);
        const v128_t y = wasm_f32x4_mul(wasm_v128_load(run.from + i), wet);
        peak = wasm_f32x4_pmax(peak, y);
        v128_t z = wasm_f32x4_add(wasm_f32x4_mul(y, feedback), x);
        z = wasm_v128_and(z, wasm_f32x4_eq(z, z));
        z = wasm_f32x4_pmax(negativeLimit, wasm_f32x4_pmin(limit, z));
        wasm_v128_store(run.to + i, z);
        wasm_v128_store(run.left + i, y);
        wasm_v128_store(run.right + i, y);
    }
    const float lanes[4] = {wasm_f32x4_extract_lane(peak, 0), wasm_f32x4_extract_lane(peak, 1),
                            wasm_f32x4_extract_lane(peak, 2), wasm_f32x4_extract_lane(peak, 3)};
    return plainDelay(run, i, largestLane(lanes, 4, level));
}
#endif

#if QMT_SSE2
// Four samples at a time. Lane by lane: the maximum keeps the level unless the wet sample is
// above it (a sample that is not a number leaves it), the compare-and-mask turns a value that
// is not a number into 0, and the minimum and maximum bound it as bounded() does.
float plainDelaySse(const PlainRun& run, float level) {
    const __m128 wet = _mm_set1_ps(run.wet);
    const __m128 feedback = _mm_set1_ps(run.feedback);
    const __m128 limit = _mm_set1_ps(QuiselEffect::kSignalLimit);
    const __m128 negativeLimit = _mm_set1_ps(-QuiselEffect::kSignalLimit);
    __m128 peak = _mm_set1_ps(level);
    std::int32_t i = 0;
    for (; i + 4 <= run.count; i += 4) {
        const __m128 x = _mm_loadu_ps(run.input + i);
        const __m128 y = _mm_mul_ps(_mm_loadu_ps(run.from + i), wet);
        peak = _mm_max_ps(y, peak);
        __m128 z = _mm_add_ps(_mm_mul_ps(y, feedback), x);
        z = _mm_and_ps(z, _mm_cmpord_ps(z, z));
        z = _mm_max_ps(_mm_min_ps(z, limit), negativeLimit);
        _mm_storeu_ps(run.to + i, z);
        _mm_storeu_ps(run.left + i, y);
        _mm_storeu_ps(run.right + i, y);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    return plainDelay(run, i, largestLane(lanes, 4, level));
}
#endif

#if QMT_AVX_AT_RUN_TIME
// Eight samples at a time, the same operations as plainDelaySse.
QMT_TARGET_AVX float plainDelayAvx(const PlainRun& run, float level) {
    const __m256 wet = _mm256_set1_ps(run.wet);
    const __m256 feedback = _mm256_set1_ps(run.feedback);
    const __m256 limit = _mm256_set1_ps(QuiselEffect::kSignalLimit);
    const __m256 negativeLimit = _mm256_set1_ps(-QuiselEffect::kSignalLimit);
    __m256 peak = _mm256_set1_ps(level);
    std::int32_t i = 0;
    for (; i + 8 <= run.count; i += 8) {
        const __m256 x = _mm256_loadu_ps(run.input + i);
        const __m256 y = _mm256_mul_ps(_mm256_loadu_ps(run.from + i), wet);
        peak = _mm256_max_ps(y, peak);
        __m256 z = _mm256_add_ps(_mm256_mul_ps(y, feedback), x);
        z = _mm256_and_ps(z, _mm256_cmp_ps(z, z, _CMP_ORD_Q));
        z = _mm256_max_ps(_mm256_min_ps(z, limit), negativeLimit);
        _mm256_storeu_ps(run.to + i, z);
        _mm256_storeu_ps(run.left + i, y);
        _mm256_storeu_ps(run.right + i, y);
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, peak);
    _mm256_zeroupper();
    return plainDelay(run, i, largestLane(lanes, 8, level));
}

// Asked once, when the library is loaded.
const bool useAvx = processorHasAvx();
#endif

// The widest form that gives the sample loop's numbers for this run.
float runPlainDelay(const PlainRun& run, float level) {
#if QMT_AVX_AT_RUN_TIME
    if (useAvx && lanesApart(run, 8)) {
        return plainDelayAvx(run, level);
    }
#endif
#if QMT_SSE2
    if (lanesApart(run, 4)) {
        return plainDelaySse(run, level);
    }
#elif QMT_WASM_SIMD
    if (lanesApart(run, 4)) {
        return plainDelayWasm(run, level);
    }
#endif
    return plainDelay(run, 0, level);
}

} // namespace

void QuiselEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    takeHostRate();
    processStereo(inputs, outputs, sampleFrames, [this](auto... block) {
        // A mix value that is not a number, or far outside 0 to 1, is limited at every sample
        // of the block; the usual block spares itself that work.
        if (std::fabs(liveValue(mix)) <= kSettingLimit) {
            runChorus<false>(block...);
        } else {
            runChorus<true>(block...);
        }
    });
}

template <bool limitMix>
void QuiselEffect::runChorus(const float* input, float* left, float* right,
                             std::int32_t sampleFrames) {
    TriangleOscillator lfo(chorus.lfoPhase);
    DelayLine line(chorus.chorusLine, chorus.writePosition);
    // The three taps: the full delay length and its 0.6 and 0.4 shares.
    TapDistances<3> taps(chorusLength, {1.0f, 0.6f, 0.4f});
    // The oscillator's step for the rate, divided out again only when the rate's bits change.
    const float divisor = oscillatorDivisor;
    const float sweep = sweepSamples;
    float rate = liveValue(lfoFreq);
    std::uint32_t rateBits = std::bit_cast<std::uint32_t>(rate);
    float step = rate / divisor;

    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        // The dry input passes as it is; only what enters the line is limited.
        const float x = input[i];

        rate = liveValue(lfoFreq);
        if (std::bit_cast<std::uint32_t>(rate) != rateBits) [[unlikely]] {
            rateBits = std::bit_cast<std::uint32_t>(rate);
            step = rate / divisor;
        }
        lfo.advance(step);
        const float shift = lfo.value() * (liveValue(lfoDepth) * sweep);

        // Each tap lies its share of the delay length behind the write position, and the
        // oscillator's shift further back.
        taps.update(liveValue(delayTime));
        const float write = line.writePosition();
        const float full = DelayLine::wrapped(write - taps[0] - shift);
        const float tapLeft = DelayLine::wrapped(write - taps[1] - shift);
        const float tapRight = DelayLine::wrapped(write - taps[2] - shift);

        // The three taps' slots. On x86 one test covers the usual case, all three inside the
        // line (as in tapSlot, a conversion outside it gives a slot above the last, unsigned);
        // only otherwise does each take tapSlot's general form.
#if QMT_SSE2
        std::int32_t slotFull = _mm_cvtt_ss2si(_mm_set_ss(full));
        std::int32_t slotLeft = _mm_cvtt_ss2si(_mm_set_ss(tapLeft));
        std::int32_t slotRight = _mm_cvtt_ss2si(_mm_set_ss(tapRight));
        const std::uint32_t largest =
            std::max({static_cast<std::uint32_t>(slotFull), static_cast<std::uint32_t>(slotLeft),
                      static_cast<std::uint32_t>(slotRight)});
        if (largest > static_cast<std::uint32_t>(kLastSlot)) [[unlikely]] {
            slotFull = tapSlot(full);
            slotLeft = tapSlot(tapLeft);
            slotRight = tapSlot(tapRight);
        }
#else
        const std::int32_t slotFull = tapSlot(full);
        const std::int32_t slotLeft = tapSlot(tapLeft);
        const std::int32_t slotRight = tapSlot(tapRight);
#endif
        // The full tap is read before this sample's write, the other two after it.
        const float d = line.at(slotFull);
        line.write(x + d * liveValue(delayFeedback));
        const float wetLeft = line.at(slotLeft);
        const float wetRight = line.at(slotRight);
        line.advance();

        const float wet = limitMix ? bounded(liveValue(mix), kSettingLimit) : liveValue(mix);
        left[i] += wetLeft * wet + x;
        right[i] += wetRight * wet + x;
    }

    // A rate that is not a number or infinite leaves the phase so (the taps then read slot 0);
    // back in its cycle, it moves again as soon as the rate does.
    const float phase = lfo.currentPhase();
    chorus.lfoPhase = std::isfinite(phase) ? phase : 0.0f;
    chorus.writePosition = line.writePosition();
}

std::int32_t QuiselEffect::runLength(std::int32_t cursor, std::int32_t readPosition,
                                     std::int32_t remaining) {
    const std::int32_t toCursorEnd = kRingSize - cursor;
    const std::int32_t toReadEnd = kRingSize - readPosition;
    if (toCursorEnd < remaining || toReadEnd < remaining) {
        return toCursorEnd < toReadEnd ? toCursorEnd : toReadEnd;
    }
    return remaining;
}

std::int32_t QuiselEffect::hostDelay(std::int32_t designSamples) const {
    if (rateScale().atDesignRate()) {
        return designSamples;
    }
    const auto samples = static_cast<std::int32_t>(
        std::lround(static_cast<double>(designSamples) * rateScale().stretch()));
    // A delay of 0 reads the whole ring back; only a delay of 0 at 44.1 kHz may do so.
    return std::clamp(samples, designSamples > 0 ? 1 : 0, kRingSize - 1);
}

void QuiselEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    takeHostRate();
    if (!hasWorkToDo(inputs, outputs, sampleFrames)) {
        return;
    }
    const float* input = inputs[0];
    float* left = outputs[0];
    float* right = outputs[1];
    if (ring == nullptr) {
        // Without its ring the delay has nothing to give.
        for (std::int32_t i = 0; i < sampleFrames; ++i) {
            left[i] = 0.0f;
            right[i] = 0.0f;
        }
        return;
    }
    DenormalGuard guard;

    std::int32_t remaining = sampleFrames;
    while (remaining > 0) {
        // The user-interface thread only publishes the delay length; the read position is
        // placed behind the cursor here, so with no concurrent change it advances exactly
        // as if it had been set when the delay was.
        readPosition = cursor - hostDelay(delaySamples.load(std::memory_order_relaxed));
        if (readPosition < 0) {
            readPosition += ringSize;
        }
        const std::int32_t n = runLength(cursor, readPosition, remaining);

        const PlainRun run{input,
                           ring + readPosition,
                           ring + cursor,
                           left,
                           right,
                           n,
                           withinLimit(liveValue(delayFeedback), kSettingLimit),
                           withinLimit(liveValue(mix), kSettingLimit)};
        const float level = meterLevel.load(std::memory_order_relaxed);
        meterLevel.store(runPlainDelay(run, level), std::memory_order_relaxed);

        input += n;
        left += n;
        right += n;
        cursor += n;
        if (cursor >= ringSize) {
            cursor -= ringSize;
        }
        readPosition += n;
        if (readPosition >= ringSize) {
            readPosition -= ringSize;
        }
        remaining -= n;
    }
}

} // namespace plugins
