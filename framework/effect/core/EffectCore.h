// The effect itself, as every format sees it: the parameters with their live values and
// texts, the bank of 16 programs, the processing of one input into two outputs (adding into
// the outputs or replacing them), the sample rate, the meter, and whether the instance could
// be made. It knows no plug-in format: each format is a thin adapter over it, and an editor
// reaches it only through its format's parameter calls.
//
// An effect derives from it with its description, its signal state and its two processing
// functions.
//
// Threads: parameters, programs and names may be set and read from any thread while the
// audio thread processes; nothing here waits, allocates or calls the system after
// construction. Every change tells the observer (an editor) once: a parameter set marks that
// parameter, a program switch or rename marks everything.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "framework/effect/core/Description.h"
#include "framework/effect/core/ParameterObserver.h"
#include "framework/effect/core/ProgramBank.h"
#include "framework/effect/dsp/RateScale.h"

namespace effect {

static_assert(std::atomic<float>::is_always_lock_free);
static_assert(std::atomic<ParameterObserver*>::is_always_lock_free);

class EffectCore {
public:
    static constexpr std::int32_t kProgramCount = 16;
    static constexpr std::size_t kProgramNameSize = ProgramName::capacity;

    virtual ~EffectCore();
    EffectCore(const EffectCore&) = delete;
    EffectCore& operator=(const EffectCore&) = delete;

    const EffectInfo& info() const { return description; }
    std::int32_t parameterCount() const { return count; }
    // Whether everything the instance needs could be made. A format hands an instance that is
    // not ready to no host; the next instance tries again.
    bool ready() const { return allocated; }

    // Stores the value unchanged, without a range check, into the current program and the
    // live value the processing reads. An index that is not a parameter stores nothing.
    void setParameter(std::int32_t index, float value);
    // The live value; 0 for an index that is not a parameter.
    float getParameter(std::int32_t index) const;
    // Into text, which holds kHostTextLength + 1 bytes; an index that is not a parameter
    // leaves the text untouched.
    void getParameterName(std::int32_t index, char* text) const;
    void getParameterUnit(std::int32_t index, char* text) const;
    void getParameterText(std::int32_t index, char* text) const;
    // The text the parameter would show at this value; the same as getParameterText's when
    // the value is the live one.
    void getParameterTextOf(std::int32_t index, float value, char* text) const;
    // The value a text that getParameterText wrote stands for, within 0..1 (a number beyond
    // is taken at the end; for a mapped kind, a number of the range's terms: "250" ms, "0" Hz
    // of a logarithmic range is its bottom); false for a text that is no such number, a number that
    // is no finite float ("1e39", "-1e308", "nan"), one whose value is not finite (a huge number of
    // decibels), or no parameter.
    bool parameterValueOfText(std::int32_t index, const char* text, float& value) const;

    // Makes the program current and applies its values in the description's order. A number
    // outside the bank changes nothing.
    void setProgram(std::int32_t program);
    std::int32_t getProgram() const { return currentProgram.load(std::memory_order_relaxed); }
    // At most 23 characters of text, into the current program.
    void setProgramName(const char* text);
    // The current program's name into text (kProgramNameSize bytes); an untouched program
    // reads "Init 1" to "Init 16".
    void getProgramName(char* text) const;
    // Any program's name and stored values, as getProgramName and getParameter read them for
    // the current one; nothing (empty, 0) for numbers outside the bank.
    void getProgramNameAt(std::int32_t program, char* text) const;
    float getProgramValue(std::int32_t program, std::int32_t index) const;
    // What a saved bank brings back: a program's name and stored values, current or not.
    // The current program's live values are not touched: setProgram applies them.
    void setProgramNameAt(std::int32_t program, const char* text);
    void setProgramValue(std::int32_t program, std::int32_t index, float value);

    // Sets every parameter to the factory sound's value (info().sounds), in the program
    // order, as setParameter does: into the live values and the current program, whose name
    // stays. False, changing nothing, for a number that is no sound.
    bool loadSound(std::int32_t sound);

    // The audio thread. inputs[0] is the input, outputs[0] and outputs[1] the left and right
    // outputs; process adds into them, processReplacing overwrites them.
    virtual void process(float** inputs, float** outputs, std::int32_t sampleFrames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) = 0;
    // The host stopped or starts the processing; the effects keep their signal state unless
    // they say otherwise. Not while the audio thread processes: resume takes the sample rate
    // the host set last, and a rate other than the one the signal path runs at prepares the
    // path for it afresh (rateChanged).
    virtual void suspend();
    void resume();

    // The host's rate, from any thread; the signal path takes it at the next resume, or at
    // the next processing call of a host that tells the rate while processing is on.
    void setSampleRate(float rate);
    float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    // The rate the signal path runs at, as its constants convert to it.
    const RateScale& rateScale() const { return scale; }

    // The level since the last call, then 0.
    float getMeterLevel() { return meterLevel.exchange(0.0f, std::memory_order_relaxed); }

    // The one observer of the changes (the editor), or none. Set by the one thread that owns
    // the observer (a face's UI thread, or whoever destroys the instance). On return no call
    // into the previous observer is under way or can begin, so the caller may free it at once:
    // this waits for a call that another thread already began (a few instructions) to end.
    // The thread that tells never waits.
    void setObserver(ParameterObserver* observer);

protected:
    // Makes the bank with every value at its program default and the live values at their
    // initial values. Check ready() after construction.
    explicit EffectCore(const EffectInfo& description);

    // Applies program 0; an effect's constructor calls it last, once the effect's own parts
    // exist.
    void finishConstruction();
    // An allocation the effect needs failed: the instance is not ready.
    void constructionFailed() { allocated = false; }

    // The signal path now runs at another rate: an effect whose path counts samples converts
    // its constants through the scale here and starts its signal state afresh. Called by
    // resume or by the processing functions (takeHostRate), so it must not fail, allocate,
    // wait or call the system, and must take a bounded time.
    virtual void rateChanged(const RateScale& newScale);
    // Each processing function calls this first (as resume does): a rate the host set since
    // the path last took one prepares the path for it.
    void takeHostRate() {
        const float rate = sampleRate.load(std::memory_order_relaxed);
        if (std::bit_cast<std::uint32_t>(rate) != takenRateBits) [[unlikely]] {
            takenRateBits = std::bit_cast<std::uint32_t>(rate);
            applyRate(rate);
        }
    }

    // How a value reaches the effect, for a parameter set and a program switch alike: stores
    // it. An effect that derives more from a value (a delay length) overrides it and stores
    // through storeParameter.
    virtual void applyParameter(std::int32_t index, float value);
    void storeParameter(std::int32_t index, float value);
    // The number the value text shows for a value of the parameter; the value itself unless
    // the effect derives another from it. Not asked for the mapped kinds of value text: their
    // range says what the text shows.
    virtual float valueForText(std::int32_t index, float value) const;
    // The value a whole number that valueForText gave stands for (the inverse of it, for the
    // parameters whose text is a whole number).
    virtual bool valueOfWholeNumber(std::int32_t index, double number, float& value) const;

    bool isParameter(std::int32_t index) const { return index >= 0 && index < count; }
    float liveValue(std::int32_t index) const {
        return live[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }

    std::atomic<float> meterLevel{0.0f};

private:
    void applyRate(float rate);
    void notifyParameter(std::int32_t index);
    void notifyEverything();

    EffectInfo description;
    std::int32_t count;
    bool allocated = true;
    ProgramRecord* programs = nullptr; // kProgramCount records
    // Relaxed: a program switch on one thread while another stores an automated value.
    std::atomic<std::int32_t> currentProgram{0};
    std::array<std::atomic<float>, kMaxParameters> live{};
    std::atomic<float> sampleRate{44100.0f};
    // The rate the path last took, as the host gave it, and what it makes of the path's
    // constants: written by resume or the audio thread (takeHostRate), read by the audio
    // thread.
    std::uint32_t takenRateBits = std::bit_cast<std::uint32_t>(44100.0f);
    RateScale scale;
    std::atomic<ParameterObserver*> observer{nullptr};
    // How many threads are between taking the observer and the end of their call into it.
    std::atomic<std::int32_t> telling{0};
};

} // namespace effect
