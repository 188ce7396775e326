// Quisel's two signal paths: the adding processing is a modulated three-tap delay over the
// line inside the object, the replacing one a plain feedback delay over the heap ring. Every
// value is a 32-bit float; the tap positions especially must be, since one unit in the last
// place there reads a neighbouring slot. The limits of QuiselEffect.h keep every value that
// is carried over finite, whatever the settings and the input.
#include <cmath>

#include "framework/effect/dsp/DelayLine.h"
#include "framework/effect/dsp/DenormalGuard.h"
#include "framework/effect/dsp/ProcessBlock.h"
#include "framework/effect/dsp/SignalLimit.h"
#include "framework/effect/dsp/TriangleOscillator.h"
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
    if (position >= 0.0f && position < kLastSlot + 1.0f) {
        return static_cast<std::int32_t>(position);
    }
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

// A value within -limit to limit, 0 for one that is not a number. Without branches, so that
// the replacing loop stays vectorised and the adding one has no more to predict.
float bounded(float value, float limit) {
    value = value == value ? value : 0.0f;
    value = value < limit ? value : limit;
    return value > -limit ? value : -limit;
}

} // namespace

void QuiselEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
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

    for (std::int32_t i = 0; i < sampleFrames; ++i) {
        // The dry input passes as it is; only what enters the line is limited.
        const float x = input[i];

        lfo.advance(liveValue(lfoFreq) / 4410.0f);
        const float shift = lfo.value() * (liveValue(lfoDepth) * 44.1f);

        // Each tap lies its share of the delay length behind the write position, and the
        // oscillator's shift further back.
        const float term = delayLengthTerm(liveValue(delayTime));
        const float write = line.writePosition();
        const float full = DelayLine::wrapped(write - term * 1764.0f - shift);
        const float tapLeft = DelayLine::wrapped(write - term * 0.6f * 1764.0f - shift);
        const float tapRight = DelayLine::wrapped(write - term * 0.4f * 1764.0f - shift);

        // The full tap is read before this sample's write, the other two after it.
        const float d = line.at(tapSlot(full));
        line.write(x + d * liveValue(delayFeedback));
        const float wetLeft = line.at(tapSlot(tapLeft));
        const float wetRight = line.at(tapSlot(tapRight));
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

void QuiselEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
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
        readPosition = cursor - delaySamples.load(std::memory_order_relaxed);
        if (readPosition < 0) {
            readPosition += ringSize;
        }
        const std::int32_t n = runLength(cursor, readPosition, remaining);

        const float feedback = withinLimit(liveValue(delayFeedback), kSettingLimit);
        const float wet = withinLimit(liveValue(mix), kSettingLimit);
        float level = meterLevel.load(std::memory_order_relaxed);
        const float* const from = ring + readPosition;
        float* const to = ring + cursor;
        for (std::int32_t i = 0; i < n; ++i) {
            const float x = input[i];
            const float y = from[i] * wet;
            if (y > level) {
                level = y;
            }
            to[i] = bounded(y * feedback + x, kSignalLimit);
            left[i] = y;
            right[i] = y;
        }
        meterLevel.store(level, std::memory_order_relaxed);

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
