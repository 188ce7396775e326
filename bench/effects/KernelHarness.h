// What the kernel benchmarks (kernelBench) share: each effect's folder may hold a
// <Name>KernelBench.cpp whose kernels, the effect's arithmetic written as one plain loop, run
// beside its processing functions through processingBesideKernel; the build adds every listed
// effect's file to the program (bench/effects/CMakeLists.txt).
//
// Block by block the two take turns on the same noise, each with its own state, so that a
// machine busy with something else slows both alike; the counters are the median time per
// sample of each over the blocks and their ratio (processing / kernel). Every block's outputs
// are compared: a kernel that does not give the processing's numbers bit for bit is not its
// kernel, and the benchmark stops with an error saying so.
#pragma once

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

#include "framework/effect/dsp/DelayLine.h"
#include "platform/WholeNumber.h"

namespace kernel_bench {

using namespace effect;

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

inline float lengthTerm(float value) {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// ---- The comparison.

inline double median(std::vector<double>& values) {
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

// Program 0 as the effect starts.
inline const Settings programZero{};

} // namespace kernel_bench
