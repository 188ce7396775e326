// Who wants to hear that a value of an effect changed: an open or closed editor. The effect
// tells it from whichever thread made the change, the audio thread included, so an observer
// only leaves itself a mark (lock-free, no allocation, no system call) and acts on it on its
// own thread.
#pragma once

#include <cstdint>

class ParameterObserver {
public:
    // One parameter's value changed.
    virtual void parameterChanged(std::int32_t index) = 0;
    // Anything may have changed: a program switch or a rename.
    virtual void everythingChanged() = 0;

protected:
    ~ParameterObserver() = default;
};
