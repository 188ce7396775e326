/*
 * Adapts one VST 2 plug-in instance to the host's common Instance interface. The constructor opens
 * it at 44100 Hz and 512 frames and reads its names and parameter list once. activate sets the
 * real rate and block size, sizes the channel views and resumes, and it must come before process.
 * process cuts each block at its parameter changes and hands the spans to the replacing or the
 * accumulating function. Programs, parameter texts and chunks go through the dispatcher on the
 * live instance, and a flag tracks the editor so that idle and close go only to an open one. The
 * destructor closes the editor, suspends if resumed, then closes.
 */
#include "host/vst2/Vst2Instance.h"

#include "host/vst2/PluginLibrary.h"
#include "host/vst2/RecordText.h"
#include "host/vst2/Vst2Loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace pluginhost::vst2 {

namespace {

// A record claiming more parameters or programs than this is not listed past it, rather than
// spending hours on a corrupt count.
constexpr std::int32_t listLimit = 65536;

// More channels than this is a corrupt record rather than a plug-in.
constexpr std::int32_t channelLimit = 256;

// Clamps a record's count into 0 to listLimit: -3 lists nothing and 100000 lists 65536.
std::int32_t limitedCount(std::int32_t count) {
    return std::clamp(count, 0, listLimit);
}

// Questions asked through effCanDo; a few that hosts commonly ask.
const char* const canDoQuestions[] = {
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo",
    "sendVstEvents",    "sendVstMidiEvent",    "offline",
    "bypass",           "plugAsChannelInsert",
};

// A float as the decimal it reads as (0.1f as 0.1, not 0.100000001490116).
double decimalOf(float value) {
    // Non-finite values pass through. Otherwise to_chars writes the shortest text that reads back
    // as the same float, and strtod reads that text as a double, so the double carries the short
    // decimal. If to_chars fails, the plain widening is used.
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    char text[32];
    const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    return failure == std::errc() ? std::strtod(std::string(text, end).c_str(), nullptr)
                                  : static_cast<double>(value);
}

} // namespace

// Opened at fixed defaults so that names, texts and defaults can be read before any activate; each
// default value is whatever the parameter holds right after open.
Vst2Instance::Vst2Instance(std::unique_ptr<vsthost::PluginInstance> plugin)
    : vst(std::move(plugin)) {
    vst->open();
    vst->setSampleRate(44100.0f);
    vst->setBlockSize(512);
    const AEffect& record = *vst->record();
    // Replacing is chosen only when the flag is set and the function pointer is present; otherwise
    // process, the accumulating function, is used.
    replacing = (record.flags & effFlagsCanReplacing) != 0 && record.processReplacing != nullptr;
    effectName = vst->effectName();
    vendorName = vst->vendorText();
    productName = vst->productText();
    // Parameters are listed up to listLimit, with their decimal index as id. setValue and the text
    // methods check indices against this list, not against the record's count.
    const std::int32_t count = limitedCount(record.numParams);
    for (std::int32_t i = 0; i < count; ++i) {
        Parameter parameter;
        parameter.id = std::to_string(i);
        parameter.name = vst->parameterName(i);
        parameter.unit = vst->parameterUnit(i);
        parameter.defaultValue = vst->parameter(i);
        parameter.automatable = vst->dispatch(effCanBeAutomated, i) != 0;
        parameterList.push_back(std::move(parameter));
    }
}

// With no record nothing is sent. Otherwise the editor closes first, the process level goes back
// to user before a suspend, and close comes last.
Vst2Instance::~Vst2Instance() {
    if (vst->record() == nullptr) {
        return;
    }
    closeEditor();
    if (vst->isResumed()) {
        vst->host().processLevel.store(vsthost::processLevelUser);
        vst->suspend();
    }
    vst->close();
}

std::string Vst2Instance::location() const {
    return vst->library().path();
}

std::string Vst2Instance::pluginId() const {
    return vsthost::fourCharText(vst->record()->uniqueID);
}

std::string Vst2Instance::name() const {
    if (!effectName.empty()) {
        return effectName;
    }
    if (!productName.empty()) {
        return productName;
    }
    // A plug-in that names itself nowhere goes by its file's name, as hosts list it.
    return std::filesystem::path(vst->library().path()).stem().string();
}

std::string Vst2Instance::vendor() const {
    return vendorName;
}

std::string Vst2Instance::version() const {
    return std::to_string(vst->record()->version);
}

// All input channels form one port; a zero or negative count gives no port.
std::vector<AudioPort> Vst2Instance::inputs() const {
    const std::int32_t channels = vst->record()->numInputs;
    if (channels <= 0) {
        return {};
    }
    return {AudioPort{"input", static_cast<std::uint32_t>(channels), true}};
}

std::vector<AudioPort> Vst2Instance::outputs() const {
    const std::int32_t channels = vst->record()->numOutputs;
    if (channels <= 0) {
        return {};
    }
    return {AudioPort{"output", static_cast<std::uint32_t>(channels), true}};
}

// Reading the names switches through every program, so the current one is saved and put back,
// clamped into range: current 7 of 4 programs returns to 3. Though const, this changes the
// plug-in's program while it runs.
std::vector<Preset> Vst2Instance::presets() const {
    std::vector<Preset> list;
    const std::int32_t count = limitedCount(vst->record()->numPrograms);
    const std::int32_t current = vst->program();
    for (std::int32_t k = 0; k < count; ++k) {
        vst->setProgram(k);
        list.push_back(Preset{std::to_string(k), vst->programName()});
    }
    if (count > 0) {
        vst->setProgram(std::clamp(current, 0, count - 1));
    }
    return list;
}

// A negative initialDelay reports as 0.
std::uint32_t Vst2Instance::latency() const {
    return static_cast<std::uint32_t>(std::max(vst->record()->initialDelay, 0));
}

std::vector<FormatFact> Vst2Instance::formatFacts() const {
    const AEffect& record = *vst->record();
    auto number = [](std::int64_t value) { return FormatFact::Value{value}; };
    auto code = [](std::int32_t value) {
        return vsthost::fourCharText(value) + " " + vsthost::hexText(value);
    };
    std::string flagText;
    for (const std::string& flag : vsthost::flagNames(record.flags)) {
        flagText += (flagText.empty() ? "" : " | ") + flag;
    }
    // The category is asked once and used for both its number and its name.
    const std::intptr_t category = vst->dispatch(effGetPlugCategory);
    std::vector<FormatFact> facts{
        {"entry", vst->library().entryName()},
        {"magic", vsthost::fourCharText(record.magic), code(record.magic)},
        {"uniqueID", vsthost::fourCharText(record.uniqueID), code(record.uniqueID)},
        {"uniqueIDHex", vsthost::hexText(record.uniqueID), "", false},
        {"version", number(record.version)},
        {"numPrograms", number(record.numPrograms)},
        {"numParams", number(record.numParams)},
        {"numInputs", number(record.numInputs)},
        {"numOutputs", number(record.numOutputs)},
        {"flags", number(record.flags),
         std::to_string(record.flags) + (flagText.empty() ? "" : " (" + flagText + ")")},
        {"flagNames", vsthost::flagNames(record.flags), "", false},
        {"initialDelay", number(record.initialDelay)},
        {"ioRatio", decimalOf(record.ioRatio)},
        {"vstVersion", number(vst->dispatch(effGetVstVersion))},
        {"category", number(category),
         std::to_string(category) + " (" + vsthost::categoryName(category) + ")"},
        {"keysRequired", number(vst->dispatch(effKeysRequired))},
    };
    FactGroup canDo;
    // Each answer is stored as the raw number canDo returns, one entry per question in
    // canDoQuestions.
    for (const char* question : canDoQuestions) {
        canDo.items.emplace_back(question, number(vst->canDo(question)));
    }
    facts.emplace_back("canDo", canDo);

    // The programs first: listing them switches through all of them, and the parameters are
    // read on the program the plug-in is left on.
    FactGroup programs{true, {}};
    // Program indices count from 0 in the order presets() lists them.
    std::int64_t k = 0;
    for (const Preset& program : presets()) {
        programs.items.emplace_back(
            "", FactGroup{false, {{"index", number(k++)}, {"name", program.name}}});
    }
    // The texts the plug-in shows for its current values; names and units as read once.
    FactGroup parameters{true, {}};
    // Only parameterList entries are described, so a record claiming more than listLimit
    // parameters shows the first 65536.
    for (std::size_t i = 0; i < parameterList.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        parameters.items.emplace_back("", FactGroup{false,
                                                    {{"index", number(index)},
                                                     {"name", parameterList[i].name},
                                                     {"unit", parameterList[i].unit},
                                                     {"display", vst->parameterDisplay(index)},
                                                     {"value", decimalOf(vst->parameter(index))}}});
    }
    // Both are in info's own tables.
    facts.emplace_back("parameters", parameters, "", false);
    facts.emplace_back("programs", programs, "", false);
    return facts;
}

// Index 0 is the replacing function and index 1 the accumulating one; useProcessVariant relies on
// that order.
std::vector<ProcessVariant> Vst2Instance::processVariants() const {
    const AEffect& record = *vst->record();
    return {
        {"processReplacing", "replace",
         (record.flags & effFlagsCanReplacing) != 0 && record.processReplacing != nullptr},
        {"process", "add", record.process != nullptr},
    };
}

// Chooses by index: 0 sets replacing and 1 clears it. An index past 1, or a function the record
// lacks, leaves the choice unchanged and sets error.
bool Vst2Instance::useProcessVariant(std::size_t index, std::string& error) {
    const std::vector<ProcessVariant> variants = processVariants();
    if (index >= variants.size()) {
        error = "no process variant " + std::to_string(index);
        return false;
    }
    if (!variants[index].available) {
        error = index == 0 ? "the plug-in cannot replace its outputs (no effFlagsCanReplacing); "
                             "use --mode add"
                           : "the plug-in record has no process function";
        return false;
    }
    replacing = index == 0;
    return true;
}

double Vst2Instance::value(std::uint32_t index) {
    return vst->parameter(static_cast<std::int32_t>(index));
}

// The index is checked against the listed parameters; the double is narrowed to float for the
// plug-in.
bool Vst2Instance::setValue(std::uint32_t index, double value, std::string& error) {
    if (index >= parameterList.size()) {
        error = "no parameter " + std::to_string(index);
        return false;
    }
    vst->setParameter(static_cast<std::int32_t>(index), static_cast<float>(value));
    return true;
}

// Out-of-range indices give false and leave text untouched.
bool Vst2Instance::valueText(std::uint32_t index, double value, std::string& text) {
    if (index >= parameterList.size()) {
        return false;
    }
    // The plug-in shows only its current value: set, read, put back.
    const auto i = static_cast<std::int32_t>(index);
    const float before = vst->parameter(i);
    vst->setParameter(i, static_cast<float>(value));
    text = vst->parameterDisplay(i);
    // Restored to the float read before, so the parameter ends where it started.
    vst->setParameter(i, before);
    return true;
}

// effString2Parameter takes a writable char pointer, so the text goes in a null-terminated copy. A
// nonzero answer counts as parsed, and the value is then read back from the parameter the plug-in
// set.
bool Vst2Instance::textValue(std::uint32_t index, const std::string& text, double& value) {
    if (index >= parameterList.size()) {
        return false;
    }
    const auto i = static_cast<std::int32_t>(index);
    const float before = vst->parameter(i);
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    const bool parsed = vst->dispatch(effString2Parameter, i, 0, copy.data()) != 0;
    if (parsed) {
        value = vst->parameter(i);
    }
    // The plug-in sets the value it parsed; the current value stays what it was.
    vst->setParameter(i, before);
    return parsed;
}

bool Vst2Instance::loadPreset(const Preset& preset, std::string& error) {
    int number = -1;
    const char* begin = preset.id.data();
    const char* end = begin + preset.id.size();
    // The id must be the whole decimal text of a program index. "3" loads program 3, while "3a",
    // "", "-1" or any number at or past numPrograms is refused, with the program count in error.
    const auto [stop, failure] = std::from_chars(begin, end, number);
    if (failure != std::errc() || stop != end || preset.id.empty() || number < 0 ||
        number >= vst->record()->numPrograms) {
        error = "no program " + preset.id + ": the plug-in has " +
                std::to_string(std::max(vst->record()->numPrograms, 0));
        return false;
    }
    vst->setProgram(number);
    return true;
}

bool Vst2Instance::activate(const ProcessSetup& setup, std::string& error) {
    // Rejects zero frames and anything above 2^24 (16777216) before touching the plug-in, then
    // rejects records with negative channel counts or more than channelLimit on either side.
    if (setup.maxFrames == 0 || setup.maxFrames > 1u << 24) {
        error = "a block size of " + std::to_string(setup.maxFrames) + " frames";
        return false;
    }
    const AEffect& record = *vst->record();
    if (record.numInputs < 0 || record.numInputs > channelLimit || record.numOutputs < 0 ||
        record.numOutputs > channelLimit) {
        error = "the plug-in record claims " + std::to_string(record.numInputs) + " inputs and " +
                std::to_string(record.numOutputs) + " outputs";
        return false;
    }
    // One view pointer per channel; processSpan points them into each span, so they must exist
    // before process is called.
    inputView.assign(static_cast<std::size_t>(std::max(record.numInputs, 0)), nullptr);
    outputView.assign(static_cast<std::size_t>(std::max(record.numOutputs, 0)), nullptr);
    vst->setSampleRate(static_cast<float>(setup.sampleRate));
    vst->setBlockSize(static_cast<std::int32_t>(setup.maxFrames));
    vst->resume();
    // Interactive leaves the process level as it was; realtime and offline set it after the
    // resume.
    switch (setup.use) {
    case ProcessingUse::interactive:
        break;
    case ProcessingUse::realtime:
        vst->host().processLevel.store(vsthost::processLevelRealtime);
        break;
    case ProcessingUse::offline:
        vst->host().processLevel.store(vsthost::processLevelOffline);
        break;
    }
    return true;
}

void Vst2Instance::deactivate() {
    // Only a resumed instance is suspended, after the process level returns to user; a second call
    // returns at once.
    if (!vst->isResumed()) {
        return;
    }
    vst->host().processLevel.store(vsthost::processLevelUser);
    vst->suspend();
}

void Vst2Instance::processSpan(const Block& block, std::uint32_t start, std::uint32_t frames) {
    if (frames == 0) {
        return;
    }
    // Each channel's view points at the span's first frame, so the plug-in sees frames counted
    // from start; only as many channels as both the record and the block have are set.
    const std::size_t ins = std::min(inputView.size(), block.inputs.size());
    const std::size_t outs = std::min(outputView.size(), block.outputs.size());
    for (std::size_t c = 0; c < ins; ++c) {
        inputView[c] = block.inputs[c] + start;
    }
    for (std::size_t c = 0; c < outs; ++c) {
        outputView[c] = block.outputs[c] + start;
    }
    if (replacing) {
        vst->processReplacing(inputView.data(), outputView.data(),
                              static_cast<std::int32_t>(frames));
    } else {
        // The accumulating function adds to what the outputs hold.
        for (std::size_t c = 0; c < outs; ++c) {
            // Zeroing first makes the outputs hold only what the plug-in adds, the same frames
            // processReplacing would write.
            std::fill(outputView[c], outputView[c] + frames, 0.0f);
        }
        vst->process(inputView.data(), outputView.data(), static_cast<std::int32_t>(frames));
    }
}

bool Vst2Instance::process(const Block& block) {
    // Changes take effect at their frames: the block is split there.
    std::uint32_t done = 0;
    // Changes are taken in list order. A frame past the block is clamped to its end, and a frame
    // at or before the frames already done sets the value with no split. With changes at 100 and
    // 600 in a 512-frame block, frames 0 to 99 run, the first value is set, frames 100 to 511 run,
    // the second is set and the last span is empty.
    for (const ParameterChange& change : block.changes) {
        const std::uint32_t frame = std::min(change.frame, block.frames);
        if (frame > done) {
            processSpan(block, done, frame - done);
            done = frame;
        }
        // A change for an unlisted parameter is skipped but still splits the block.
        if (change.index < parameterList.size()) {
            vst->setParameter(static_cast<std::int32_t>(change.index),
                              static_cast<float>(change.value));
        }
    }
    processSpan(block, done, block.frames - done);
    return true;
}

bool Vst2Instance::hasState() const {
    return (vst->record()->flags & effFlagsProgramChunks) != 0;
}

bool Vst2Instance::saveState(std::vector<std::uint8_t>& bytes, std::string& error) {
    if (!hasState()) {
        error = "the plug-in keeps no chunk";
        return false;
    }
    void* data = nullptr;
    // effGetChunk returns the size and writes the plug-in's own buffer pointer; the bytes are
    // copied out at once, and a zero or negative size or a null pointer counts as no chunk.
    const std::intptr_t size = vst->dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        error = "the plug-in gave no chunk";
        return false;
    }
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.assign(begin, begin + size);
    return true;
}

bool Vst2Instance::loadState(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!hasState()) {
        error = "the plug-in keeps no chunk";
        return false;
    }
    // A copy: the plug-in is handed a pointer it may not write through, but could.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    // The size goes in the value argument and the pointer in the pointer argument; a zero answer
    // counts as a refusal.
    if (vst->dispatch(effSetChunk, 0, static_cast<std::intptr_t>(copy.size()), copy.data()) == 0) {
        error = "the plug-in refused the chunk";
        return false;
    }
    return true;
}

bool Vst2Instance::hasEditor() const {
    return (vst->record()->flags & effFlagsHasEditor) != 0;
}

bool Vst2Instance::setEditorScale(double scale) {
    return vst->setEditorScale(scale);
}

bool Vst2Instance::editorSize(EditorSize& size, std::string& error) {
    ERect* rect = nullptr;
    // Here the opcode's return must be nonzero as well as the pointer set; only a positive width
    // and height pass, with no upper bound.
    if (vst->dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        error = "the plug-in gave no editor size (effEditGetRect)";
        return false;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) {
        error = "the plug-in gave an empty editor size (effEditGetRect)";
        return false;
    }
    size = EditorSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    return true;
}

bool Vst2Instance::openEditor(NativeWindow parent, std::string& error) {
    if (!hasEditor()) {
        error = "the plug-in has no editor";
        return false;
    }
    // editorOpen is set only when effEditOpen answers nonzero, so idle and close go only to an
    // editor opened this way.
    if (vst->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 0) {
        error = "the plug-in did not open its editor (effEditOpen returned 0)";
        return false;
    }
    editorOpen = true;
    return true;
}

void Vst2Instance::idleEditor() {
    if (editorOpen) {
        vst->dispatch(effEditIdle);
    }
}

void Vst2Instance::closeEditor() {
    if (editorOpen) {
        // Clearing the flag means the destructor's closeEditor after an explicit one sends nothing
        // more.
        vst->dispatch(effEditClose);
        editorOpen = false;
    }
}

std::vector<std::string> Vst2Instance::ruleBreaks() const {
    std::vector<std::string> list;
    for (const vsthost::TextFault& fault : vst->textFaults()) {
        list.push_back(fault.describe());
    }
    return list;
}

std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error) {
    // Loads the library and makes one instance. When pluginId is not empty it must equal the
    // instance's four-character id; otherwise the instance is destroyed, which closes it, and null
    // returns with both ids in error.
    auto library = vsthost::PluginLibrary::load(location, error);
    if (library == nullptr) {
        return nullptr;
    }
    auto plugin = vsthost::PluginInstance::create(library, error);
    if (plugin == nullptr) {
        return nullptr;
    }
    auto instance = std::make_unique<Vst2Instance>(std::move(plugin));
    if (!pluginId.empty() && instance->pluginId() != pluginId) {
        error = location + " holds the plug-in " + instance->pluginId() + ", not " + pluginId;
        return nullptr;
    }
    return instance;
}

} // namespace pluginhost::vst2
