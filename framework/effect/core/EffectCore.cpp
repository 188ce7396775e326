#include "framework/effect/core/EffectCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "framework/effect/core/TextCopy.h"
#include "framework/effect/core/ValueTexts.h"
#include "platform/WholeNumber.h"

namespace effect {

EffectCore::EffectCore(const EffectInfo& description)
    : description(description), count(description.parameterCount()) {
    if (count > kMaxParameters) {
        // A description the bank cannot hold; the compile-time checks keep ours within it.
        count = 0;
        allocated = false;
        return;
    }
    for (std::int32_t index = 0; index < count; ++index) {
        live[static_cast<std::size_t>(index)].store(description.parameters[index].initialValue,
                                                    std::memory_order_relaxed);
    }
    programs = new (std::nothrow) ProgramRecord[kProgramCount];
    if (programs == nullptr) {
        // Without a bank there is nothing a host could save or switch to.
        allocated = false;
        return;
    }
    for (std::int32_t p = 0; p < kProgramCount; ++p) {
        for (std::int32_t index = 0; index < count; ++index) {
            programs[p].values[static_cast<std::size_t>(index)].store(
                description.parameters[index].programDefault, std::memory_order_relaxed);
        }
    }
}

EffectCore::~EffectCore() {
    delete[] programs;
}

void EffectCore::finishConstruction() {
    if (programs != nullptr) {
        setProgram(0);
    }
}

void EffectCore::setParameter(std::int32_t index, float value) {
    applyParameter(index, value);
    notifyParameter(index);
}

float EffectCore::getParameter(std::int32_t index) const {
    return isParameter(index) ? liveValue(index) : 0.0f;
}

void EffectCore::getParameterName(std::int32_t index, char* text) const {
    if (isParameter(index)) {
        copyText(text, description.parameters[index].name.text, kHostTextLength);
    }
}

void EffectCore::getParameterUnit(std::int32_t index, char* text) const {
    if (isParameter(index)) {
        copyText(text, description.parameters[index].unit.text, kHostTextLength);
    }
}

void EffectCore::getParameterText(std::int32_t index, char* text) const {
    if (isParameter(index)) {
        getParameterTextOf(index, liveValue(index), text);
    }
}

void EffectCore::getParameterTextOf(std::int32_t index, float parameterValue, char* text) const {
    if (!isParameter(index)) {
        return;
    }
    const ParameterSpec& parameter = description.parameters[index];
    switch (parameter.valueText) {
    case ValueText::linear:
    case ValueText::logarithmic:
        // The range says what the text shows; the effect derives nothing else for it.
        floatToText(mappedNumber(parameter.valueText, parameter.range, parameterValue), text);
        break;
    case ValueText::asFloat:
        floatToText(valueForText(index, parameterValue), text);
        break;
    case ValueText::asDecibels:
        decibelToText(valueForText(index, parameterValue), text);
        break;
    case ValueText::asInteger:
        integerToText(wholeNumberOf(static_cast<double>(valueForText(index, parameterValue))),
                      text);
        break;
    }
}

bool EffectCore::loadSound(std::int32_t sound) {
    if (sound < 0 || sound >= description.soundCount()) {
        return false;
    }
    const std::span<const float> values =
        description.sounds[static_cast<std::size_t>(sound)].values();
    for (std::int32_t index : description.programOrder) {
        if (static_cast<std::size_t>(index) < values.size()) {
            applyParameter(index, values[static_cast<std::size_t>(index)]);
        }
    }
    notifyEverything();
    return true;
}

void EffectCore::setProgram(std::int32_t program) {
    if (program < 0 || program >= kProgramCount) {
        return;
    }
    currentProgram.store(program, std::memory_order_relaxed);
    if (programs == nullptr) {
        return;
    }
    // Each value goes back into the program it came from, now the current one.
    for (std::int32_t index : description.programOrder) {
        applyParameter(index, programs[program].values[static_cast<std::size_t>(index)].load(
                                  std::memory_order_relaxed));
    }
    notifyEverything();
}

void EffectCore::setProgramName(const char* text) {
    if (programs != nullptr) {
        programs[getProgram()].setName(text);
    }
    notifyEverything();
}

void EffectCore::getProgramName(char* text) const {
    // One program throughout, whatever another thread switches to meanwhile.
    getProgramNameAt(getProgram(), text);
}

void EffectCore::getProgramNameAt(std::int32_t program, char* text) const {
    if (programs == nullptr || program < 0 || program >= kProgramCount) {
        text[0] = 0;
        return;
    }
    char name[ProgramName::capacity];
    programs[program].name.get(name);
    if (std::strcmp(name, "Init") == 0) {
        // An untouched program shows its number: "Init 1" to "Init 16".
        char numbered[32];
        std::snprintf(numbered, sizeof(numbered), "Init %d", static_cast<int>(program + 1));
        copyText(text, numbered, kProgramNameSize - 1);
    } else {
        copyText(text, name, kProgramNameSize - 1);
    }
}

float EffectCore::getProgramValue(std::int32_t program, std::int32_t index) const {
    if (programs == nullptr || program < 0 || program >= kProgramCount || !isParameter(index)) {
        return 0.0f;
    }
    return programs[program].values[static_cast<std::size_t>(index)].load(
        std::memory_order_relaxed);
}

void EffectCore::setProgramNameAt(std::int32_t program, const char* text) {
    if (programs != nullptr && program >= 0 && program < kProgramCount) {
        programs[program].setName(text);
        notifyEverything();
    }
}

void EffectCore::setProgramValue(std::int32_t program, std::int32_t index, float value) {
    if (programs != nullptr && program >= 0 && program < kProgramCount && isParameter(index)) {
        programs[program].values[static_cast<std::size_t>(index)].store(value,
                                                                        std::memory_order_relaxed);
    }
}

void EffectCore::suspend() {}

void EffectCore::resume() {
    takeHostRate();
}

void EffectCore::setSampleRate(float rate) {
    sampleRate.store(rate, std::memory_order_relaxed);
}

void EffectCore::applyRate(float rate) {
    const RateScale hostScale(static_cast<double>(rate));
    if (!(hostScale == scale)) {
        scale = hostScale;
        rateChanged(scale);
    }
}

void EffectCore::rateChanged(const RateScale&) {}

// Why an observer may be freed once setObserver returns, though any thread may be telling it
// at that moment. A teller counts itself in (telling) before it takes the pointer and out
// after its call has returned; setObserver stores the new pointer, then waits until no teller
// is counted. All four of those operations are sequentially consistent, so they fall in one
// order that every thread agrees on. A teller that took the old pointer took it before the
// store in that order, and counted itself in earlier still, so the wait sees it counted and
// lasts until it counts itself out, which happens after its call (release, acquire). A teller
// whose count the wait missed counted itself in after the wait's read, so it takes the pointer
// after the store: the new one. The teller's side is two atomic operations around the call,
// without a lock or a wait, as the audio thread needs; only the owner of the observer (a UI
// thread, never the audio thread) waits, and only for calls that are a few instructions long
// (an observer only leaves a mark). The simpler alternative, keeping every observer alive for
// the instance's life, would have the editors outlive their own close.
void EffectCore::setObserver(ParameterObserver* newObserver) {
    observer.store(newObserver, std::memory_order_seq_cst);
    while (telling.load(std::memory_order_seq_cst) != 0) {
#if (defined(_LIBCPP_HAS_THREADS) && !_LIBCPP_HAS_THREADS) || defined(_LIBCPP_HAS_NO_THREADS)
        // A C++ library without threads: no other thread can be telling.
        break;
#else
        std::this_thread::yield();
#endif
    }
}

void EffectCore::applyParameter(std::int32_t index, float value) {
    storeParameter(index, value);
}

void EffectCore::storeParameter(std::int32_t index, float value) {
    if (!isParameter(index)) {
        return;
    }
    if (programs != nullptr) {
        // The current program is read once, so a switch on another thread meanwhile leaves
        // the value whole in exactly one program.
        programs[getProgram()].values[static_cast<std::size_t>(index)].store(
            value, std::memory_order_relaxed);
    }
    live[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
}

float EffectCore::valueForText(std::int32_t, float value) const {
    return value;
}

bool EffectCore::parameterValueOfText(std::int32_t index, const char* text, float& value) const {
    if (!isParameter(index) || text == nullptr) {
        return false;
    }
    const ValueText kind = description.parameters[index].valueText;
    if (kind == ValueText::asDecibels && std::strstr(text, "-oo") != nullptr) {
        value = 0.0f;
        return true;
    }
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    while (end != nullptr && *end == ' ') {
        ++end;
    }
    // The number typed must itself be a float's (what the texts show), whatever it stands for.
    if (end == text || end == nullptr || *end != 0 || !std::isfinite(number) ||
        std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    float parsed = 0.0f;
    switch (kind) {
    case ValueText::linear:
    case ValueText::logarithmic:
        // Any number of the range's terms has a value: one beyond the range (0 Hz of a
        // logarithmic one among them) is taken at its end.
        parsed = static_cast<float>(std::clamp(
            valueOfMappedNumber(kind, description.parameters[index].range, number), 0.0, 1.0));
        break;
    case ValueText::asFloat:
        parsed = static_cast<float>(number);
        break;
    case ValueText::asDecibels:
        parsed = static_cast<float>(std::pow(10.0, number / 20.0));
        break;
    case ValueText::asInteger:
        if (!valueOfWholeNumber(index, number, parsed)) {
            return false;
        }
        break;
    }
    // Checked again once it is a value: a finite double may be none as a float, or once
    // raised through the decibels. A value beyond the range is taken at its end.
    if (!std::isfinite(parsed)) {
        return false;
    }
    value = std::clamp(parsed, 0.0f, 1.0f);
    return true;
}

bool EffectCore::valueOfWholeNumber(std::int32_t, double number, float& value) const {
    value = static_cast<float>(number);
    return true;
}

void EffectCore::notifyParameter(std::int32_t index) {
    telling.fetch_add(1, std::memory_order_seq_cst);
    if (ParameterObserver* o = observer.load(std::memory_order_seq_cst)) {
        o->parameterChanged(index);
    }
    telling.fetch_sub(1, std::memory_order_release);
}

void EffectCore::notifyEverything() {
    telling.fetch_add(1, std::memory_order_seq_cst);
    if (ParameterObserver* o = observer.load(std::memory_order_seq_cst)) {
        o->everythingChanged();
    }
    telling.fetch_sub(1, std::memory_order_release);
}

} // namespace effect
