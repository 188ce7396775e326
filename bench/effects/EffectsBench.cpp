// Cost per sample of each listed effect's two processing operations on 512-frame blocks, called
// directly on the effect's core, at each setting of its folder's bench.txt (program 0 without
// it). Noise keeps every path busy; an impulse followed by silence
// shows whether decaying state slows the processing down (it must not, by more than 10 %).
// Each runs at 44.1, 48 and 96 kHz (the last part of its name), side by side: the cost per
// host sample at each rate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/effects/BenchSettings.h"
#include "bench/effects/RunBenchmarks.h"
#include "framework/effect/editors/EffectList.h"

using namespace effect;

namespace {

constexpr std::int32_t kBlock = 512;
constexpr std::size_t kNoiseLength = 512 * 256;

enum class Signal { noise, impulse };
enum class Call { replacing, adding };

using Settings = std::vector<std::pair<std::int32_t, float>>;

constexpr std::int64_t kRates[] = {44100, 48000, 96000};

void runEffect(benchmark::State& state, const ListedEffect& listed, Call call, Signal signal,
               const Settings& settings) {
    std::unique_ptr<EffectCore> effect(listed.parts.makeCore());
    if (!effect) {
        state.SkipWithError("the effect could not be made");
        return;
    }
    for (const auto& [index, value] : settings) {
        effect->setParameter(index, value);
    }
    // As a host starts the processing: the rate, then resume.
    effect->setSampleRate(static_cast<float>(state.range(0)));
    effect->resume();
    // The noise does not repeat from block to block: a branch predictor learns a pattern of
    // one block, which hides the cost of any branch on the signal.
    std::vector<float> in(signal == Signal::noise ? kNoiseLength : kBlock, 0.0f);
    std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f);
    std::uint32_t seed = 12345;
    if (signal == Signal::noise) {
        for (float& s : in) {
            seed = seed * 1664525u + 1013904223u;
            s = static_cast<float>(static_cast<std::int32_t>(seed >> 8) - 8388608) / 8388608.0f;
        }
    } else {
        in[0] = 1.0f;
    }
    float* inputs[1] = {in.data()};
    float* outputs[2] = {left.data(), right.data()};
    bool first = true;
    std::size_t offset = 0;
    for (auto _ : state) {
        inputs[0] = in.data() + offset;
        offset = (offset + kBlock) % in.size();
        if (call == Call::replacing) {
            effect->processReplacing(inputs, outputs, kBlock);
        } else {
            effect->process(inputs, outputs, kBlock);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
        if (first && signal == Signal::impulse) {
            in[0] = 0.0f;
            first = false;
        }
    }
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(kBlock),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void registerAll(const ListedEffect& listed, const char* setting, const Settings& s) {
    const std::pair<Call, const char*> calls[] = {{Call::replacing, "processReplacing"},
                                                  {Call::adding, "process"}};
    const std::pair<Signal, const char*> signals[] = {{Signal::noise, "noise"},
                                                      {Signal::impulse, "silence"}};
    for (const auto& [call, callName] : calls) {
        for (const auto& [signal, signalName] : signals) {
            const std::string title =
                std::string(listed.name) + "/" + setting + "/" + callName + "/" + signalName;
            auto* benchmark = benchmark::RegisterBenchmark(
                title.c_str(), [&listed, call = call, signal = signal, s](benchmark::State& state) {
                    runEffect(state, listed, call, signal, s);
                });
            benchmark->ArgName("rate");
            for (const std::int64_t rate : kRates) {
                benchmark->Arg(rate);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        for (const ListedEffect& listed : listedEffects()) {
            for (const bench::BenchSetting& setting :
                 bench::benchSettings(listed, QMT_SOURCE_ROOT)) {
                registerAll(listed, setting.name.c_str(), setting.values);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "effectsBench: %s\n", error.what());
        return 1;
    }
    return bench::runRegisteredBenchmarks(argc, argv);
}
