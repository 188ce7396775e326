// Tarvik's signal path. Every value is a 32-bit float except the filter's two coefficients,
// which are doubles; where a float meets them the operation runs in double precision and
// the result is narrowed when it is stored. The state lives in locals for the length of a
// block and goes back into the object at its end. The limits of TarvikEffect.h keep every
// value that is carried over finite, whatever the settings and the input.
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "framework/effect/core/SinglePathProcessing.h"
#include "framework/effect/dsp/DelayLine.h"
#include "framework/effect/dsp/ProcessBlock.h"
#include "framework/effect/dsp/SignalLimit.h"
#include "framework/effect/dsp/TriangleOscillator.h"
#include "plugins/tarvik/TarvikEffect.h"

namespace plugins {

using namespace effect;

namespace {

// Whether the input samples a block reads are those it was given: an output may be the input
// itself (processing in place), but one that starts elsewhere inside it would put samples of
// this block where later ones are read.
bool readsOnlyItsInput(const float* input, const float* left, const float* right,
                       std::int32_t frames) {
    const auto span = static_cast<std::uintptr_t>(frames) * sizeof(float);
    auto apart = [span](const float* a, const float* b) {
        const auto x = reinterpret_cast<std::uintptr_t>(a);
        const auto y = reinterpret_cast<std::uintptr_t>(b);
        return x == y || x + span <= y || y + span <= x;
    };
    return apart(input, left) && apart(input, right);
}

} // namespace

template <bool replacing, bool designRate>
void TarvikEffect::run(const float* input, float* left, float* right, std::int32_t sampleFrames) {
    if (line == nullptr) [[unlikely]] {
        return;
    }
    // An input sample beyond the limit (or one that is not a number) is rare: a block whose
    // samples all lie within it runs without the test at each sample.
    auto block = [&]<bool limitInput>(std::bool_constant<limitInput>) {
        // The follower's two coefficients hold for the whole block; everything else is read
        // afresh at every sample.
        const float attack = rateScale().decay(liveValue(followAttack));
        const float release = rateScale().decay(liveValue(followRelease));

        constexpr float envelopeLimit = replacing ? 1.0f : 0.9f;
        constexpr float cutoffLimit = replacing ? 1.0f : 0.9f;

        float envelope = state.envelope;
        TriangleOscillator fluctuation(state.fluctuatePhase);
        float out0 = state.stageOut[0], out1 = state.stageOut[1];
        float out2 = state.stageOut[2], out3 = state.stageOut[3];
        float in0 = state.stageIn[0], in1 = state.stageIn[1];
        float in2 = state.stageIn[2], in3 = state.stageIn[3];
        DelayLine delay(line.get(), state.writePosition, lastLineSlot);
        // The delay's two taps: the full length and half of it.
        TapDistances<2> taps(fullTapLength, {1.0f, 0.5f});
        // The oscillator's step for the rate, divided out again only when the rate's bits
        // change: a division at every sample is most of what the oscillator would cost.
        const float divisor = oscillatorDivisor;
        float rate = liveValue(fluctuateFreq);
        std::uint32_t rateBits = std::bit_cast<std::uint32_t>(rate);
        float step = rate / divisor;
        // The same for the adding processing's third of the mix.
        [[maybe_unused]] std::uint32_t mixBits = std::bit_cast<std::uint32_t>(liveValue(followMix));
        [[maybe_unused]] float mixThird = std::bit_cast<float>(mixBits) / 3.0f;

        for (std::int32_t i = 0; i < sampleFrames; ++i) {
            const float x =
                limitInput ? withinLimit(input[i], TarvikEffect::kInputLimit) : input[i];

            const float magnitude = std::fabs(x);
            const float k = magnitude > envelope ? attack : release;
            envelope = magnitude * (1.0f - k) + envelope * k;
            // One test for the usual envelope, within the limit.
            if (!(std::fabs(envelope) <= envelopeLimit)) [[unlikely]] {
                if (envelope > envelopeLimit) {
                    envelope = envelopeLimit;
                } else if (envelope < -envelopeLimit) {
                    envelope = -envelopeLimit;
                } else {
                    // A follower coefficient that is not a number.
                    envelope = 0.0f;
                }
            }

            rate = liveValue(fluctuateFreq);
            if (std::bit_cast<std::uint32_t>(rate) != rateBits) [[unlikely]] {
                rateBits = std::bit_cast<std::uint32_t>(rate);
                step = rate / divisor;
            }
            fluctuation.advance(step);
            fluctuation.keepWithinCycle();
            const float t = fluctuation.value();

            const float mix = liveValue(followMix);
            const float depth = liveValue(fluctuateDepth);
            float c = liveValue(filterFreq);
            if (replacing || depth > 0.0f) {
                c = c - t * (depth * 0.441f);
            }
            if constexpr (replacing) {
                c = c + mix * envelope;
            } else if (mix > 0.0f) {
                if (std::bit_cast<std::uint32_t>(mix) != mixBits) [[unlikely]] {
                    mixBits = std::bit_cast<std::uint32_t>(mix);
                    mixThird = mix / 3.0f;
                }
                c = c + mixThird * envelope;
            }
            if (c > cutoffLimit) {
                c = cutoffLimit;
            } else if (!(c >= 0.1f)) {
                // Also a cutoff that is not a number.
                c = 0.1f;
            }

            float q = 4.0f * liveValue(filterRes);
            if (mix > 0.0f) {
                q = q + mix * envelope;
            }
            if (q > 4.0f) {
                q = 4.0f;
            } else if (!(q >= 0.0f)) {
                // Also a resonance that is not a number.
                q = 0.0f;
            }

            double f;
            double fb;
            if constexpr (designRate) {
                f = 1.16 * c;
                fb = q * (1 - 0.15 * f * f);
            } else {
                const TarvikFilterTuning::Coefficients tuned = tuning.at(c);
                f = tuned.f;
                fb = q * tuned.feedback;
            }
            const double decay = 1 - f;
            const double loopInput = x - fb * out3;
            const float u = static_cast<float>(loopInput * 0.35013 * (f * f) * (f * f));
            // The delay line takes the loop's input at the gain it has at 44.1 kHz, from the
            // cutoff's own coefficient: the tuned one scales it by its fourth power.
            float lineInput = u;
            if constexpr (!designRate) {
                const double designF = 1.16 * c;
                lineInput = static_cast<float>(loopInput * 0.35013 * (designF * designF) *
                                               (designF * designF));
            }
            out0 = static_cast<float>((u + 0.3f * in0) + decay * out0);
            in0 = u;
            out1 = static_cast<float>((out0 + 0.3f * in1) + decay * out1);
            in1 = out0;
            out2 = static_cast<float>((out1 + 0.3f * in2) + decay * out2);
            in2 = out1;
            out3 = withinLimit(static_cast<float>((out2 + 0.3f * in3) + decay * out3),
                               TarvikEffect::kStageLimit);
            in3 = out2;

            float l = 2.0f * out3;
            float r = l;

            // The full-length tap is read before this sample's write, the half-length one after.
            const float size = liveValue(delaySize);
            taps.update(size);
            const float full = delay.behind(taps[0]);
            if (size > 0.0f) {
                l = l + delay.read(full);
            }
            delay.write(lineInput + l * liveValue(delayFeedback));
            const float half = delay.behind(taps[1]);
            if (size > 0.0f) {
                r = r + delay.read(half);
            }
            delay.advance();

            emit<replacing>(left[i], l);
            emit<replacing>(right[i], r);
        }

        state.envelope = envelope;
        state.fluctuatePhase = fluctuation.currentPhase();
        state.stageOut = {out0, out1, out2, out3};
        state.stageIn = {in0, in1, in2, in3};
        state.writePosition = delay.writePosition();
    };
    if (readsOnlyItsInput(input, left, right, sampleFrames) &&
        allWithinLimit(input, sampleFrames, TarvikEffect::kInputLimit)) {
        block(std::false_type{});
    } else {
        block(std::true_type{});
    }
}

} // namespace plugins

// Both processing functions, compiled here with the path above.
template class effect::SinglePathEffect<plugins::TarvikEffect, plugins::TarvikSignalState>;
