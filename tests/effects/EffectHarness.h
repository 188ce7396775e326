// Drives the effect cores the way a host's adapter does, without any format in between.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/effect/editors/EffectList.h"

using namespace effect;

// The program name's buffer, terminator included, as every host hands it over.
inline constexpr std::size_t kProgramNameSize = EffectCore::kProgramNameSize;

// One effect of the build's list: the tests that go over every effect take them all from
// everyEffect(), so that a new effect gets the same checks; a test of one effect's own
// behaviour names it with effectNamed.
using Kind = const effect::ListedEffect*;
enum class Mode { replace, add };

inline std::vector<Kind> everyEffect() {
    std::vector<Kind> kinds;
    for (const effect::ListedEffect& listed : effect::listedEffects()) {
        kinds.push_back(&listed);
    }
    return kinds;
}

inline Kind effectNamed(const char* name) {
    Kind kind = effect::findListedEffect(name);
    if (kind == nullptr) {
        std::abort();
    }
    return kind;
}

// Lower case, as in the cases' names.
inline const char* nameOf(Kind kind) {
    return kind->lower;
}

inline const char* nameOf(Mode mode) {
    return mode == Mode::replace ? "replace" : "add";
}

inline std::unique_ptr<EffectCore> newEffect(Kind kind) {
    return std::unique_ptr<EffectCore>(kind->parts.makeCore());
}

inline std::int32_t parameterCountOf(Kind kind) {
    return kind->parts.info.parameterCount();
}

// The noise source the golden renders were made with: the top 24 bits of an LCG, in -1 to 1,
// exact in 32 bits.
class Noise {
public:
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state >> 8) - 8388608) / 8388608.0f;
    }

    std::vector<float> block(std::size_t frames, float amplitude = 1.0f) {
        std::vector<float> samples(frames);
        for (float& s : samples) {
            s = amplitude * next();
        }
        return samples;
    }

private:
    std::uint32_t state = 12345;
};

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// One processing call on the whole input. Adding calls start from the given output values.
inline Stereo processBlock(EffectCore& effect, Mode mode, const std::vector<float>& input,
                           float leftStart = 0.0f, float rightStart = 0.0f) {
    Stereo out{std::vector<float>(input.size(), leftStart),
               std::vector<float>(input.size(), rightStart)};
    std::vector<float> in = input;
    float* inputs[1] = {in.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    const auto frames = static_cast<std::int32_t>(input.size());
    if (mode == Mode::replace) {
        effect.processReplacing(inputs, outputs, frames);
    } else {
        effect.process(inputs, outputs, frames);
    }
    return out;
}

// The whole input in calls of at most blockSize frames.
inline Stereo render(EffectCore& effect, Mode mode, const std::vector<float>& input,
                     std::size_t blockSize = 512) {
    Stereo all;
    for (std::size_t at = 0; at < input.size(); at += blockSize) {
        const std::size_t n = std::min(blockSize, input.size() - at);
        const std::vector<float> part(input.begin() + static_cast<std::ptrdiff_t>(at),
                                      input.begin() + static_cast<std::ptrdiff_t>(at + n));
        Stereo out = processBlock(effect, mode, part);
        all.left.insert(all.left.end(), out.left.begin(), out.left.end());
        all.right.insert(all.right.end(), out.right.begin(), out.right.end());
    }
    return all;
}
