/*
 * Forwards each VST 2 parameter, program, text, meter and processing call to the EffectCore it was
 * given, and keeps only the record's description, the editor hookup and the content-scale
 * extension for itself. The constructor sizes the record from the core's program count and the
 * info's parameter count. describeCore fills in the rest. attachCoreEditor gives the editor to the
 * effect, which owns it, and makes it the core's observer until the destructor unhooks it.
 */
#include "framework/effect/boundary/CoreEffect.h"

#include "framework/effect/editors/GuiEditor.h"

namespace effect {

// Names and texts pass through unchanged into the host's buffers, so the core's sizes must match
// the interface's.
static_assert(EffectCore::kProgramNameSize == kProgramNameSize);
static_assert(kHostTextLength + 1 == kShortTextSize);

namespace {

// Packs four characters with the first in the top byte, so "ABCD" gives 0x41424344. Exactly four
// characters are read, so the string must hold at least four.
constexpr std::int32_t fourCharCodeOf(const char* code) {
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(code[0]) << 24) | (static_cast<std::uint32_t>(code[1]) << 16) |
        (static_cast<std::uint32_t>(code[2]) << 8) | static_cast<std::uint32_t>(code[3]));
}

// The host extension that hands an editor its content scale.
constexpr std::int32_t scaleExtensionIndex = fourCharCodeOf("PreS");
constexpr std::intptr_t contentScaleValue = fourCharCodeOf("AeCs");

} // namespace

CoreEffect::CoreEffect(audioMasterCallback hostCallback, EffectCore& core, const EffectInfo& info)
    : ExtendedEffect(hostCallback, EffectCore::kProgramCount, info.parameterCount()), core(core) {}

CoreEffect::~CoreEffect() {
    // The editor goes with EffectBase; the core must not tell it anything meanwhile.
    core.setObserver(nullptr);
}

void CoreEffect::describeCore(const EffectInfo& info) {
    setInputCount(1);
    setOutputCount(2);
    setHasMeter(true);
    setCanReplace(true);
    setUniqueId(fourCharCodeOf(info.uniqueId));
}

void CoreEffect::attachCoreEditor(EditorBase* newEditor) {
    // A null editor, from an allocation that failed, clears the record's editor flag and leaves
    // the core with no observer.
    attachEditor(newEditor);
    core.setObserver(newEditor);
}

bool CoreEffect::ready() const {
    // Both parts are required: an instance whose editor could not be made is not ready, just like
    // one whose core failed.
    return core.ready() && editor != nullptr;
}

std::int32_t CoreEffect::vendorSpecific(std::int32_t index, std::intptr_t value, void* ptr,
                                        float opt) {
    if (index == scaleExtensionIndex && value == contentScaleValue) {
        auto* scaled = dynamic_cast<GuiEditor*>(editor);
        // The negated comparison turns away a NaN factor as well as zero and negative ones. The
        // call is also refused with 0 when there is no editor or the editor is not a GuiEditor.
        if (scaled == nullptr || !(opt > 0.0f)) {
            return 0;
        }
        scaled->setHostScale(opt);
        return 1;
    }
    return ExtendedEffect::vendorSpecific(index, value, ptr, opt);
}

void CoreEffect::setParameter(std::int32_t index, float value) {
    core.setParameter(index, value);
}

float CoreEffect::getParameter(std::int32_t index) {
    return core.getParameter(index);
}

void CoreEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames) {
    core.process(inputs, outputs, sampleFrames);
}

void CoreEffect::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) {
    core.processReplacing(inputs, outputs, sampleFrames);
}

std::int32_t CoreEffect::getProgram() {
    return core.getProgram();
}

void CoreEffect::setProgram(std::int32_t program) {
    core.setProgram(program);
}

void CoreEffect::setProgramName(char* text) {
    core.setProgramName(text);
}

void CoreEffect::getProgramName(char* text) {
    core.getProgramName(text);
}

void CoreEffect::getParameterUnit(std::int32_t index, char* text) {
    core.getParameterUnit(index, text);
}

void CoreEffect::getParameterText(std::int32_t index, char* text) {
    core.getParameterText(index, text);
}

bool CoreEffect::valueOfParameterText(std::int32_t index, const char* text, float& value) {
    return core.parameterValueOfText(index, text, value);
}

void CoreEffect::getParameterName(std::int32_t index, char* text) {
    core.getParameterName(index, text);
}

float CoreEffect::getMeterLevel() {
    return core.getMeterLevel();
}

void CoreEffect::setSampleRate(float rate) {
    // The base keeps the rate too, so getSampleRate, and samplesToHzText and samplesToMsText which
    // use it, agree with the core.
    ExtendedEffect::setSampleRate(rate);
    core.setSampleRate(rate);
}

// The host's other way of telling the rate: the core takes it at the next resume as well.
void CoreEffect::setBlockSizeAndRate(std::int32_t size, float rate) {
    ExtendedEffect::setBlockSizeAndRate(size, rate);
    core.setSampleRate(rate);
}

void CoreEffect::suspend() {
    core.suspend();
}

void CoreEffect::resume() {
    core.resume();
}

} // namespace effect
