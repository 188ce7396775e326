// What the processing functions share: the checks before a sample is touched, where a
// computed sample goes, and the body of an effect's two processing functions when its
// adding and replacing signal paths are one.
#pragma once

#include <cstdint>

#include "framework/effect/dsp/DenormalGuard.h"

namespace effect {

// Whether a processing call has frames to do and the one input and two outputs our effects
// use.
inline bool hasWorkToDo(float** inputs, float** outputs, std::int32_t sampleFrames) {
    return sampleFrames > 0 && inputs != nullptr && outputs != nullptr && inputs[0] != nullptr &&
           outputs[0] != nullptr && outputs[1] != nullptr;
}

// Puts a computed sample into an output: the replacing processing stores it over what the
// output held, the adding processing adds it.
template <bool replacing> inline void emit(float& output, float sample) {
    if constexpr (replacing) {
        output = sample;
    } else {
        output += sample;
    }
}

// Runs a signal path, `run(input, left, right, sampleFrames)`, over a processing call's
// buffers when there is work to do, with denormals flushed for its length. `run` is the
// effect's path for one of the two processing functions; it is inlined here, so each
// function is one loop with no call per sample.
template <typename Run>
inline void processStereo(float** inputs, float** outputs, std::int32_t sampleFrames, Run&& run) {
    if (!hasWorkToDo(inputs, outputs, sampleFrames)) {
        return;
    }
    DenormalGuard guard;
    run(inputs[0], outputs[0], outputs[1], sampleFrames);
}

} // namespace effect
