// An LV2 plug-in as an Instance: found and described through lilv (its own world, holding the
// bundle, or LV2_PATH for a URI), instantiated with the features the host gives, its ports
// connected to buffers of the host's, its control values owned by the host as LV2 has it, its
// presets and state through lilv's state, and its X11 user interface through Lv2Editor.
#pragma once

#include "host/Instance.h"
#include "host/lv2/Lv2Editor.h"
#include "host/lv2/Lv2Urids.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pluginhost::lv2 {

// One port as the plug-in's data describes it.
struct PortInfo {
    enum class Kind { audio, control, cv, atom, other };
    Kind kind = Kind::other;
    bool input = true;
    std::uint32_t index = 0;
    std::string symbol;
    std::string name;
    // NaN where the data gives none.
    float minimum = NAN;
    float maximum = NAN;
    float defaultValue = NAN;
    std::vector<std::pair<float, std::string>> scalePoints;
    bool optional = false; // lv2:connectionOptional
    bool integer = false;
    bool toggled = false;
    bool enumeration = false;
    bool notAutomatic = false;
    bool sideChain = false;
    std::string unit;
    std::string group;
};

// The features the host gives a plug-in, by URI: what a plug-in may require.
const std::vector<std::string>& pluginFeatures();

// A lilv world holding the plug-in's data, and the one plug-in in it that was asked for.
class World {
public:
    // location: a bundle directory (only it is loaded) or a plug-in URI (LV2_PATH is).
    static std::unique_ptr<World> load(const std::string& location, const std::string& pluginId,
                                       std::string& error);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* world() const { return lilv; }
    const LilvPlugin* plugin() const { return chosen; }
    // A URI node the world frees with itself.
    const LilvNode* node(const char* uri);
    // The nodes of subject's property, as texts (URIs or literals).
    std::vector<std::string> texts(const LilvNode* subject, const char* property);

private:
    World() = default;
    LilvWorld* lilv = nullptr;
    const LilvPlugin* chosen = nullptr;
    std::vector<std::pair<std::string, LilvNode*>> nodes;
};

class Lv2Instance final : public Instance, private EditorHost {
public:
    static std::unique_ptr<Lv2Instance> open(const std::string& location,
                                             const std::string& pluginId, std::string& error);
    ~Lv2Instance() override;

    World& data() { return *world; }
    const std::vector<PortInfo>& ports() const { return portList; }
    // The plug-in's required features the host does not give.
    std::vector<std::string> missingFeatures() const;
    // The editor's required features the host does not give; empty without an editor.
    std::vector<std::string> missingEditorFeatures() const { return editorMissing; }
    // The presets, each with the port symbols it sets that the plug-in does not have.
    std::vector<std::pair<Preset, std::vector<std::string>>> presetPorts();
    // The rules of LV2 the plug-in's editor broke so far, oldest first.
    const std::vector<std::string>& editorRuleBreaks() const { return breaks; }
    // The touches the editor reported, as (port, grabbed), oldest first.
    const std::vector<std::pair<std::uint32_t, bool>>& editorTouches() const { return touches; }

    Format format() const override { return Format::lv2; }
    std::string location() const override { return where; }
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
    // The rules of LV2 the plug-in's editor broke so far, each as "UI rule: ...".
    std::vector<std::string> ruleBreaks() const override;

    double value(std::uint32_t index) override;
    bool setValue(std::uint32_t index, double value, std::string& error) override;
    bool valueText(std::uint32_t index, double value, std::string& text) override;
    bool textValue(std::uint32_t index, const std::string& text, double& value) override;
    bool loadPreset(const Preset& preset, std::string& error) override;

    bool activate(const ProcessSetup& setup, std::string& error) override;
    void deactivate() override;
    bool active() const override { return isActive; }
    bool process(const Block& block) override;

    bool hasState() const override;
    bool saveState(std::vector<std::uint8_t>& bytes, std::string& error) override;
    bool loadState(std::span<const std::uint8_t> bytes, std::string& error) override;

    bool hasEditor() const override { return editor != nullptr; }
    bool setEditorScale(double scale) override;
    bool editorSize(EditorSize& size, std::string& error) override;
    bool openEditor(NativeWindow parent, std::string& error) override;
    void idleEditor() override;
    void closeEditor() override;

    // lilv's state callbacks.
    const void* portValueForState(const char* symbol, std::uint32_t* size, std::uint32_t* type);
    void setPortFromState(const char* symbol, const void* value, std::uint32_t size,
                          std::uint32_t type);

private:
    Lv2Instance(std::unique_ptr<World> world, std::string location);
    bool describe(std::string& error);
    void findEditor();
    bool instantiate(double rate, std::string& error);
    void connectControls();
    // Runs the plug-in over frames of the block from start.
    void runSpan(const Block& block, std::uint32_t start, std::uint32_t frames);
    // Restores a state (a preset or saved state) into the instance and the control values.
    bool restore(LilvState* state, const std::string& what, std::string& error);
    void setControl(std::uint32_t port, float value);

    void writeFromEditor(std::uint32_t port, float value) override;
    void touchFromEditor(std::uint32_t port, bool grabbed) override;
    void editorBrokeRule(std::string what) override;

    std::unique_ptr<World> world;
    std::string where;
    UridMap urids;
    LilvInstance* lv2 = nullptr;
    double rate = 44100.0;
    std::uint32_t maxFrames = 0;
    bool isActive = false;

    std::vector<PortInfo> portList;
    std::vector<Parameter> parameterList;
    std::vector<std::uint32_t> parameterPorts; // port of each parameter
    std::vector<std::uint32_t> audioIns;
    std::vector<std::uint32_t> audioOuts;
    std::optional<std::uint32_t> latencyPort;
    // Read from the data once: the list does not change while the instance lives.
    mutable std::optional<std::vector<Preset>> presetCache;

    // The control ports' buffers: written by processing only, read by the plug-in in run.
    std::vector<float> portValues;
    // What the host and the editor asked for last, with a flag for processing to take it.
    std::unique_ptr<std::atomic<float>[]> requested;
    std::unique_ptr<std::atomic<bool>[]> pending;
    // Output controls as processing last left them.
    std::unique_ptr<std::atomic<float>[]> published;
    float stateValue = 0.0f;

    // Buffers for ports a block does not give: silence in, scraps out; made at activation.
    std::vector<float> silence;
    std::vector<float> scraps;
    std::vector<std::vector<std::uint8_t>> atomBuffers; // per port, empty for other ports
    LV2_URID chunkType = 0;

    // The features given at instantiation, and the options they point to.
    std::int32_t blockLimit = 4096;
    std::int32_t blockMinimum = 1;
    float rateOption = 44100.0f;
    std::array<LV2_Options_Option, 4> options{};
    LV2_Feature mapFeature{};
    LV2_Feature unmapFeature{};
    LV2_Feature optionsFeature{};
    LV2_Feature boundedFeature{};
    std::array<const LV2_Feature*, 5> features{};

    std::unique_ptr<Lv2Editor> editor;
    std::vector<std::string> editorMissing;
    std::vector<float> shown; // per port: what the editor was last given (NaN: nothing)
    std::vector<std::pair<std::uint32_t, bool>> touches;
    std::vector<std::string> breaks;
};

} // namespace pluginhost::lv2
