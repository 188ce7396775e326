// Ombrel's processing functions beside their bare kernels (bench/effects/KernelHarness.h):
// the same arithmetic, at the same settings, written as one plain loop with the parameter values
// read once, no checks of what a host may send, no limits that only an unstable setting reaches,
// and no split into passes or vector forms.
#include "bench/effects/KernelHarness.h"
#include "plugins/ombrel/OmbrelEffect.h"

using namespace effect;
using namespace plugins;
using namespace kernel_bench;

namespace {

// ---- Ombrel: the bouncing sweep places two two-pole resonators after a shaper and a delay.

template <bool replacing> class OmbrelKernel {
public:
    // Copies the seven parameter values and the effect's whole carried state, delay line included,
    // so kernel and effect start from the same point.
    explicit OmbrelKernel(OmbrelEffect& effect)
        : p(valuesOf(effect, 7)), line(std::make_unique<Slots>()) {
        const OmbrelSignalState& s = effect.signalState();
        sweep = s.sweepPosition;
        rising = s.sweepRising;
        position = s.writePosition;
        left1 = s.leftHistory[0];
        left2 = s.leftHistory[1];
        right1 = s.rightHistory[0];
        right2 = s.rightHistory[1];
        *line = s.delayLine;
    }

    // Coefficients of y = g·x + b1·y1 + b2·y2.
    struct Resonator {
        float g, b1, b2;
    };

    // c is in cycles per sample. Since square = (1+r)² − 4r·cs² ≥ (1−r)², the floor at 0 only
    // catches rounding. Example: c 0.25 gives cs ≈ 0, b1 ≈ 0; with r 0.9, square = 3.61, g =
    // 0.1·1.9 = 0.19, b2 = −0.81.
    static Resonator resonator(float c, float r) {
        const float cs = static_cast<float>(std::cos(c * 6.28318530718));
        float square = r * (r - 4.0f * cs * cs + 2.0f) + 1.0f;
        square = square < 0.0f ? 0.0f : square;
        return {static_cast<float>((1.0f - r) * std::sqrt(static_cast<double>(square))),
                2.0f * r * cs, -r * r};
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
        // At filterFreq 1 the centre is 0.5 cycles per sample.
        const float half = p[OmbrelEffect::filterFreq] / 2.0f;
        const float depth = p[OmbrelEffect::sweepDepth];
        // At rate 1 the sweep crosses 0 to 1 in 1000 samples.
        const float step = p[OmbrelEffect::sweepRate] / 1000.0f;
        // The same ±0.9 the effect keeps as its radius limit.
        const float r = std::clamp(p[OmbrelEffect::filterRes], -0.9f, 0.9f);
        const float drive = p[OmbrelEffect::distDepth];
        const float delay = lengthTerm(p[OmbrelEffect::delayTime]) * 1764.0f;
        const float feedback = p[OmbrelEffect::delayFeedback];
        float sweep = this->sweep, position = this->position;
        bool rising = this->rising;
        float left1 = this->left1, left2 = this->left2;
        float right1 = this->right1, right2 = this->right2;
        float* slots = line->data();
        // An integer copy of the write position, stepped and wrapped beside it.
        std::int32_t slot = static_cast<std::int32_t>(position);

        for (std::int32_t i = 0; i < frames; ++i) {
            // The bounds are checked before the step, so the sweep may pass them by one step: from
            // 0.9995 with step 0.001 it reaches 1.0005, and the next sample clamps it to 1 and
            // turns it down.
            if (sweep > 1.0f) {
                sweep = 1.0f;
                rising = false;
            } else if (sweep < 0.0f) {
                sweep = 0.0f;
                rising = true;
            }
            sweep = rising ? sweep + step : sweep - step;
            // The two centres move in opposite directions; with centre 0.5 and depth 0.3 each
            // stays between 0.2 and 0.5.
            const Resonator lc = resonator(std::clamp(half - depth * sweep, 0.0f, 1.0f), r);
            const Resonator rc =
                resonator(std::clamp(half - (1.0f - sweep) * depth, 0.0f, 1.0f), r);

            float x = input[i];
            // n is 0 for |x| < 1, so there the shaper is k·x/(x²+1): at drive 0.4 (k 8), x 0.1
            // gives 0.8/1.01 ≈ 0.79.
            if (drive > 0.0f) {
                const float k = 20.0f * drive;
                const float n = std::fabs(x) < 1.0f ? 0.0f : std::fabs(std::trunc(x));
                x = std::clamp(((n + k) * x) / (n * (k - 1.0f) + x * x + 1.0f), -1.0f, 1.0f);
            }
            float read = position - delay;
            read = read < 0.0f ? read + kWrapLength : read;
            // The input is written before the read, so at delay 0 the read finds it: delayed = x
            // and the slot keeps x·(1 + feedback).
            slots[slot] = x;
            const float delayed = slots[static_cast<std::int32_t>(read)];
            slots[slot] = slots[slot] + delayed * feedback;
            position = position + 1.0f;
            ++slot;
            // Position and slot wrap together, keeping the slot the position's integer value.
            if (position > static_cast<float>(kLastWriteSlot)) {
                position = 0.0f;
                slot = 0;
            }

            // Both resonators take the delayed signal, not the shaped input.
            const float yLeft = lc.g * delayed + lc.b1 * left1 + lc.b2 * left2;
            left2 = left1;
            left1 = yLeft;
            const float yRight = rc.g * delayed + rc.b1 * right1 + rc.b2 * right2;
            right2 = right1;
            right1 = yRight;
            // The replacing form writes the outputs, the other adds to them; both double the
            // resonators' output.
            if (replacing) {
                left[i] = 2.0f * yLeft;
                right[i] = 2.0f * yRight;
            } else {
                left[i] += 2.0f * yLeft;
                right[i] += 2.0f * yRight;
            }
        }
        // The carried state is written back once, after the block.
        this->sweep = sweep;
        this->position = position;
        this->rising = rising;
        this->left1 = left1;
        this->left2 = left2;
        this->right1 = right1;
        this->right2 = right2;
    }

private:
    std::vector<float> p;
    float sweep, position;
    bool rising;
    float left1, left2, right1, right2;
    std::unique_ptr<Slots> line;
};

// Both resonators between 0.2 and 0.5 cycles per sample, moving with the sweep.
const Settings ombrelBothAway{{OmbrelEffect::filterFreq, 1.0f}, {OmbrelEffect::sweepDepth, 0.3f}};
// The shaper and the delay in the path as well.
const Settings ombrelDriven{{OmbrelEffect::distDepth, 0.4f}, {OmbrelEffect::delayTime, 0.5f}};

// Runs during static initialization: program 0 in both forms, then the two settings in the
// replacing form only.
[[maybe_unused]] const bool registered = [] {
    add<OmbrelEffect, OmbrelKernel<true>, true>("Ombrel/program0/processReplacing", programZero);
    add<OmbrelEffect, OmbrelKernel<false>, false>("Ombrel/program0/process", programZero);
    add<OmbrelEffect, OmbrelKernel<true>, true>("Ombrel/bothAway/processReplacing", ombrelBothAway);
    add<OmbrelEffect, OmbrelKernel<true>, true>("Ombrel/driven/processReplacing", ombrelDriven);
    return true;
}();

} // namespace
