/*
 * Wraps a loaded CLAP plug-in in the host's format-independent Instance interface. The constructor
 * reads the parameter and port lists once, and every parameter index the interface takes is a
 * position in infos, mapped to the CLAP id and cookie on each call. activate sizes the
 * channel-pointer and buffer arrays that process then fills for each block, next to a preallocated
 * input event list, so a block only reassigns pointers and counters. The editor is created on
 * first need and destroyed by closeEditor, which the destructor also calls. formatFacts and
 * libraryFacts describe what only CLAP has as FormatFact groups, each with a readable summary
 * text.
 */
#include "host/clap/ClapFormatInstance.h"

#include "host/clap/ClapLoader.h"
#include "host/clap/ClapPresets.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace pluginhost::clap {

namespace {

// The most events one block takes; changes past it wait for the next block.
constexpr std::size_t eventCapacity = 4096;
// A port claiming more channels than this is taken for a corrupt one.
constexpr std::uint32_t channelLimit = 256;

#ifdef _WIN32
// The window API is fixed at compile time: Win32 on Windows and X11 on every other platform.
// windowKind names it in error texts.
constexpr const char* windowApi = CLAP_WINDOW_API_WIN32;
constexpr const char* windowKind = "Win32";
#else
constexpr const char* windowApi = CLAP_WINDOW_API_X11;
constexpr const char* windowKind = "X11";
#endif

// A null C string becomes empty, so optional descriptor fields can be copied without a check at
// each use.
std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}

// Quotes and backslashes are escaped inside added double quotes, so the text a"b comes out as
// "a\"b".
std::string quotedText(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        result += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    return result + "\"";
}

std::string numberText(double value) {
    char text[40];
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // double, so 0.5 shows as 0.5. A failed conversion shows "?".
    const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    return failure == std::errc() ? std::string(text, end) : std::string("?");
}

struct FlagName {
    std::uint32_t bit;
    const char* name;
};

// Names come out in table order, and set bits missing from the table are dropped. Flags holding
// the hidden and stepped bits give "stepped", then "hidden".
std::vector<std::string> namesOf(std::uint32_t flags, std::span<const FlagName> names) {
    std::vector<std::string> result;
    for (const FlagName& name : names) {
        if ((flags & name.bit) != 0) {
            result.emplace_back(name.name);
        }
    }
    return result;
}

std::string portFlagsText(std::uint32_t flags) {
    constexpr FlagName names[] = {
        {CLAP_AUDIO_PORT_IS_MAIN, "main"},
        {CLAP_AUDIO_PORT_SUPPORTS_64BITS, "64-bit"},
        {CLAP_AUDIO_PORT_PREFERS_64BITS, "prefers-64-bit"},
        {CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE, "common-sample-size"}};
    std::string text;
    for (const std::string& name : namesOf(flags, names)) {
        // Names are joined with single spaces, with none in front of the first.
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

std::vector<std::string> parameterFlags(std::uint32_t flags) {
    constexpr FlagName names[] = {{CLAP_PARAM_IS_STEPPED, "stepped"},
                                  {CLAP_PARAM_IS_PERIODIC, "periodic"},
                                  {CLAP_PARAM_IS_HIDDEN, "hidden"},
                                  {CLAP_PARAM_IS_READONLY, "readonly"},
                                  {CLAP_PARAM_IS_BYPASS, "bypass"},
                                  {CLAP_PARAM_IS_AUTOMATABLE, "automatable"},
                                  {CLAP_PARAM_IS_MODULATABLE, "modulatable"},
                                  {CLAP_PARAM_REQUIRES_PROCESS, "requires-process"},
                                  {CLAP_PARAM_IS_ENUM, "enum"}};
    return namesOf(flags, names);
}

// What the file says of itself, whichever of its plug-ins is open: its entry's version, its
// plug-ins, and the presets it announces to a host's preset browser.
FormatFact libraryFacts(const claphost::ClapLibrary& library) {
    FactGroup plugins{true, {}};
    for (const clap_plugin_descriptor* descriptor : library.descriptors()) {
        // A null descriptor still gets an entry with an empty id and name, so the list keeps one
        // item for each descriptor the library gives.
        const std::string id = descriptor != nullptr ? textOf(descriptor->id) : "";
        const std::string name = descriptor != nullptr ? textOf(descriptor->name) : "";
        plugins.items.push_back({"", id, quotedText(id) + " " + quotedText(name)});
    }
    FactGroup facts{false,
                    {{"clapVersion", claphost::versionText(library.entry().clap_version)},
                     {"plugins", plugins}}};
    // Without preset discovery, the providers fact is the text "none" and no presetFaults group is
    // added.
    if (!claphost::hasPresetDiscovery(library)) {
        facts.items.push_back({"presetProviders", {}, "none"});
        return {"library", facts};
    }
    // Whatever discovery reports as wrong is collected here and published as presetFaults, even
    // when the list is empty.
    std::vector<std::string> faults;
    FactGroup providers{true, {}};
    for (const claphost::PresetProvider& provider : claphost::discoverPresets(library, faults)) {
        FactGroup locations{true, {}};
        for (const claphost::PresetLocation& location : provider.locations) {
            // A location inside the plug-in has no path, so its location is an empty value and its
            // text says "inside the library".
            const bool inside = location.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
            const FactGroup place{false,
                                  {{"name", location.name},
                                   {"location", inside ? FormatFact::Value{} : location.location},
                                   {"flags", std::int64_t{location.flags}}}};
            locations.items.push_back(
                {"", place,
                 quotedText(location.name) + ": " +
                     (inside ? std::string("inside the library") : quotedText(location.location))});
        }
        FactGroup presets{true, {}};
        for (const claphost::Preset& preset : provider.presets) {
            const FactGroup item{false,
                                 {{"name", preset.name},
                                  {"loadKey", preset.loadKey},
                                  {"pluginIds", preset.pluginIds}}};
            // Plug-in ids are joined with spaces. A preset with no ids gets a text ending in "for
            // ".
            std::string ids;
            for (const std::string& id : preset.pluginIds) {
                ids += (ids.empty() ? "" : " ") + id;
            }
            presets.items.push_back(
                {"", item,
                 quotedText(preset.loadKey) + ": " + quotedText(preset.name) + " for " + ids});
        }
        const FactGroup entry{false,
                              {{"id", provider.id},
                               {"name", provider.name},
                               {"vendor", provider.vendor},
                               {"fileTypes", provider.fileTypes},
                               {"locations", locations},
                               {"presets", presets}}};
        providers.items.push_back(
            {"", entry, quotedText(provider.id) + " " + quotedText(provider.name)});
    }
    facts.items.push_back({"presetProviders", providers});
    facts.items.push_back({"presetFaults", faults});
    return {"library", facts};
}

} // namespace

ClapFormatInstance::ClapFormatInstance(std::unique_ptr<claphost::ClapInstance> plugin)
    : instance(std::move(plugin)),
      inEvents(std::make_unique<claphost::InputEvents>(eventCapacity)) {
    // Faults from reading parameters and ports are added to faultList, which faults and ruleBreaks
    // report later.
    infos = instance->parameters(faultList);
    for (const claphost::ParameterInfo& info : infos) {
        Parameter parameter;
        // The interface's parameter id is the CLAP id written as decimal text, so CLAP id 42
        // becomes "42".
        parameter.id = std::to_string(info.id);
        parameter.name = info.name;
        parameter.group = info.module;
        parameter.minimum = info.minimum;
        parameter.maximum = info.maximum;
        parameter.defaultValue = info.defaultValue;
        parameter.stepped = (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
        parameter.automatable = (info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0;
        parameter.readOnly = (info.flags & CLAP_PARAM_IS_READONLY) != 0;
        parameterList.push_back(std::move(parameter));
    }
    // Inputs are read first, then outputs, each into its own vector.
    for (const bool input : {true, false}) {
        for (const claphost::PortInfo& port : instance->ports(input, faultList)) {
            (input ? inputPorts : outputPorts)
                .push_back(AudioPort{port.name, std::min(port.channels, channelLimit),
                                     (port.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0});
        }
    }
}

ClapFormatInstance::~ClapFormatInstance() {
    // The editor is destroyed here, in the destructor body, so the plug-in is still alive when
    // gui.destroy runs. The instance member is released only after this body.
    closeEditor();
}

std::string ClapFormatInstance::location() const {
    return instance->library().path();
}

std::string ClapFormatInstance::pluginId() const {
    const char* id = instance->descriptor().id;
    return id != nullptr ? id : "";
}

std::string ClapFormatInstance::name() const {
    const char* text = instance->descriptor().name;
    return text != nullptr ? text : "";
}

std::string ClapFormatInstance::vendor() const {
    const char* text = instance->descriptor().vendor;
    return text != nullptr ? text : "";
}

std::string ClapFormatInstance::version() const {
    const char* text = instance->descriptor().version;
    return text != nullptr ? text : "";
}

std::vector<Preset> ClapFormatInstance::presets() const {
    // Discovery faults are dropped here; libraryFacts reports them.
    std::vector<std::string> ignored;
    std::vector<Preset> list;
    // A preset's plug-in ids are compared with this plug-in's id prefixed with "clap:". A preset
    // listing no ids counts for every plug-in of the library.
    const std::string abiId = "clap:" + pluginId();
    for (const claphost::PresetProvider& provider :
         claphost::discoverPresets(instance->library(), ignored)) {
        for (const claphost::Preset& preset : provider.presets) {
            const bool ours = preset.pluginIds.empty() ||
                              std::find(preset.pluginIds.begin(), preset.pluginIds.end(), abiId) !=
                                  preset.pluginIds.end();
            if (ours) {
                list.push_back(Preset{preset.loadKey, preset.name});
            }
        }
    }
    return list;
}

std::uint32_t ClapFormatInstance::latency() const {
    const clap_plugin_latency* extension = instance->latency();
    // Latency is asked only while the plug-in is active. An inactive plug-in, or one without the
    // extension or its get function, reports 0.
    if (extension == nullptr || extension->get == nullptr || !instance->active()) {
        return 0;
    }
    return extension->get(&instance->plugin());
}

std::vector<FormatFact> ClapFormatInstance::formatFacts() const {
    const clap_plugin_descriptor& d = instance->descriptor();
    std::vector<std::string> features;
    constexpr int featureLimit = 256;
    // The feature list ends with a null entry, and reading also stops after 256 entries.
    for (int i = 0; d.features != nullptr && d.features[i] != nullptr && i < featureLimit; ++i) {
        features.emplace_back(d.features[i]);
    }
    std::vector<FormatFact> facts{
        {"url", textOf(d.url)},
        {"manualUrl", textOf(d.manual_url)},
        {"supportUrl", textOf(d.support_url)},
        {"description", textOf(d.description)},
        {"features", features},
        {"clapVersion", claphost::versionText(d.clap_version)},
    };

    // The ports and parameters as the plug-in describes them, beyond what every format has.
    std::vector<std::string> ignored; // seen once already, when the instance was made
    FactGroup ports;
    for (const bool input : {true, false}) {
        FactGroup list{true, {}};
        for (const claphost::PortInfo& port : instance->ports(input, ignored)) {
            FactGroup entry{false,
                            {{"index", std::int64_t{port.index}},
                             {"id", std::int64_t{port.id}},
                             {"name", port.name},
                             {"channels", std::int64_t{port.channels}},
                             {"type", port.type},
                             {"flags", portFlagsText(port.flags)},
                             {"inPlacePair", port.inPlacePair == CLAP_INVALID_ID
                                                 ? FormatFact::Value{}
                                                 : std::int64_t{port.inPlacePair}}}};
            // A port with id 3 named Main, one channel, an empty type and only the main flag gives
            // the text id 3 "Main", 1 channel, main.
            std::string text = "id " + std::to_string(port.id) + " " + quotedText(port.name) +
                               ", " + std::to_string(port.channels) + " channel" +
                               (port.channels == 1 ? "" : "s");
            for (const std::string& more : {port.type, portFlagsText(port.flags)}) {
                text += more.empty() ? "" : ", " + more;
            }
            if (port.inPlacePair != CLAP_INVALID_ID) {
                text += ", in place with " + std::to_string(port.inPlacePair);
            }
            list.items.push_back({"", entry, text});
        }
        ports.items.push_back({input ? "inputs" : "outputs", list});
    }
    facts.push_back({"audioPorts", ports});

    FactGroup parameters{true, {}};
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const claphost::ParameterInfo& p = infos[i];
        const std::vector<std::string> flags = parameterFlags(p.flags);
        FactGroup entry{false,
                        {{"index", std::int64_t{p.index}},
                         {"id", std::int64_t{p.id}},
                         {"module", p.module},
                         {"flags", flags}}};
        double current = 0.0;
        // The current value is read live from the plug-in. When it gives none, the text says
        // "value unknown".
        const bool known = instance->value(p.id, current);
        std::string text = "id " + std::to_string(p.id) + " " + quotedText(p.name) +
                           (p.module.empty() ? "" : " in " + quotedText(p.module)) + ", " +
                           numberText(p.minimum) + " to " + numberText(p.maximum) + ", default " +
                           numberText(p.defaultValue) + ", value " +
                           (known ? numberText(current) : "unknown");
        std::string flagText;
        for (const std::string& flag : flags) {
            flagText += (flagText.empty() ? "" : " ") + flag;
        }
        text += flagText.empty() ? "" : "; " + flagText;
        parameters.items.push_back({"", entry, text});
    }
    facts.push_back({"parameters", parameters});
    // These two facts only say whether the extension is present.
    facts.push_back({"presetLoad", instance->presetLoad() != nullptr});
    facts.push_back({"timerSupport", instance->timerSupport() != nullptr});

    FormatFact gui{"gui", {}, "none"};
    if (const clap_plugin_gui* extension = instance->gui()) {
        FactGroup apis;
        std::string text;
        // Both window APIs are probed on every platform, not only the one this build embeds into,
        // in both embedded and floating form.
        for (const char* api : {CLAP_WINDOW_API_X11, CLAP_WINDOW_API_WIN32}) {
            FactGroup modes;
            for (const bool floating : {false, true}) {
                const bool supported =
                    extension->is_api_supported != nullptr &&
                    extension->is_api_supported(&instance->plugin(), api, floating);
                const char* mode = floating ? "floating" : "embedded";
                modes.items.push_back({mode, supported});
                if (supported) {
                    text += (text.empty() ? "" : ", ") + std::string(api) + " " + mode;
                }
            }
            apis.items.push_back({api, modes});
        }
        const char* preferred = nullptr;
        bool floating = false;
        // A preferred API is recorded only when the call succeeds and names a non-null API.
        // Otherwise "preferred" holds an empty value.
        if (extension->get_preferred_api != nullptr &&
            extension->get_preferred_api(&instance->plugin(), &preferred, &floating) &&
            preferred != nullptr) {
            const std::string choice =
                std::string(preferred) + (floating ? " floating" : " embedded");
            apis.items.push_back({"preferred", choice});
            text += "; prefers " + choice;
        } else {
            apis.items.push_back({"preferred", {}});
        }
        // When no API and mode is supported and there is no preference, the text is "no known
        // window system".
        gui = FormatFact{"gui", apis, text.empty() ? "no known window system" : text};
    }
    facts.push_back(gui);

    // Main-thread servicing runs before the host's counters and extension list are read.
    instance->serviceMainThread();
    claphost::ClapHost& host = instance->host();
    facts.push_back({"hostExtensionsAsked", host.extensionsAsked()});
    const FactGroup requests{false,
                             {{"restart", std::int64_t{host.restartRequests.load()}},
                              {"process", std::int64_t{host.processRequests.load()}},
                              {"callback", std::int64_t{host.callbackRequests.load()}},
                              {"flush", std::int64_t{host.flushRequests.load()}},
                              {"timers", static_cast<std::int64_t>(host.timersEverRegistered())}}};
    facts.push_back({"requests", requests});
    facts.push_back(libraryFacts(instance->library()));
    return facts;
}

double ClapFormatInstance::value(std::uint32_t index) {
    double result = 0.0;
    // An index out of range and a value the plug-in does not give both return 0.0, the same as a
    // real zero.
    if (index < infos.size() && instance->value(infos[index].id, result)) {
        return result;
    }
    return 0.0;
}

bool ClapFormatInstance::setValue(std::uint32_t index, double value, std::string& error) {
    if (index >= infos.size()) {
        error = "no parameter " + std::to_string(index);
        return false;
    }
    // The change is sent as a one-element span through flush, with the CLAP id and cookie from
    // infos.
    const claphost::ParameterChange change{infos[index].id, infos[index].cookie, value};
    return instance->flush(std::span(&change, 1), error);
}

bool ClapFormatInstance::valueText(std::uint32_t index, double value, std::string& text) {
    const clap_plugin_params* params = instance->params();
    // Without value_to_text the call returns false and leaves text untouched. Faults in the
    // plug-in's answer go to faultList.
    if (index >= infos.size() || params == nullptr || params->value_to_text == nullptr) {
        return false;
    }
    text = instance->valueText(infos[index].id, value, faultList);
    return true;
}

bool ClapFormatInstance::textValue(std::uint32_t index, const std::string& text, double& value) {
    const clap_plugin_params* params = instance->params();
    if (index >= infos.size() || params == nullptr || params->text_to_value == nullptr) {
        return false;
    }
    // The plug-in's text_to_value is called directly, and its result is the result of this call.
    return params->text_to_value(&instance->plugin(), infos[index].id, text.c_str(), &value);
}

bool ClapFormatInstance::loadPreset(const Preset& preset, std::string& error) {
    if (instance->loadPreset(preset.id, error)) {
        return true;
    }
    // What the plug-in told the host about the failure comes first.
    std::string told;
    // Each message the plug-in gave the host is followed by "; ", so "bad file" and the error
    // "load failed" give "bad file; load failed".
    for (const std::string& line : instance->host().presetErrors()) {
        told += line + "; ";
    }
    error = told + error;
    return false;
}

bool ClapFormatInstance::activate(const ProcessSetup& setup, std::string& error) {
    // Each port gets a vector of channel pointers, null until process fills them. Its buffer's
    // data32 points at that vector's storage, so the pointer vectors must not be resized between
    // activation and processing, or data32 would point at freed memory.
    auto prepare = [](const std::vector<AudioPort>& ports,
                      std::vector<std::vector<float*>>& pointers,
                      std::vector<clap_audio_buffer>& buffers) {
        pointers.assign(ports.size(), {});
        buffers.assign(ports.size(), clap_audio_buffer{});
        for (std::size_t p = 0; p < ports.size(); ++p) {
            pointers[p].assign(ports[p].channels, nullptr);
            buffers[p].data32 = pointers[p].data();
            buffers[p].channel_count = ports[p].channels;
        }
    };
    prepare(inputPorts, inputPointers, inputBuffers);
    prepare(outputPorts, outputPointers, outputBuffers);
    // Steady time restarts at zero at each activation.
    steadyTime = 0;
    // The plug-in is activated with a minimum block of 1 frame and setup.maxFrames as the maximum.
    return instance->activate(setup.sampleRate, 1, setup.maxFrames, error);
}

void ClapFormatInstance::deactivate() {
    // Deactivating an inactive plug-in does nothing.
    if (!instance->active()) {
        return;
    }
    // stopProcessing is run through runOnAudioThread. Its error is not reported, and deactivation
    // goes on either way.
    if (instance->processing()) {
        std::string ignored;
        instance->runOnAudioThread([this] { instance->stopProcessing(); }, ignored);
    }
    instance->deactivate();
}

bool ClapFormatInstance::runOnAudioThread(const std::function<void()>& work, std::string& error) {
    return instance->runOnAudioThread(work, error);
}

bool ClapFormatInstance::process(const Block& block) {
    // Processing starts on the first block. If it cannot start, the block is not processed and
    // false is returned.
    if (!instance->processing() && !instance->startProcessing()) {
        return false;
    }
    // The block's channel lists run flat across ports. With input ports of 2 and 1 channels,
    // inputs 0 and 1 go to port 0 and input 2 goes to port 1. Missing channels become null.
    auto point = [](std::span<float* const> channels, std::vector<std::vector<float*>>& pointers) {
        std::size_t flat = 0;
        for (std::vector<float*>& port : pointers) {
            for (float*& channel : port) {
                channel = flat < channels.size() ? channels[flat] : nullptr;
                ++flat;
            }
        }
    };
    point(block.inputs, inputPointers);
    point(block.outputs, outputPointers);
    inEvents->clear();
    // Changes naming an unknown index are skipped. Frames are clamped to the last frame, so frame
    // 600 in a 512-frame block becomes 511. Once the event list is full, the rest of the block's
    // changes are dropped.
    for (const ParameterChange& change : block.changes) {
        if (change.index < infos.size()) {
            const claphost::ParameterInfo& info = infos[change.index];
            if (!inEvents->addValue(std::min(change.frame, block.frames - 1), info.id, info.cookie,
                                    change.value)) {
                break;
            }
        }
    }
    clap_process call{};
    call.steady_time = steadyTime;
    call.frames_count = block.frames;
    // An empty port list is passed as a null pointer with a count of 0.
    call.audio_inputs = inputBuffers.empty() ? nullptr : inputBuffers.data();
    call.audio_outputs = outputBuffers.empty() ? nullptr : outputBuffers.data();
    call.audio_inputs_count = static_cast<std::uint32_t>(inputBuffers.size());
    call.audio_outputs_count = static_cast<std::uint32_t>(outputBuffers.size());
    call.in_events = inEvents->list();
    call.out_events = outEvents.list();
    // blockFrames is set before process so that the times of the plug-in's output events are
    // checked against this block. The other counters are not reset here and keep adding up across
    // blocks.
    outEvents.blockFrames = block.frames;
    // Steady time advances by the block size, so blocks of 256 frames start at 0, 256 and 512.
    steadyTime += block.frames;
    // Only CLAP_PROCESS_ERROR counts as failure. Every other status the plug-in returns counts as
    // success.
    return instance->process(call) != CLAP_PROCESS_ERROR;
}

bool ClapFormatInstance::hasState() const {
    return instance->state() != nullptr;
}

bool ClapFormatInstance::saveState(std::vector<std::uint8_t>& bytes, std::string& error) {
    return instance->saveState(bytes, error);
}

bool ClapFormatInstance::loadState(std::span<const std::uint8_t> bytes, std::string& error) {
    return instance->loadState(bytes, 0, error);
}

bool ClapFormatInstance::hasEditor() const {
    const clap_plugin_gui* gui = instance->gui();
    // Create, destroy, get_size and set_parent must all exist, and the plug-in must support the
    // embedded, not floating, form of this platform's window API.
    return gui != nullptr && gui->create != nullptr && gui->destroy != nullptr &&
           gui->get_size != nullptr && gui->set_parent != nullptr &&
           gui->is_api_supported != nullptr &&
           gui->is_api_supported(&instance->plugin(), windowApi, false);
}

bool ClapFormatInstance::createEditor(std::string& error) {
    // The editor is created once; later calls succeed without creating it again.
    if (editorCreated) {
        return true;
    }
    if (!hasEditor()) {
        error = std::string("the plug-in has no editor to embed in an ") + windowKind + " window";
        return false;
    }
    if (!instance->gui()->create(&instance->plugin(), windowApi, false)) {
        error = "the plug-in did not create its editor (gui.create returned false)";
        return false;
    }
    editorCreated = true;
    return true;
}

bool ClapFormatInstance::setEditorScale(double scale) {
    std::string ignored;
    // Setting the scale creates the editor if needed but drops that error. Any failure, or a
    // missing set_scale, gives false.
    if (!createEditor(ignored)) {
        return false;
    }
    const clap_plugin_gui* gui = instance->gui();
    return gui->set_scale != nullptr && gui->set_scale(&instance->plugin(), scale);
}

bool ClapFormatInstance::editorSize(EditorSize& size, std::string& error) {
    if (!createEditor(error)) {
        return false;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A zero width or height is rejected as well as a false return.
    if (!instance->gui()->get_size(&instance->plugin(), &width, &height) || width == 0 ||
        height == 0) {
        error = "the editor size " + std::to_string(width) + "x" + std::to_string(height) +
                " is not usable";
        return false;
    }
    size = EditorSize{width, height};
    return true;
}

bool ClapFormatInstance::openEditor(NativeWindow parent, std::string& error) {
    if (!createEditor(error)) {
        return false;
    }
    clap_window window{};
    window.api = windowApi;
#ifdef _WIN32
    // The native handle goes into the clap_window field that matches the API chosen at compile
    // time.
    window.win32 = reinterpret_cast<void*>(parent);
#else
    window.x11 = static_cast<unsigned long>(parent);
#endif
    const clap_plugin_gui* gui = instance->gui();
    if (!gui->set_parent(&instance->plugin(), &window)) {
        error = "the plug-in refused the host's window (gui.set_parent returned false)";
        return false;
    }
    // show is optional; a plug-in without it is still counted as opened.
    if (gui->show != nullptr) {
        gui->show(&instance->plugin());
    }
    return true;
}

void ClapFormatInstance::idleEditor() {
    instance->serviceMainThread();
}

void ClapFormatInstance::closeEditor() {
    if (!editorCreated) {
        return;
    }
    const clap_plugin_gui* gui = instance->gui();
    // hide is optional, but destroy is always called, because hasEditor required it before the
    // editor was created.
    if (gui->hide != nullptr) {
        gui->hide(&instance->plugin());
    }
    gui->destroy(&instance->plugin());
    editorCreated = false;
}

std::vector<std::string> ClapFormatInstance::ruleBreaks() const {
    // The result is a copy of faultList followed by the host's thread faults, each prefixed with
    // "thread rule: ".
    std::vector<std::string> list = faultList;
    for (const std::string& fault : instance->host().threadFaults()) {
        list.push_back("thread rule: " + fault);
    }
    return list;
}

std::vector<std::string> ClapFormatInstance::editorLeftovers() const {
    // Leftovers are checked only once the editor is destroyed; while it is open, nothing is
    // reported.
    if (editorCreated) {
        return {};
    }
    // Any timer still registered with the host is reported, so two timers give "gui.destroy left 2
    // timer(s) registered".
    const std::size_t timers = instance->host().timers().size();
    if (timers == 0) {
        return {};
    }
    return {"gui.destroy left " + std::to_string(timers) + " timer(s) registered"};
}

std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error) {
    auto library = claphost::ClapLibrary::load(location, error);
    // When the library cannot be loaded or the plug-in cannot be created, null is returned, with
    // error filled by the call that failed.
    if (library == nullptr) {
        return nullptr;
    }
    auto plugin = claphost::ClapInstance::create(library, pluginId, error);
    if (plugin == nullptr) {
        return nullptr;
    }
    return std::make_unique<ClapFormatInstance>(std::move(plugin));
}

std::vector<std::string> pluginIds(const std::string& location, std::string& error) {
    auto library = claphost::ClapLibrary::load(location, error);
    if (library == nullptr) {
        return {};
    }
    std::vector<std::string> ids;
    const auto descriptors = library->descriptors();
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        // One bad descriptor fails the whole listing. A null id at position 2 gives an error
        // naming plug-in 2 and no ids.
        if (descriptors[i] == nullptr || descriptors[i]->id == nullptr) {
            error = "the factory gives no descriptor or no id for plug-in " + std::to_string(i);
            return {};
        }
        ids.emplace_back(descriptors[i]->id);
    }
    return ids;
}

} // namespace pluginhost::clap
