// Quisel's processing functions beside their bare kernels (bench/effects/KernelHarness.h):
// the same arithmetic, at the same settings, written as one plain loop with the parameter values
// read once, no checks of what a host may send, no limits that only an unstable setting reaches,
// and no split into passes or vector forms.
#include "bench/effects/KernelHarness.h"
#include "plugins/quisel/QuiselEffect.h"

using namespace effect;
using namespace plugins;
using namespace kernel_bench;

namespace {

// ---- Quisel, adding: three taps of a delay line that a triangle oscillator moves.

class QuiselChorusKernel {
public:
    // The kernel starts from the effect's own oscillator phase, write position and line contents.
    // The line is copied into a heap block of its own, so running the kernel leaves the effect
    // untouched.
    explicit QuiselChorusKernel(QuiselEffect& effect)
        : p(valuesOf(effect, 5)), line(std::make_unique<Slots>()) {
        phase = effect.chorusState().lfoPhase;
        position = effect.chorusState().writePosition;
        *line = effect.chorusState().chorusLine;
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
        // Every setting is read once per run. The three taps are the full delay and its 0.6 and
        // 0.4 shares, each times 1764 samples.
        const float rate = p[QuiselEffect::lfoFreq] / 4410.0f;
        const float reach = p[QuiselEffect::lfoDepth] * 44.1f;
        const float term = lengthTerm(p[QuiselEffect::delayTime]);
        const float tap0 = term * 1.0f * 1764.0f;
        const float tap1 = term * 0.6f * 1764.0f;
        const float tap2 = term * 0.4f * 1764.0f;
        const float feedback = p[QuiselEffect::delayFeedback];
        const float wet = p[QuiselEffect::mix];
        float phase = this->phase, position = this->position;
        float* slots = line->data();
        std::int32_t slot = static_cast<std::int32_t>(position);
        // Adds one wrap length to a position that is below 0, and does so only once.
        auto wrapped = [](float at) { return at < 0.0f ? at + kWrapLength : at; };

        for (std::int32_t i = 0; i < frames; ++i) {
            const float x = input[i];
            phase += rate;
            // The phase loses 1 once it passes 1. Then t rises from 0 to 1 over phases 0 to 0.5
            // and falls back after that. For example, phase 0.75 gives t = 2 - 1.5 = 0.5.
            if (phase > 1.0f) {
                phase -= 1.0f;
            }
            const float t = phase > 0.5f ? 2.0f - 2.0f * phase : 2.0f * phase;
            const float shift = t * reach;
            const float full = wrapped(position - tap0 - shift);
            const float tapLeft = wrapped(position - tap1 - shift);
            const float tapRight = wrapped(position - tap2 - shift);
            // The full tap is read before this sample's write. The two output taps are read after
            // it, so a tap that lands on the write slot reads the new value.
            const float d = slots[static_cast<std::int32_t>(full)];
            slots[slot] = x + d * feedback;
            const float wetLeft = slots[static_cast<std::int32_t>(tapLeft)];
            const float wetRight = slots[static_cast<std::int32_t>(tapRight)];
            position = position + 1.0f;
            ++slot;
            // The float position and its integer twin, slot, go back to 0 together after the last
            // write slot.
            if (position > static_cast<float>(kLastWriteSlot)) {
                position = 0.0f;
                slot = 0;
            }
            // Adds the dry input and the scaled wet tap to what the outputs already hold.
            left[i] += wetLeft * wet + x;
            right[i] += wetRight * wet + x;
        }
        this->phase = phase;
        this->position = position;
    }

private:
    std::vector<float> p;
    float phase, position;
    std::unique_ptr<Slots> line;
};

// ---- Quisel, replacing: a plain feedback delay over a ring, and the wet level's peak.

class QuiselDelayKernel {
public:
    explicit QuiselDelayKernel(QuiselEffect& effect)
        : p(valuesOf(effect, 5)), ring(effect.ringData(), effect.ringData() + kSize),
          cursor(effect.ringCursor()) {
        // The delay in whole samples within the ring, worked out as the effect does it. For
        // example, a setting of 0.5 gives 882 samples.
        delay = std::clamp(wholeNumberOf(static_cast<double>(p[QuiselEffect::delayTime]) * 1764.0),
                           0, kSize - 1);
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
        const float wet = p[QuiselEffect::mix];
        const float feedback = p[QuiselEffect::delayFeedback];
        std::int32_t cursor = this->cursor;
        float level = this->level;
        float* slots = ring.data();
        // The read position sits the delay behind the cursor and wraps into the ring. For example,
        // cursor 100 with delay 882 gives 100 - 882 + 44100 = 43318.
        std::int32_t read = cursor - delay < 0 ? cursor - delay + kSize : cursor - delay;
        for (std::int32_t i = 0; i < frames; ++i) {
            const float y = slots[read] * wet;
            // Keeps the largest wet sample so far. It carries over between runs through the level
            // member.
            level = y > level ? y : level;
            // The sample written is the input plus the fed-back wet value, with no limit applied.
            slots[cursor] = y * feedback + input[i];
            left[i] = y;
            right[i] = y;
            cursor = cursor + 1 == kSize ? 0 : cursor + 1;
            read = read + 1 == kSize ? 0 : read + 1;
        }
        this->cursor = cursor;
        this->level = level;
    }

    float level = 0.0f;

private:
    static constexpr std::int32_t kSize = QuiselEffect::kRingSize;
    std::vector<float> p;
    std::vector<float> ring;
    std::int32_t cursor;
    std::int32_t delay;
};

// Registration runs once, during static initialisation. Each kernel is registered under the name
// of the processing function it matches, and both use programZero.
[[maybe_unused]] const bool registered = [] {
    add<QuiselEffect, QuiselDelayKernel, true>("Quisel/program0/processReplacing", programZero);
    add<QuiselEffect, QuiselChorusKernel, false>("Quisel/program0/process", programZero);
    return true;
}();

} // namespace
