#include "framework/effect/core/EffectCore.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/effect/core/TextCopy.h"
#include "framework/effect/core/ValueTexts.h"
#include "platform/WholeNumber.h"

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
    if (!isParameter(index)) {
        return;
    }
    const float value = valueForText(index);
    switch (description.parameters[index].valueText) {
    case ValueText::asFloat:
        floatToText(value, text);
        break;
    case ValueText::asDecibels:
        decibelToText(value, text);
        break;
    case ValueText::asInteger:
        integerToText(wholeNumberOf(static_cast<double>(value)), text);
        break;
    }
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

void EffectCore::suspend() {}
void EffectCore::resume() {}

void EffectCore::setObserver(ParameterObserver* newObserver) {
    observer.store(newObserver, std::memory_order_release);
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

float EffectCore::valueForText(std::int32_t index) const {
    return liveValue(index);
}

void EffectCore::notifyParameter(std::int32_t index) {
    if (ParameterObserver* o = observer.load(std::memory_order_acquire)) {
        o->parameterChanged(index);
    }
}

void EffectCore::notifyEverything() {
    if (ParameterObserver* o = observer.load(std::memory_order_acquire)) {
        o->everythingChanged();
    }
}
