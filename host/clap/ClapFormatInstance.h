// A CLAP plug-in as an Instance: created through its library's factory, its extensions
// driven by the host's rules (values flushed while inactive, processing started on the audio
// thread, the editor created lazily for the window API of the platform).
#pragma once

#include "host/Instance.h"
#include "host/clap/ClapEvents.h"
#include "host/clap/ClapInstance.h"

#include <memory>
#include <string>
#include <vector>

namespace pluginhost::clap {

class ClapFormatInstance final : public Instance {
public:
    explicit ClapFormatInstance(std::unique_ptr<claphost::ClapInstance> plugin);
    ~ClapFormatInstance() override;

    // The instance under the interface, for what only CLAP has.
    claphost::ClapInstance& plugin() { return *instance; }
    // Faults seen reading the plug-in's lists and texts, oldest first.
    const std::vector<std::string>& faults() const { return faultList; }

    Format format() const override { return Format::clap; }
    std::string location() const override;
    std::string pluginId() const override;
    std::string name() const override;
    std::string vendor() const override;
    std::string version() const override;
    std::vector<AudioPort> inputs() const override { return inputPorts; }
    std::vector<AudioPort> outputs() const override { return outputPorts; }
    const std::vector<Parameter>& parameters() const override { return parameterList; }
    std::vector<Preset> presets() const override;
    std::uint32_t latency() const override;
    std::vector<FormatFact> formatFacts() const override;

    double value(std::uint32_t index) override;
    bool setValue(std::uint32_t index, double value, std::string& error) override;
    bool valueText(std::uint32_t index, double value, std::string& text) override;
    bool textValue(std::uint32_t index, const std::string& text, double& value) override;
    bool loadPreset(const Preset& preset, std::string& error) override;

    bool activate(const ProcessSetup& setup, std::string& error) override;
    void deactivate() override;
    bool active() const override { return instance->active(); }
    bool runOnAudioThread(const std::function<void()>& work, std::string& error) override;
    bool process(const Block& block) override;

    bool hasState() const override;
    bool saveState(std::vector<std::uint8_t>& bytes, std::string& error) override;
    bool loadState(std::span<const std::uint8_t> bytes, std::string& error) override;

    bool hasEditor() const override;
    bool setEditorScale(double scale) override;
    bool editorSize(EditorSize& size, std::string& error) override;
    bool openEditor(NativeWindow parent, std::string& error) override;
    void idleEditor() override;
    void closeEditor() override;
    std::vector<std::string> ruleBreaks() const override;
    std::vector<std::string> editorLeftovers() const override;

private:
    bool createEditor(std::string& error);

    std::unique_ptr<claphost::ClapInstance> instance;
    std::vector<claphost::ParameterInfo> infos;
    std::vector<Parameter> parameterList;
    std::vector<AudioPort> inputPorts;
    std::vector<AudioPort> outputPorts;
    std::vector<std::string> faultList;
    bool editorCreated = false;
    // Made at activation, so that processing allocates nothing.
    std::vector<std::vector<float*>> inputPointers;
    std::vector<std::vector<float*>> outputPointers;
    std::vector<clap_audio_buffer> inputBuffers;
    std::vector<clap_audio_buffer> outputBuffers;
    std::unique_ptr<claphost::InputEvents> inEvents;
    claphost::OutputEvents outEvents;
    std::int64_t steadyTime = 0;
};

} // namespace pluginhost::clap
