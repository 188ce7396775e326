// Tarvik's processing functions beside their bare kernels (bench/effects/KernelHarness.h):
// the same arithmetic, at the same settings, written as one plain loop with the parameter values
// read once, no checks of what a host may send, no limits that only an unstable setting reaches,
// and no split into passes or vector forms.
#include "bench/effects/KernelHarness.h"
#include "plugins/tarvik/TarvikEffect.h"

using namespace effect;
using namespace plugins;
using namespace kernel_bench;

namespace {

// ---- Tarvik: follower and oscillator on the cutoff of a four-stage filter, then the delay.

template <bool replacing> class TarvikKernel {
public:
    explicit TarvikKernel(TarvikEffect& effect)
        : p(valuesOf(effect, 9)), line(std::make_unique<Slots>()) {
        const TarvikSignalState& s = effect.signalState();
        envelope = s.envelope;
        phase = s.fluctuatePhase;
        out = s.stageOut;
        in = s.stageIn;
        position = s.writePosition;
        std::copy_n(effect.delaySlots().begin(), line->size(), line->begin());
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
        const float freq = p[TarvikEffect::filterFreq], res = p[TarvikEffect::filterRes];
        const float mix = p[TarvikEffect::followMix];
        const float attack = p[TarvikEffect::followAttack];
        const float release = p[TarvikEffect::followRelease];
        const float rate = p[TarvikEffect::fluctuateFreq] / 441.0f;
        const float depth = p[TarvikEffect::fluctuateDepth];
        const float size = p[TarvikEffect::delaySize];
        const float feedback = p[TarvikEffect::delayFeedback];
        const float fullTap = lengthTerm(size) * 1.0f * 22050.0f;
        const float halfTap = lengthTerm(size) * 0.5f * 22050.0f;
        constexpr float envelopeLimit = replacing ? 1.0f : 0.9f;
        constexpr float cutoffLimit = replacing ? 1.0f : 0.9f;
        // The state in locals for the loop, as a plain loop has it.
        float envelope = this->envelope, phase = this->phase, position = this->position;
        std::array<float, 4> out = this->out, in = this->in;
        float* slots = line->data();
        std::int32_t slot = static_cast<std::int32_t>(position);

        for (std::int32_t i = 0; i < frames; ++i) {
            const float x = input[i];
            const float magnitude = std::fabs(x);
            const float k = magnitude > envelope ? attack : release;
            envelope = magnitude * (1.0f - k) + envelope * k;
            if (envelope > envelopeLimit) {
                envelope = envelopeLimit;
            }
            phase += rate;
            if (phase > 1.0f) {
                phase -= 1.0f;
            }
            const float t = phase > 0.5f ? 2.0f - 2.0f * phase : 2.0f * phase;

            float c = freq;
            if (replacing || depth > 0.0f) {
                c = c - t * (depth * 0.441f);
            }
            if (replacing) {
                c = c + mix * envelope;
            } else if (mix > 0.0f) {
                c = c + (mix / 3.0f) * envelope;
            }
            c = c > cutoffLimit ? cutoffLimit : (c < 0.1f ? 0.1f : c);
            float q = 4.0f * res;
            if (mix > 0.0f) {
                q = q + mix * envelope;
            }
            q = q > 4.0f ? 4.0f : (q < 0.0f ? 0.0f : q);

            const double f = 1.16 * c;
            const double fb = q * (1 - 0.15 * f * f);
            const double decay = 1 - f;
            const float u = static_cast<float>((x - fb * out[3]) * 0.35013 * (f * f) * (f * f));
            out[0] = static_cast<float>((u + 0.3f * in[0]) + decay * out[0]);
            in[0] = u;
            out[1] = static_cast<float>((out[0] + 0.3f * in[1]) + decay * out[1]);
            in[1] = out[0];
            out[2] = static_cast<float>((out[1] + 0.3f * in[2]) + decay * out[2]);
            in[2] = out[1];
            out[3] = static_cast<float>((out[2] + 0.3f * in[3]) + decay * out[3]);
            in[3] = out[2];

            float l = 2.0f * out[3];
            float r = l;
            float full = position - fullTap;
            full = full < 0.0f ? full + kWrapLength : full;
            if (size > 0.0f) {
                l = l + slots[static_cast<std::int32_t>(full)];
            }
            slots[slot] = u + l * feedback;
            float half = position - halfTap;
            half = half < 0.0f ? half + kWrapLength : half;
            if (size > 0.0f) {
                r = r + slots[static_cast<std::int32_t>(half)];
            }
            position = position + 1.0f;
            ++slot;
            if (position > static_cast<float>(kLastWriteSlot)) {
                position = 0.0f;
                slot = 0;
            }

            if (replacing) {
                left[i] = l;
                right[i] = r;
            } else {
                left[i] += l;
                right[i] += r;
            }
        }
        this->envelope = envelope;
        this->phase = phase;
        this->position = position;
        this->out = out;
        this->in = in;
    }

private:
    std::vector<float> p;
    float envelope, phase, position;
    std::array<float, 4> out, in;
    std::unique_ptr<Slots> line;
};

[[maybe_unused]] const bool registered = [] {
    add<TarvikEffect, TarvikKernel<true>, true>("Tarvik/program0/processReplacing", programZero);
    add<TarvikEffect, TarvikKernel<false>, false>("Tarvik/program0/process", programZero);
    return true;
}();

} // namespace
