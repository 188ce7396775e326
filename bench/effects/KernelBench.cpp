// Each effect's processing functions beside their bare kernels: the same arithmetic, at the
// same settings, written as one plain loop with the parameter values read once, no checks of
// what a host may send, no limits that only an unstable setting reaches, and no split into
// passes or vector forms. What a processing function costs above its kernel is what the
// framework and its safety cost.
//
// Block by block the two take turns on the same noise, each with its own state, so that a
// machine busy with something else slows both alike; the counters are the median time per
// sample of each over the blocks and their ratio (processing / kernel). Every block's outputs
// are compared: a kernel that does not give the processing's numbers bit for bit is not its
// kernel, and the benchmark stops with an error saying so.
//
// Both run with denormals flushed, set once for the whole run, as the processing's own guard
// sets them for its calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "bench/effects/RunBenchmarks.h"
#include "framework/effect/dsp/DelayLine.h"
#include "platform/WholeNumber.h"
#include "plugins/ombrel/OmbrelEffect.h"
#include "plugins/quisel/QuiselEffect.h"
#include "plugins/tarvik/TarvikEffect.h"

using namespace effect;
using namespace plugins;

namespace {

constexpr std::int32_t kBlock = 512;
constexpr std::size_t kNoiseLength = 512 * 256;
constexpr std::int64_t kBlocks = 20000;

using Settings = std::vector<std::pair<std::int32_t, float>>;
using Slots = DelayLine::Slots;
constexpr std::int32_t kLastWriteSlot = DelayLine::kLastWriteSlot;
constexpr float kWrapLength = DelayLine::kWrapLength;

template <typename Effect> std::vector<float> valuesOf(Effect& effect, std::int32_t count) {
    std::vector<float> values;
    for (std::int32_t i = 0; i < count; ++i) {
        values.push_back(effect.getParameter(i));
    }
    return values;
}

float lengthTerm(float value) {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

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

// ---- Ombrel: the bouncing sweep places two two-pole resonators after a shaper and a delay.

template <bool replacing> class OmbrelKernel {
public:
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

    struct Resonator {
        float g, b1, b2;
    };

    static Resonator resonator(float c, float r) {
        const float cs = static_cast<float>(std::cos(c * 6.28318530718));
        float square = r * (r - 4.0f * cs * cs + 2.0f) + 1.0f;
        square = square < 0.0f ? 0.0f : square;
        return {static_cast<float>((1.0f - r) * std::sqrt(static_cast<double>(square))),
                2.0f * r * cs, -r * r};
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
        const float half = p[OmbrelEffect::filterFreq] / 2.0f;
        const float depth = p[OmbrelEffect::sweepDepth];
        const float step = p[OmbrelEffect::sweepRate] / 1000.0f;
        const float r = std::clamp(p[OmbrelEffect::filterRes], -0.9f, 0.9f);
        const float drive = p[OmbrelEffect::distDepth];
        const float delay = lengthTerm(p[OmbrelEffect::delayTime]) * 1764.0f;
        const float feedback = p[OmbrelEffect::delayFeedback];
        float sweep = this->sweep, position = this->position;
        bool rising = this->rising;
        float left1 = this->left1, left2 = this->left2;
        float right1 = this->right1, right2 = this->right2;
        float* slots = line->data();
        std::int32_t slot = static_cast<std::int32_t>(position);

        for (std::int32_t i = 0; i < frames; ++i) {
            if (sweep > 1.0f) {
                sweep = 1.0f;
                rising = false;
            } else if (sweep < 0.0f) {
                sweep = 0.0f;
                rising = true;
            }
            sweep = rising ? sweep + step : sweep - step;
            const Resonator lc = resonator(std::clamp(half - depth * sweep, 0.0f, 1.0f), r);
            const Resonator rc =
                resonator(std::clamp(half - (1.0f - sweep) * depth, 0.0f, 1.0f), r);

            float x = input[i];
            if (drive > 0.0f) {
                const float k = 20.0f * drive;
                const float n = std::fabs(x) < 1.0f ? 0.0f : std::fabs(std::trunc(x));
                x = std::clamp(((n + k) * x) / (n * (k - 1.0f) + x * x + 1.0f), -1.0f, 1.0f);
            }
            float read = position - delay;
            read = read < 0.0f ? read + kWrapLength : read;
            slots[slot] = x;
            const float delayed = slots[static_cast<std::int32_t>(read)];
            slots[slot] = slots[slot] + delayed * feedback;
            position = position + 1.0f;
            ++slot;
            if (position > static_cast<float>(kLastWriteSlot)) {
                position = 0.0f;
                slot = 0;
            }

            const float yLeft = lc.g * delayed + lc.b1 * left1 + lc.b2 * left2;
            left2 = left1;
            left1 = yLeft;
            const float yRight = rc.g * delayed + rc.b1 * right1 + rc.b2 * right2;
            right2 = right1;
            right1 = yRight;
            if (replacing) {
                left[i] = 2.0f * yLeft;
                right[i] = 2.0f * yRight;
            } else {
                left[i] += 2.0f * yLeft;
                right[i] += 2.0f * yRight;
            }
        }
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

// ---- Quisel, adding: three taps of a delay line that a triangle oscillator moves.

class QuiselChorusKernel {
public:
    explicit QuiselChorusKernel(QuiselEffect& effect)
        : p(valuesOf(effect, 5)), line(std::make_unique<Slots>()) {
        phase = effect.chorusState().lfoPhase;
        position = effect.chorusState().writePosition;
        *line = effect.chorusState().chorusLine;
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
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
        auto wrapped = [](float at) { return at < 0.0f ? at + kWrapLength : at; };

        for (std::int32_t i = 0; i < frames; ++i) {
            const float x = input[i];
            phase += rate;
            if (phase > 1.0f) {
                phase -= 1.0f;
            }
            const float t = phase > 0.5f ? 2.0f - 2.0f * phase : 2.0f * phase;
            const float shift = t * reach;
            const float full = wrapped(position - tap0 - shift);
            const float tapLeft = wrapped(position - tap1 - shift);
            const float tapRight = wrapped(position - tap2 - shift);
            const float d = slots[static_cast<std::int32_t>(full)];
            slots[slot] = x + d * feedback;
            const float wetLeft = slots[static_cast<std::int32_t>(tapLeft)];
            const float wetRight = slots[static_cast<std::int32_t>(tapRight)];
            position = position + 1.0f;
            ++slot;
            if (position > static_cast<float>(kLastWriteSlot)) {
                position = 0.0f;
                slot = 0;
            }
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
        delay = std::clamp(wholeNumberOf(static_cast<double>(p[QuiselEffect::delayTime]) * 1764.0),
                           0, kSize - 1);
    }

    void run(const float* input, float* left, float* right, std::int32_t frames) {
        const float wet = p[QuiselEffect::mix];
        const float feedback = p[QuiselEffect::delayFeedback];
        std::int32_t cursor = this->cursor;
        float level = this->level;
        float* slots = ring.data();
        std::int32_t read = cursor - delay < 0 ? cursor - delay + kSize : cursor - delay;
        for (std::int32_t i = 0; i < frames; ++i) {
            const float y = slots[read] * wet;
            level = y > level ? y : level;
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

// ---- The comparison.

double median(std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

template <typename Effect, typename Kernel, bool replacing>
void processingBesideKernel(benchmark::State& state, const Settings& settings) {
    auto effect = std::make_unique<Effect>();
    for (const auto& [index, value] : settings) {
        effect->setParameter(index, value);
    }
    Kernel kernel(*effect);

    // The noise does not repeat from block to block: a branch predictor learns a pattern of
    // one block, which hides the cost of any branch on the signal.
    std::vector<float> noise(kNoiseLength);
    std::uint32_t seed = 12345;
    for (float& s : noise) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>(static_cast<std::int32_t>(seed >> 8) - 8388608) / 8388608.0f;
    }
    std::vector<float> left(kBlock), right(kBlock), kernelLeft(kBlock), kernelRight(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    std::vector<double> processingTimes, kernelTimes;
    processingTimes.reserve(kBlocks);
    kernelTimes.reserve(kBlocks);

    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    std::size_t offset = 0;
    std::int64_t block = 0;
    for (auto _ : state) {
        float* input = noise.data() + offset;
        offset = (offset + kBlock) % noise.size();
        // The adding processing adds to what is there: both start each block from silence.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        std::fill(kernelLeft.begin(), kernelLeft.end(), 0.0f);
        std::fill(kernelRight.begin(), kernelRight.end(), 0.0f);
        float* inputs[1] = {input};
        auto processing = [&] {
            const auto start = Clock::now();
            if constexpr (replacing) {
                effect->processReplacing(inputs, outputs, kBlock);
            } else {
                effect->process(inputs, outputs, kBlock);
            }
            benchmark::ClobberMemory();
            processingTimes.push_back(seconds(start, Clock::now()));
        };
        auto bare = [&] {
            const auto start = Clock::now();
            kernel.run(input, kernelLeft.data(), kernelRight.data(), kBlock);
            benchmark::ClobberMemory();
            kernelTimes.push_back(seconds(start, Clock::now()));
        };
        // Which of the two goes first alternates, so neither always finds the input cached.
        if (block % 2 == 0) {
            processing();
            bare();
        } else {
            bare();
            processing();
        }
        state.SetIterationTime(processingTimes.back() + kernelTimes.back());
        if (std::memcmp(left.data(), kernelLeft.data(), sizeof(float) * kBlock) != 0 ||
            std::memcmp(right.data(), kernelRight.data(), sizeof(float) * kBlock) != 0) {
            state.SkipWithError(("the kernel's output differs from the processing's in block " +
                                 std::to_string(block))
                                    .c_str());
            break;
        }
        ++block;
    }
    if (processingTimes.empty() || processingTimes.size() != kernelTimes.size()) {
        return;
    }
    const double processingTime = median(processingTimes) / kBlock * 1e9;
    const double kernelTime = median(kernelTimes) / kBlock * 1e9;
    state.counters["processing_ns"] = processingTime;
    state.counters["kernel_ns"] = kernelTime;
    state.counters["ratio"] = processingTime / kernelTime;
}

template <typename Effect, typename Kernel, bool replacing>
void add(const std::string& name, const Settings& settings) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [settings](benchmark::State& state) {
                                     processingBesideKernel<Effect, Kernel, replacing>(state,
                                                                                       settings);
                                 })
        ->Iterations(kBlocks)
        ->UseManualTime();
}

const Settings programZero{};
// Both resonators between 0.2 and 0.5 cycles per sample, moving with the sweep.
const Settings ombrelBothAway{{OmbrelEffect::filterFreq, 1.0f}, {OmbrelEffect::sweepDepth, 0.3f}};
// The shaper and the delay in the path as well.
const Settings ombrelDriven{{OmbrelEffect::distDepth, 0.4f}, {OmbrelEffect::delayTime, 0.5f}};

} // namespace

int main(int argc, char** argv) {
#if defined(__SSE__) || defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
    add<TarvikEffect, TarvikKernel<true>, true>("Tarvik/program0/processReplacing", programZero);
    add<TarvikEffect, TarvikKernel<false>, false>("Tarvik/program0/process", programZero);
    add<OmbrelEffect, OmbrelKernel<true>, true>("Ombrel/program0/processReplacing", programZero);
    add<OmbrelEffect, OmbrelKernel<false>, false>("Ombrel/program0/process", programZero);
    add<OmbrelEffect, OmbrelKernel<true>, true>("Ombrel/bothAway/processReplacing", ombrelBothAway);
    add<OmbrelEffect, OmbrelKernel<true>, true>("Ombrel/driven/processReplacing", ombrelDriven);
    add<QuiselEffect, QuiselDelayKernel, true>("Quisel/program0/processReplacing", programZero);
    add<QuiselEffect, QuiselChorusKernel, false>("Quisel/program0/process", programZero);
    return bench::runRegisteredBenchmarks(argc, argv);
}
