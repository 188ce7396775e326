// One plug-in instance seen the same way whatever its format: what the plug-in is, its life,
// processing a block with parameter changes at their frames, its state and its editor. Each
// format's loader (host/vst2, host/clap, host/lv2) implements it; plughost's commands use
// nothing else, apart from the checks a format adds to the battery itself.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pluginhost {

enum class Format { vst2, clap, lv2 };

// "vst2", "clap", "lv2": the format's key in JSON.
const char* formatKey(Format format);
// "VST 2", "CLAP", "LV2": the format's name in text.
const char* formatName(Format format);

// One audio port; the channels of all ports, in port order, make a block's channel list.
struct AudioPort {
    std::string name;
    std::uint32_t channels = 0;
    // The main port (as opposed to a side chain or other auxiliary one).
    bool main = true;
};

// One parameter, with values in the format's own domain: 0 to 1 for VST 2, the plain values
// of the parameter's range for CLAP and LV2.
struct Parameter {
    // The format's own key: the VST 2 index, the CLAP id, the LV2 port symbol.
    std::string id;
    std::string name;
    std::string unit;  // empty when the plug-in gives none
    std::string group; // CLAP module, LV2 port group; empty when none
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    bool stepped = false;    // whole numbers, an enumeration or a toggle
    bool automatable = true; // may change while processing
    bool readOnly = false;   // reported by the plug-in, never set by the host
};

// A program or preset the plug-in offers.
struct Preset {
    // The format's own key: the VST 2 program number, the CLAP load key, the LV2 preset URI.
    std::string id;
    std::string name;
};

// A parameter value due at a frame of a block.
struct ParameterChange {
    std::uint32_t frame = 0;
    std::uint32_t index = 0; // position in parameters()
    double value = 0.0;
};

// What the processing that follows activation is for, as a host tells the plug-in.
enum class ProcessingUse {
    interactive, // nothing said: an editor, a quick look
    realtime,    // timed as the audio thread of a live host
    offline,     // a render, faster or slower than real time
};

struct ProcessSetup {
    double sampleRate = 44100.0;
    std::uint32_t maxFrames = 512; // the largest block that will be processed
    ProcessingUse use = ProcessingUse::interactive;
};

// One block: a pointer per channel, the ports' channels in port order (as many as inputs()
// and outputs() count), and the parameter changes in frame order, each before `frames`.
struct Block {
    std::span<float* const> inputs;
    std::span<float* const> outputs;
    std::uint32_t frames = 0;
    std::span<const ParameterChange> changes;
};

// A native window: an X11 window id on Linux, an HWND on Windows.
using NativeWindow = std::uintptr_t;

struct EditorSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A fact only one format has, for info's format section: a flag, a number, a text, a list of
// texts, or a group of facts (under keys of their own, or a list in order), under a key of its
// own (empty for an item of a list). Null where the plug-in tells nothing.
struct FormatFact;
struct FactGroup {
    bool list = false; // a list: the items' keys are not used
    std::vector<FormatFact> items;
};
struct FormatFact {
    using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                               std::vector<std::string>, FactGroup>;
    FormatFact() = default;
    FormatFact(std::string key, Value value, std::string text = {}, bool inText = true)
        : key(std::move(key)), value(std::move(value)), text(std::move(text)), inText(inText) {}

    std::string key;
    Value value;
    // How info's text shows it where that is not the value itself ("HFix 0x48466978").
    std::string text;
    // False for a detail the text shows elsewhere or in another fact's text.
    bool inText = true;
};

// One way of processing a block, where a format has more than one.
struct ProcessVariant {
    std::string name; // the format's name of it: "processReplacing"
    std::string mode; // what render's --mode calls it: "replace"
    bool available = true;
};

class Instance {
public:
    virtual ~Instance() = default;

    // What the plug-in is.
    virtual Format format() const = 0;
    // The file, bundle or URI it was opened from.
    virtual std::string location() const = 0;
    // The format's id of the plug-in: the VST 2 unique id as four characters, the CLAP id,
    // the LV2 URI.
    virtual std::string pluginId() const = 0;
    virtual std::string name() const = 0;
    virtual std::string vendor() const = 0;
    virtual std::string version() const = 0;
    virtual std::vector<AudioPort> inputs() const = 0;
    virtual std::vector<AudioPort> outputs() const = 0;
    // Asked once when the instance is made; the same list for the instance's life.
    virtual const std::vector<Parameter>& parameters() const = 0;
    virtual std::vector<Preset> presets() const = 0;
    // Frames of latency the plug-in reports (0 where it reports none), asked on the main thread.
    // Only an active instance that has processed a block is sure to tell: a VST 2 plug-in may
    // set initialDelay as late as resume, a CLAP plug-in answers while active, and an LV2
    // plug-in writes its latency output as it runs.
    virtual std::uint32_t latency() const { return 0; }
    // What only this format has, for info.
    virtual std::vector<FormatFact> formatFacts() const { return {}; }

    // Values, on the main thread while not processing. value and setValue take the index in
    // parameters(); a value out of range is the plug-in's to clamp or refuse.
    virtual double value(std::uint32_t index) = 0;
    virtual bool setValue(std::uint32_t index, double value, std::string& error) = 0;
    // The plug-in's text for a value of the parameter; false where it has none. A format whose
    // plug-ins only show their current value sets it, reads the text and restores it.
    virtual bool valueText(std::uint32_t index, double value, std::string& text) = 0;
    // The value a text stands for, where the format lets the plug-in parse texts; false
    // otherwise.
    virtual bool textValue(std::uint32_t index, const std::string& text, double& value) {
        (void)index;
        (void)text;
        (void)value;
        return false;
    }
    // Switches to a program or loads a preset, on the main thread while inactive.
    virtual bool loadPreset(const Preset& preset, std::string& error) = 0;

    // Its life, on the main thread. activate prepares processing at the rate in blocks of at
    // most maxFrames; deactivate stops it (and does nothing when inactive).
    virtual bool activate(const ProcessSetup& setup, std::string& error) = 0;
    virtual void deactivate() = 0;
    virtual bool active() const = 0;
    // Whether the format lets a host send blocks larger than the activation's maxFrames
    // (VST 2 hosts do, whatever they announced); where it does not, no block is larger.
    virtual bool takesLargerBlocks() const { return false; }

    // Runs work on the thread that counts as the audio thread and meanwhile serves the
    // plug-in's main-thread requests; work processes blocks. Formats without thread rules run
    // it on this thread. False (with the reason) when no thread could be started.
    virtual bool runOnAudioThread(const std::function<void()>& work, std::string& error) {
        (void)error;
        work();
        return true;
    }
    // One block, on the audio thread while active: allocates nothing. False when the
    // plug-in reported an error for the block.
    virtual bool process(const Block& block) = 0;

    // The plug-in's whole state, on the main thread; hasState is false where the format or
    // the plug-in keeps none.
    virtual bool hasState() const = 0;
    virtual bool saveState(std::vector<std::uint8_t>& bytes, std::string& error) = 0;
    virtual bool loadState(std::span<const std::uint8_t> bytes, std::string& error) = 0;

    // The editor, on the main thread. setEditorScale comes before the size is asked; it is
    // true when the plug-in took the factor. openEditor embeds it in the parent window;
    // idleEditor gives it its time (timers, redraws); closeEditor destroys it.
    virtual bool hasEditor() const = 0;
    virtual bool setEditorScale(double scale) = 0;
    virtual bool editorSize(EditorSize& size, std::string& error) = 0;
    virtual bool openEditor(NativeWindow parent, std::string& error) = 0;
    virtual void idleEditor() = 0;
    virtual void closeEditor() = 0;

    // The rules of the format the plug-in broke so far, as the host saw them (a call on the
    // wrong thread, a text past its buffer), oldest first.
    virtual std::vector<std::string> ruleBreaks() const { return {}; }
    // What closing the editor left behind that it should have taken with it (a timer still
    // registered), one line each.
    virtual std::vector<std::string> editorLeftovers() const { return {}; }

    // The ways of processing a block the format offers where it has more than one (VST 2:
    // replacing the outputs or adding to them), in the order a host prefers them; empty where
    // it has one. useProcessVariant chooses one for the blocks that follow, while inactive;
    // false (with the reason) when the plug-in lacks it.
    virtual std::vector<ProcessVariant> processVariants() const { return {}; }
    virtual bool useProcessVariant(std::size_t index, std::string& error) {
        (void)index;
        error = std::string("a ") + formatName(format()) + " plug-in has one process function";
        return false;
    }
};

// How one check of the battery ended: a check that cannot run (no display, an extension the
// plug-in lacks) is skipped, with the reason in detail.
enum class CheckStatus { pass, fail, skip };

struct CheckResult {
    CheckStatus status = CheckStatus::pass;
    std::string detail;
};

// A window the checks' runner makes for an editor to open in, and serves meanwhile.
class HostWindow {
public:
    virtual ~HostWindow() = default;
    virtual NativeWindow id() const = 0;
    // Handles what the window system sent since the last call.
    virtual void serve() = 0;
    // The windows inside it now (the editor's, while it is open), after serving it.
    virtual int children() = 0;
};

// What a check is told: the plug-in to make fresh instances of, how far to go, what output
// it accepts, and where an editor may open.
struct CheckContext {
    std::string location;
    std::string pluginId; // empty: the only plug-in at the location
    int level = 5;        // 1 (quick) to 10 (thorough)
    // The largest output magnitude accepted from inputs within full scale; infinity demands
    // only finite output.
    float ceiling = std::numeric_limits<float>::infinity();
    // Makes a window of that size for an editor; null with why when there is none here (a
    // skip, no display) or it failed. Empty where the runner has no windows to give.
    std::function<std::unique_ptr<HostWindow>(EditorSize size, CheckResult& why)> window;
};

// A check of the battery. Each runs on its own (in a process of its own where the platform
// has them) and makes the instances it needs.
struct Check {
    std::string name;
    std::function<CheckResult(const CheckContext&)> run;
};

// What a format's loader provides: making an instance, and the checks only that format has,
// which the battery adds to its own.
struct Loader {
    Format format;
    std::unique_ptr<Instance> (*open)(const std::string& location, const std::string& pluginId,
                                      std::string& error);
    std::vector<Check> (*checks)();
};

// The loader for what a location is: a directory that is an LV2 bundle or a URI is LV2, a
// .clap file or a library exporting only the CLAP entry is CLAP, any other file VST 2.
// Null with a one-line reason when the location is none of them.
const Loader* loaderFor(const std::string& location, std::string& error);

// The ids of the plug-ins at a location, for a host that lists them all: every plug-in of a
// CLAP file; empty where the location is one plug-in. Empty with a one-line reason when the
// location cannot be read.
std::vector<std::string> pluginIdsAt(const std::string& location, std::string& error);

// Chooses the loader and makes an instance; pluginId picks one of several plug-ins at the
// location (empty: the only one). Null with a one-line reason on failure.
std::unique_ptr<Instance> openInstance(const std::string& location, const std::string& pluginId,
                                       std::string& error);

} // namespace pluginhost
