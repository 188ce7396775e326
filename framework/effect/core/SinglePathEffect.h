// An effect whose adding and replacing processing are one signal path: the effect writes the
// path once, as `template <bool replacing> void run(input, left, right, sampleFrames)` over
// the signal state it carries from block to block, and this base gives it the two processing
// functions and the state.
//
// The path is a member template defined where the effect's signal processing is compiled; that
// file instantiates both forms of it (run<false> and run<true>), since the processing functions
// here may be instantiated anywhere the effect is.
#pragma once

#include <cstdint>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/dsp/ProcessBlock.h"

namespace effect {

template <typename Effect, typename State> class SinglePathEffect : public EffectCore {
public:
    using SignalState = State;

    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override {
        processStereo(inputs, outputs, sampleFrames, [this](auto... block) {
            static_cast<Effect*>(this)->template run<false>(block...);
        });
    }

    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override {
        processStereo(inputs, outputs, sampleFrames, [this](auto... block) {
            static_cast<Effect*>(this)->template run<true>(block...);
        });
    }

    const SignalState& signalState() const { return state; }

protected:
    using EffectCore::EffectCore;

    SignalState state;
};

} // namespace effect
