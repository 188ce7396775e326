// A VST 2 plug-in as an Instance: the record its library's entry returned, opened, driven
// through the dispatcher and the processing functions.
#pragma once

#include "host/Instance.h"
#include "host/vst2/PluginInstance.h"

#include <memory>
#include <string>
#include <vector>

namespace pluginhost::vst2 {

class Vst2Instance final : public Instance {
public:
    // Takes an instance that has not been opened yet; opens it.
    explicit Vst2Instance(std::unique_ptr<vsthost::PluginInstance> plugin);
    ~Vst2Instance() override;

    // The instance under the interface, for what only VST 2 has.
    vsthost::PluginInstance& plugin() { return *vst; }

    Format format() const override { return Format::vst2; }
    std::string location() const override;
    std::string pluginId() const override;
    std::string name() const override;
    std::string vendor() const override;
    std::string version() const override;
    std::vector<AudioPort> inputs() const override;
    std::vector<AudioPort> outputs() const override;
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
    bool active() const override { return vst->isResumed(); }
    bool takesLargerBlocks() const override { return true; }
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
    std::vector<ProcessVariant> processVariants() const override;
    bool useProcessVariant(std::size_t index, std::string& error) override;

private:
    void processSpan(const Block& block, std::uint32_t start, std::uint32_t frames);

    std::unique_ptr<vsthost::PluginInstance> vst;
    std::vector<Parameter> parameterList;
    // Names read once: the dispatcher's texts go through guarded buffers that may not be
    // shared across const calls.
    std::string effectName;
    std::string vendorName;
    std::string productName;
    bool replacing = true;
    bool editorOpen = false;
    // Channel pointers moved to a span's start, made at activation.
    std::vector<float*> inputView;
    std::vector<float*> outputView;
};

} // namespace pluginhost::vst2
