#include "host/clap/ClapFormatInstance.h"

#include "host/clap/ClapLoader.h"
#include "host/clap/ClapPresets.h"

#include <algorithm>

namespace pluginhost::clap {

namespace {

// The most events one block takes; changes past it wait for the next block.
constexpr std::size_t eventCapacity = 4096;
// A port claiming more channels than this is taken for a corrupt one.
constexpr std::uint32_t channelLimit = 256;

#ifdef _WIN32
constexpr const char* windowApi = CLAP_WINDOW_API_WIN32;
constexpr const char* windowKind = "Win32";
#else
constexpr const char* windowApi = CLAP_WINDOW_API_X11;
constexpr const char* windowKind = "X11";
#endif

} // namespace

ClapFormatInstance::ClapFormatInstance(std::unique_ptr<claphost::ClapInstance> plugin)
    : instance(std::move(plugin)),
      inEvents(std::make_unique<claphost::InputEvents>(eventCapacity)) {
    infos = instance->parameters(faultList);
    for (const claphost::ParameterInfo& info : infos) {
        Parameter parameter;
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
    for (const bool input : {true, false}) {
        for (const claphost::PortInfo& port : instance->ports(input, faultList)) {
            (input ? inputPorts : outputPorts)
                .push_back(AudioPort{port.name, std::min(port.channels, channelLimit),
                                     (port.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0});
        }
    }
}

ClapFormatInstance::~ClapFormatInstance() {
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
    std::vector<std::string> ignored;
    std::vector<Preset> list;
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
    if (extension == nullptr || extension->get == nullptr || !instance->active()) {
        return 0;
    }
    return extension->get(&instance->plugin());
}

std::vector<FormatFact> ClapFormatInstance::formatFacts() const {
    const clap_plugin_descriptor& descriptor = instance->descriptor();
    std::vector<std::string> features;
    for (const char* const* feature = descriptor.features;
         feature != nullptr && *feature != nullptr; ++feature) {
        features.emplace_back(*feature);
    }
    return {
        FormatFact{"clapVersion", claphost::versionText(descriptor.clap_version)},
        FormatFact{"features", features},
        FormatFact{"timerSupport", instance->timerSupport() != nullptr},
        FormatFact{"presetLoad", instance->presetLoad() != nullptr},
    };
}

double ClapFormatInstance::value(std::uint32_t index) {
    double result = 0.0;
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
    const claphost::ParameterChange change{infos[index].id, infos[index].cookie, value};
    return instance->flush(std::span(&change, 1), error);
}

bool ClapFormatInstance::valueText(std::uint32_t index, double value, std::string& text) {
    const clap_plugin_params* params = instance->params();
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
    return params->text_to_value(&instance->plugin(), infos[index].id, text.c_str(), &value);
}

bool ClapFormatInstance::loadPreset(const Preset& preset, std::string& error) {
    if (instance->loadPreset(preset.id, error)) {
        return true;
    }
    // What the plug-in told the host about the failure comes first.
    std::string told;
    for (const std::string& line : instance->host().presetErrors()) {
        told += line + "; ";
    }
    error = told + error;
    return false;
}

bool ClapFormatInstance::activate(const ProcessSetup& setup, std::string& error) {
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
    steadyTime = 0;
    return instance->activate(setup.sampleRate, 1, setup.maxFrames, error);
}

void ClapFormatInstance::deactivate() {
    if (!instance->active()) {
        return;
    }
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
    if (!instance->processing() && !instance->startProcessing()) {
        return false;
    }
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
    call.audio_inputs = inputBuffers.empty() ? nullptr : inputBuffers.data();
    call.audio_outputs = outputBuffers.empty() ? nullptr : outputBuffers.data();
    call.audio_inputs_count = static_cast<std::uint32_t>(inputBuffers.size());
    call.audio_outputs_count = static_cast<std::uint32_t>(outputBuffers.size());
    call.in_events = inEvents->list();
    call.out_events = outEvents.list();
    outEvents.blockFrames = block.frames;
    steadyTime += block.frames;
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
    return gui != nullptr && gui->create != nullptr && gui->destroy != nullptr &&
           gui->get_size != nullptr && gui->set_parent != nullptr &&
           gui->is_api_supported != nullptr &&
           gui->is_api_supported(&instance->plugin(), windowApi, false);
}

bool ClapFormatInstance::createEditor(std::string& error) {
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
    window.win32 = reinterpret_cast<void*>(parent);
#else
    window.x11 = static_cast<unsigned long>(parent);
#endif
    const clap_plugin_gui* gui = instance->gui();
    if (!gui->set_parent(&instance->plugin(), &window)) {
        error = "the plug-in refused the host's window (gui.set_parent returned false)";
        return false;
    }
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
    if (gui->hide != nullptr) {
        gui->hide(&instance->plugin());
    }
    gui->destroy(&instance->plugin());
    editorCreated = false;
}

std::vector<std::string> ClapFormatInstance::ruleBreaks() const {
    std::vector<std::string> list = faultList;
    for (const std::string& fault : instance->host().threadFaults()) {
        list.push_back("thread rule: " + fault);
    }
    return list;
}

std::vector<std::string> ClapFormatInstance::editorLeftovers() const {
    if (editorCreated) {
        return {};
    }
    const std::size_t timers = instance->host().timers().size();
    if (timers == 0) {
        return {};
    }
    return {"gui.destroy left " + std::to_string(timers) + " timer(s) registered"};
}

std::unique_ptr<Instance> open(const std::string& location, const std::string& pluginId,
                               std::string& error) {
    auto library = claphost::ClapLibrary::load(location, error);
    if (library == nullptr) {
        return nullptr;
    }
    auto plugin = claphost::ClapInstance::create(library, pluginId, error);
    if (plugin == nullptr) {
        return nullptr;
    }
    return std::make_unique<ClapFormatInstance>(std::move(plugin));
}

} // namespace pluginhost::clap
