// An effect whose adding and replacing processing are one signal path: the effect writes the
// path once, as `template <bool replacing, bool designRate> void run(input, left, right,
// sampleFrames)` over the signal state it carries from block to block, and this base gives it
// the two processing functions and the state. `designRate` is true at 44,100 Hz, where the
// constants need no conversion: a path whose per-sample work differs elsewhere keeps the loop
// it was written as there.
//
// The processing functions are defined in SinglePathProcessing.h, which only the effect's
// signal-processing file includes: they are compiled there, with the path inlined, under that
// file's floating-point options (on 32-bit x86 the SSE unit, without which the denormal guard
// has no register to set).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/effect/core/EffectCore.h"

namespace effect {

template <typename Effect, typename State> class SinglePathEffect : public EffectCore {
public:
    using SignalState = State;

    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;

    const SignalState& signalState() const { return state; }

protected:
    using EffectCore::EffectCore;

    // Starts the signal state afresh, in place (it may be large).
    void restartSignal() {
        std::destroy_at(&state);
        std::construct_at(&state);
    }

    SignalState state;
};

} // namespace effect
