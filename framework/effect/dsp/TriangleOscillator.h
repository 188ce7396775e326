// A triangle oscillator driven by a phase in cycles. Within a cycle the wave rises from 0 at
// phase 0 to 1 at phase 0.5 and falls back to 0 at phase 1; a phase below 0, where the
// effects start theirs, gives twice the phase, so a first cycle from -1 runs from -2 up to 0.
//
// Like the delay line it is made from the phase an effect keeps in its state at the start of
// a block and gives it back at the end.
#pragma once

#include "framework/effect/dsp/SignalLimit.h"

namespace effect {

class TriangleOscillator {
public:
    explicit TriangleOscillator(float phase) : phase(phase) {}

    float currentPhase() const { return phase; }

    // Moves the phase on by `step` cycles; past 1 it goes back by one cycle.
    void advance(float step) {
        phase += step;
        if (phase > 1.0f) {
            phase -= 1.0f;
        }
    }

    // Brings a phase that a step beyond what the parameters allow (or one that is not a
    // number) pushed out of -1 to 1 back within one cycle, 0 to 1.
    void keepWithinCycle() { phase = phaseWithinCycle(phase); }

    // The wave at the current phase.
    float value() const {
        float t = 2.0f * phase;
        if (phase > 0.5f) {
            t = 2.0f - 2.0f * phase;
        }
        return t;
    }

private:
    float phase;
};

} // namespace effect
