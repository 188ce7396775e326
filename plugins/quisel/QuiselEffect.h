// Quisel: its adding processing is a modulated multi-tap delay with feedback and the dry
// signal mixed in; its replacing processing is a plain feedback delay over a separate ring,
// and only that one reports a level to the host's meter.
#pragma once

#include <array>
#include <atomic>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/dsp/DelayLine.h"
#include "plugins/SharedParameters.h"

namespace plugins {

class QuiselEffect : public effect::EffectCore {
public:
    enum Parameter : std::int32_t {
        delayTime,
        delayFeedback,
        mix,
        lfoFreq,
        lfoDepth,
    };

    // The factory sounds. Values in parameter order: the delay (1764 samples at 1), its
    // feedback, the wet mix, the oscillator's rate (10 Hz at 1) and depth (44 samples at 1).
    // The oscillator moves the taps of the adding processing only; the replacing processing,
    // which hosts call, is the plain delay, so there the sounds differ by delay, feedback and
    // mix.
    static constexpr effect::Sound sounds[] = {
        // delay  feedback  mix   rate   depth
        {"Slap-Back", {1.0f, 0.2f, 0.8f, 0.0f, 0.0f}},
        {"Doubler", {0.45f, 0.0f, 0.9f, 0.05f, 0.3f}},
        {"Ghost Echo", {1.0f, 0.5f, 0.4f, 0.0f, 0.0f}},
        {"Short Room", {0.6f, 0.6f, 0.7f, 0.02f, 0.2f}},
        {"Flutter Echo", {0.7f, 0.85f, 0.8f, 0.0f, 0.0f}},
        {"Hollow Tube", {0.02f, 0.7f, 0.9f, 0.1f, 0.5f}},
        {"Metal Comb", {0.05f, 0.9f, 0.7f, 0.0f, 0.0f}},
        {"Low Drone Comb", {0.2f, 0.93f, 0.8f, 0.0f, 0.0f}},
        {"Long Flutter Wash", {1.0f, 0.95f, 0.9f, 0.05f, 0.8f}},
    };

    static constexpr effect::Description<5> description{
        "Quisel",
        "QmtQ",
        "urn:qmt-effects:quisel",
        "qmt-effects.quisel",
        {{
            // The shared delay entry, its value read as a whole number.
            {" Delay  ", "samples ", effect::ValueText::asInteger, 0.5f, 0.0f, "delay"},
            shared_parameters::feedback, // delayFeedback
            shared_parameters::volume,   // mix
            shared_parameters::freq,     // lfoFreq
            shared_parameters::depth,    // lfoDepth
        }},
        {0, 1, 2, 3, 4},
        // Left to right over the painted labels Delay, FBack, Freq, Depth and Mix: parameter,
        // reset value, display scale, percent display.
        {{
            {delayTime, 0.5f, 40.0f, false},   // Delay, 0 to 40
            {delayFeedback, 0.5f, 1.0f, true}, // FBack
            {lfoFreq, 0.75f, 10.0f, false},    // Freq, 0 to 10
            {lfoDepth, 0.75f, 1.0f, true},     // Depth
            {mix, 0.75f, 1.0f, true},          // Mix
        }},
        60,
        238,
        sounds,
    };
    static constexpr std::int32_t kRingSize = 44100;

    // Safety limits far above anything the effect gives at settings within 0 to 1 from input
    // within full scale: below them they change nothing. Every write into either delay line
    // stays within kSignalLimit and the mix and feedback values within kSettingLimit, a value
    // that is not a number becoming 0, and an oscillator phase that is not finite returns to
    // 0 at the end of the block; so no setting or input a host sends can leave a value in the
    // state that is not a number. The wet outputs stay within kSignalLimit at mix values
    // within 1; the adding processing passes its dry input through as it comes.
    static constexpr float kSignalLimit = effect::DelayLine::kWriteLimit;
    static constexpr float kSettingLimit = 1024.0f;

    // What the adding processing carries from one sample to the next.
    struct ChorusState {
        // Starts below 0, so the first oscillator cycle runs from -2 up to 0.
        float lfoPhase = -1.0f;
        // Always a whole number from 0 to 44100.
        float writePosition = 0.0f;
        effect::DelayLine::Slots chorusLine{};
    };

    QuiselEffect();
    ~QuiselEffect() override;

    void suspend() override;
    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;

    // Sets the delay length of both processing operations.
    void setDelay(float value);

    // How many samples of the remaining ones the replacing processing takes in one run
    // from these positions: a run never passes the end of the ring with either of them.
    static std::int32_t runLength(std::int32_t cursor, std::int32_t readPosition,
                                  std::int32_t remaining);

    const ChorusState& chorusState() const { return chorus; }
    const float* ringData() const { return ring; }
    std::int32_t ringCursor() const { return cursor; }
    std::int32_t ringReadPosition() const { return readPosition; }

protected:
    void rateChanged(const effect::RateScale& newScale) override;
    void applyParameter(std::int32_t index, float value) override;
    float valueForText(std::int32_t index, float value) const override;
    bool valueOfWholeNumber(std::int32_t index, double number, float& value) const override;

private:
    // A delay of `designSamples` samples at 44,100 Hz in samples at the host's rate, within
    // the ring.
    std::int32_t hostDelay(std::int32_t designSamples) const;

    // The adding processing's signal path.
    template <bool limitMix>
    void runChorus(const float* input, float* left, float* right, std::int32_t sampleFrames);

    // The delay line of the replacing processing, on the heap.
    std::int32_t ringSize = kRingSize;
    float* ring = nullptr;
    std::int32_t cursor = 0;
    std::int32_t readPosition = 0;
    // Set by the user-interface thread, read by the audio thread at the start of a run: the
    // delay in samples at 44,100 Hz, which the audio thread turns into samples at the host's
    // rate.
    std::atomic<std::int32_t> delaySamples{0};

    ChorusState chorus;

    // What the rate makes of the path's constants (those of 44,100 Hz to begin with).
    float chorusLength = 1764.0f;
    float sweepSamples = 44.1f;
    float oscillatorDivisor = 4410.0f;
};

} // namespace plugins
