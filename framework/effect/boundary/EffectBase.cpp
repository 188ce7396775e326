/*
 * Builds the AEffect record a host holds and routes its plain function pointers back into the C++
 * instance stored in the record's object field, so each host call becomes a virtual call. The
 * dispatcher answers the first-generation opcodes with one virtual per opcode. It checks the text
 * pointers and program range the host passes, and drives the owned editor through its host-facing
 * open, close and idle calls. The defaults do nothing, write empty text or return zero, so a
 * derived class overrides only what it supports. The remaining helpers set record fields and
 * flags, ask the host questions through callHost, and format values as text.
 */
#include "framework/effect/boundary/EffectBase.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/effect/core/ValueTexts.h"
#include "platform/WholeNumber.h"

namespace {

// The constructor stores the instance in the record's object field, so a record the host hands
// back leads to its effect; a null record gives none.
EffectBase* effectOf(AEffect* record) {
    return record != nullptr ? static_cast<EffectBase*>(record->object) : nullptr;
}

std::intptr_t VST_CALL dispatchEntry(AEffect* record, std::int32_t opcode, std::int32_t index,
                                     std::intptr_t value, void* ptr, float opt) {
    EffectBase* effect = effectOf(record);
    if (effect == nullptr) {
        return 0;
    }
    // An exception from close is swallowed so the delete below still happens.
    if (opcode == effClose) {
        try {
            effect->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
            // Closed all the same.
        }
        // The record is a member of the instance, so after this delete the record the host holds
        // is gone as well.
        delete effect;
        return 1;
    }
    // No exception leaves the library: the call fails the way the interface allows (0: no
    // editor opened, nothing done).
    try {
        return effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void VST_CALL processEntry(AEffect* record, float** inputs, float** outputs,
                           std::int32_t sampleFrames) {
    if (EffectBase* effect = effectOf(record)) {
        effect->process(inputs, outputs, sampleFrames);
    }
}

void VST_CALL processReplacingEntry(AEffect* record, float** inputs, float** outputs,
                                    std::int32_t sampleFrames) {
    if (EffectBase* effect = effectOf(record)) {
        effect->processReplacing(inputs, outputs, sampleFrames);
    }
}

void VST_CALL setParameterEntry(AEffect* record, std::int32_t index, float value) {
    if (EffectBase* effect = effectOf(record)) {
        effect->setParameter(index, value);
    }
}

float VST_CALL getParameterEntry(AEffect* record, std::int32_t index) {
    EffectBase* effect = effectOf(record);
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

// The meter level scaled to the 16-bit range the host expects, fraction dropped. A level
// that is not a number, or too large for the result, must not reach an undefined cast.
std::intptr_t meterToVu(float level) {
    // Full scale 1.0 maps to 32767, and 0.5 to 16383.5 before the fraction is dropped.
    return wholeNumberOf(static_cast<double>(level) * 32767.0);
}

// These opcodes carry a character buffer in ptr; the dispatcher refuses them when ptr is null, so
// the text methods may write into the buffer without checking.
bool takesText(std::int32_t opcode) {
    switch (opcode) {
    case effSetProgramName:
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        return true;
    default:
        return false;
    }
}

} // namespace

EffectBase::EffectBase(audioMasterCallback hostCallback, std::int32_t programCount,
                       std::int32_t parameterCount)
    : hostCallback(hostCallback), programCount(programCount), parameterCount(parameterCount) {
    // Zeroing first leaves every field not set below, such as flags, qualities and initial delay,
    // at 0.
    std::memset(&record, 0, sizeof(record));
    record.magic = kEffectMagic;
    record.dispatcher = dispatchEntry;
    record.process = processEntry;
    record.setParameter = setParameterEntry;
    record.getParameter = getParameterEntry;
    record.numPrograms = programCount;
    record.numParams = parameterCount;
    record.numInputs = 1;
    record.numOutputs = 2;
    record.ioRatio = 1.0f;
    record.object = this;
    // A derived class replaces this through setUniqueId, as describeCore does.
    record.uniqueID = fourCharCode("NoEf");
    record.version = 1;
    record.processReplacing = processReplacingEntry;
}

EffectBase::~EffectBase() {
    // Deleting a null editor does nothing, so an effect without an editor is destroyed the same
    // way.
    delete editor;
}

void EffectBase::setParameter(std::int32_t, float) {}
float EffectBase::getParameter(std::int32_t) {
    return 0.0f;
}

void EffectBase::automateParameter(std::int32_t index, float value) {
    // The value is stored before the host is told, so getParameter already returns it when the
    // host hears of the edit; without a host callback only the store happens.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value, 0);
}

void EffectBase::processReplacing(float**, float**, std::int32_t) {}

std::intptr_t EffectBase::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt) {
    if (takesText(opcode) && ptr == nullptr) {
        return 0;
    }
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Negative numbers would index outside the bank as surely as too-large ones.
        if (value >= 0 && value < programCount) {
            setProgram(static_cast<std::int32_t>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(text);
        return 0;
    case effGetProgramName:
        getProgramName(text);
        return 0;
    case effGetParamLabel:
        getParameterUnit(index, text);
        return 0;
    case effGetParamDisplay:
        getParameterText(index, text);
        return 0;
    case effGetParamName:
        getParameterName(index, text);
        return 0;
    case effGetVu:
        return meterToVu(getMeterLevel());
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<std::int32_t>(value));
        return 0;
    case effMainsChanged:
        // A value of 0 switches processing off (suspend); any other value switches it on (resume).
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return 0;
    case effEditGetRect: {
        std::int32_t width = 0;
        std::int32_t height = 0;
        // The host receives a pointer, so the rectangle lives in the member editorRect rather than
        // on the stack. An editor that cannot give its size leaves the answer at 0.
        if (editor == nullptr || ptr == nullptr || !editor->getSize(width, height)) {
            return 0;
        }
        // ERect orders its fields top, left, bottom, right, so height precedes width: a 400 by 300
        // editor yields {0, 0, 300, 400}.
        editorRect =
            ERect{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
        *static_cast<ERect**>(ptr) = &editorRect;
        return 1;
    }
    case effEditOpen:
        return editor != nullptr ? editor->openFromHost(ptr) : 0;
    case effEditClose:
        if (editor != nullptr) {
            editor->closeFromHost();
        }
        return 0;
    case effEditIdle:
        if (editor != nullptr) {
            editor->idle();
            // This runs after idle, so a close asked for during that idle is acted on in the same
            // host call.
            editor->closeIfRequested();
        }
        return 0;
    case effIdentify:
        return fourCharCode("NvEf");
    case effGetChunk:
        // A nonzero index asks for one program's chunk instead of the whole bank. The chunk
        // pointer is written through ptr, so a null ptr gives 0.
        return ptr != nullptr ? getStateChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setStateChunk(ptr, static_cast<std::int32_t>(value), index != 0);
    default:
        return 0;
    }
}

void EffectBase::open() {}
void EffectBase::close() {}
std::int32_t EffectBase::getProgram() {
    return currentProgram.load(std::memory_order_relaxed);
}
void EffectBase::setProgram(std::int32_t program) {
    currentProgram.store(program, std::memory_order_relaxed);
}
void EffectBase::setProgramName(char* text) {
    text[0] = 0;
}
// Like the other text defaults, this writes an empty string into a buffer that the dispatcher has
// already checked is not null.
void EffectBase::getProgramName(char* text) {
    text[0] = 0;
}
void EffectBase::getParameterUnit(std::int32_t, char* text) {
    text[0] = 0;
}
void EffectBase::getParameterText(std::int32_t, char* text) {
    text[0] = 0;
}
void EffectBase::getParameterName(std::int32_t, char* text) {
    text[0] = 0;
}
float EffectBase::getMeterLevel() {
    return 0.0f;
}
std::int32_t EffectBase::getStateChunk(void**, bool) {
    return 0;
}
std::int32_t EffectBase::setStateChunk(void*, std::int32_t, bool) {
    return 0;
}
void EffectBase::setSampleRate(float rate) {
    sampleRate = rate;
}
void EffectBase::setBlockSize(std::int32_t size) {
    blockSize = size;
}
void EffectBase::suspend() {}
void EffectBase::resume() {}
void EffectBase::setUniqueId(std::int32_t id) {
    record.uniqueID = id;
}
void EffectBase::setInputCount(std::int32_t count) {
    record.numInputs = count;
}
void EffectBase::setOutputCount(std::int32_t count) {
    record.numOutputs = count;
}
// The setters write straight into the record the host reads; flags go through setFlag, so the
// other flags are kept.
void EffectBase::setHasMeter(bool state) {
    setFlag(effFlagsHasVu, state);
}
void EffectBase::setHasClip(bool state) {
    setFlag(effFlagsHasClip, state);
}
void EffectBase::setCanMono(bool state) {
    setFlag(effFlagsCanMono, state);
}
void EffectBase::setCanReplace(bool state) {
    setFlag(effFlagsCanReplacing, state);
}
void EffectBase::setProgramsAreChunks(bool state) {
    setFlag(effFlagsProgramChunks, state);
}
void EffectBase::setRealtimeQualities(std::int32_t qualities) {
    record.realQualities = qualities;
}
void EffectBase::setOfflineQualities(std::int32_t qualities) {
    record.offQualities = qualities;
}
void EffectBase::setInitialDelay(std::int32_t samples) {
    record.initialDelay = samples;
}
float EffectBase::getSampleRate() {
    return sampleRate;
}
std::int32_t EffectBase::getBlockSize() {
    return blockSize;
}

std::int32_t EffectBase::getHostVersion() {
    const auto version =
        static_cast<std::int32_t>(callHost(audioMasterVersion, 0, 0, nullptr, 0.0f, 1));
    // The fallback without a host callback is also 1, and a host answering 0 counts as version 1,
    // so 0 is never returned.
    return version == 0 ? 1 : version;
}

std::int32_t EffectBase::getHostCurrentUniqueId() {
    return static_cast<std::int32_t>(callHost(audioMasterCurrentId, 0, 0, nullptr, 0.0f, 0));
}

void EffectBase::hostIdle() {
    callHost(audioMasterIdle, 0, 0, nullptr, 0.0f, 0);
}

bool EffectBase::isInputConnected(std::int32_t index) {
    // Inputs and outputs share one opcode, told apart by value (0 input, 1 output). A pin counts
    // as connected when the host answers 0, so without a host callback the fallback 0 reports
    // every pin connected.
    return callHost(audioMasterPinConnected, index, 0, nullptr, 0.0f, 0) == 0;
}

bool EffectBase::isOutputConnected(std::int32_t index) {
    return callHost(audioMasterPinConnected, index, 1, nullptr, 0.0f, 0) == 0;
}

void EffectBase::attachEditor(EditorBase* newEditor) {
    editor = newEditor;
    // The record's editor flag follows the editor, so attaching none tells the host there is no
    // editor.
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

std::intptr_t EffectBase::callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                   void* ptr, float opt, std::intptr_t fallback) {
    // Each caller chooses the value that stands for no answer when the effect has no host
    // callback.
    if (hostCallback == nullptr) {
        return fallback;
    }
    return hostCallback(&record, opcode, index, value, ptr, opt);
}

void EffectBase::setFlag(std::int32_t flag, bool state) {
    if (state) {
        record.flags |= flag;
    } else {
        // Only the given bits are cleared, so flags can be set and cleared independently of one
        // another.
        record.flags &= ~flag;
    }
}

void EffectBase::floatToText(float value, char* text) {
    ::floatToText(value, text);
}

void EffectBase::decibelToText(float gain, char* text) {
    // Zero, negative and NaN gains all fail this test and go to the free decibelToText rather than
    // into log10. A gain of 10 gives 20 * log10(10) = 20 dB.
    if (!(gain > 0.0f)) {
        ::decibelToText(gain, text);
        return;
    }
    floatToText(static_cast<float>(20.0 * std::log10(static_cast<double>(gain))), text);
}

void EffectBase::samplesToHzText(float samples, char* text) {
    const float rate = getSampleRate();
    // Zero samples would divide by zero, so they show as 0. Otherwise the rate is divided by the
    // samples: 441 samples at 44100 Hz read as 100 Hz.
    if (samples == 0.0f) {
        floatToText(0.0f, text);
        return;
    }
    floatToText(static_cast<float>(static_cast<double>(rate) / samples), text);
}

void EffectBase::samplesToMsText(float samples, char* text) {
    // Samples over the rate, in thousandths of a second and computed in double: 441 samples at
    // 44100 Hz give 10 ms.
    floatToText(static_cast<float>((samples * 1000.0) / getSampleRate()), text);
}

void EffectBase::integerToText(std::int32_t value, char* text) {
    ::integerToText(value, text);
}
