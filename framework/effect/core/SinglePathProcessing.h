// The processing functions of a SinglePathEffect. The effect's signal-processing file includes
// this after its path and instantiates the base there, once:
//     template class effect::SinglePathEffect<EchoEffect, EchoSignalState>;
// so that both functions, with the path inlined, are compiled only with that file's options.
#pragma once

#include <cstdint>

#include "framework/effect/core/SinglePathEffect.h"
#include "framework/effect/dsp/ProcessBlock.h"

namespace effect {

template <typename Effect, typename State>
void SinglePathEffect<Effect, State>::process(float** inputs, float** outputs,
                                              std::int32_t sampleFrames) {
    this->takeHostRate();
    processStereo(inputs, outputs, sampleFrames, [this](auto... block) {
        if (this->rateScale().atDesignRate()) {
            static_cast<Effect*>(this)->template run<false, true>(block...);
        } else {
            static_cast<Effect*>(this)->template run<false, false>(block...);
        }
    });
}

template <typename Effect, typename State>
void SinglePathEffect<Effect, State>::processReplacing(float** inputs, float** outputs,
                                                       std::int32_t sampleFrames) {
    this->takeHostRate();
    processStereo(inputs, outputs, sampleFrames, [this](auto... block) {
        if (this->rateScale().atDesignRate()) {
            static_cast<Effect*>(this)->template run<true, true>(block...);
        } else {
            static_cast<Effect*>(this)->template run<true, false>(block...);
        }
    });
}

} // namespace effect
