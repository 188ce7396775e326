// The smallest concrete effect: the framework's defaults, with a few hooks the tests watch.
#pragma once

#include "framework/effect/boundary/ExtendedEffect.h"

class BareEffect : public ExtendedEffect {
public:
    // The defaults give a bank of 16 programs and 4 parameters. The host callback may be null, and
    // most tests pass null.
    explicit BareEffect(audioMasterCallback host, std::int32_t programs = 16,
                        std::int32_t parameters = 4)
        : ExtendedEffect(host, programs, parameters) {}
    // Sets the flag that destroyed points at, so a test can see when the dispatcher or the entry
    // deletes the instance.
    ~BareEffect() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }

    void process(float**, float**, std::int32_t) override {}
    void suspend() override { ++suspendCount; }
    void resume() override { ++resumeCount; }
    float getMeterLevel() override { return meter; }
    // ready reports false while notReady is set, which the entry tests use to make an instance
    // refuse to start.
    bool ready() const override { return !notReady; }

    using EffectBase::blockSize;
    using EffectBase::currentProgram;
    using EffectBase::sampleRate;

    int suspendCount = 0;
    int resumeCount = 0;
    float meter = 0.0f;
    bool* destroyed = nullptr;
    bool notReady = false;
};
