// plughost check over the instance interface: the battery every format shares, each check
// driving fresh instances the way some real host does, hostile but legal, with the checks
// only the plug-in's format has added by its loader.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/ConformanceChecks.h"
#include "host/plughost/InstanceSupport.h"
#include "host/plughost/Sweeps.h"
#ifdef PLUGHOST_SHOT
#include "host/plughost/X11HostWindow.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace plughost {

namespace {

using pluginhost::Instance;
using sweep::Output;

constexpr int largestBlock = 4096;
constexpr int referenceBlock = 512;
constexpr int blockSizes[] = {1, 7, 64, 100, 512, 1024, 4096};
constexpr float checkRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};

CheckOutcome fail(const std::string& detail) {
    return CheckOutcome{false, detail};
}

struct Target {
    std::string location;
    std::string pluginId;
    CheckOptions options;
};

std::unique_ptr<Instance> fresh(const Target& target, std::string& error) {
    return pluginhost::openInstance(target.location, target.pluginId, error);
}

// Values for every parameter the host may set, by index.
using Values = std::vector<std::pair<std::uint32_t, double>>;

bool setValues(Instance& plugin, const Values& values, std::string& error) {
    for (const auto& [index, value] : values) {
        if (!plugin.setValue(index, value, error)) {
            return false;
        }
    }
    return true;
}

// Renders a signal through a fresh activation in blocks of the given size (the last may be
// shorter), or of the mixed sizes in turn where there are some (each at most the size), with
// changes at their frames; the output channels, or the reason it failed.
std::string render(Instance& plugin, float rate, int block, const std::vector<float>& signal,
                   Output& output, std::span<const TimedChange> changes = {},
                   std::span<const int> mixedSizes = {}) {
    std::string error;
    if (!plugin.activate(pluginhost::ProcessSetup{rate, static_cast<std::uint32_t>(largestBlock),
                                                  pluginhost::ProcessingUse::offline},
                         error)) {
        return error;
    }
    const int frames = static_cast<int>(signal.size());
    const bool mixed = !mixedSizes.empty();
    BlockRunner runner(plugin, block, mixed ? block : std::max(frames, 1) + block);
    runner.setTimedChanges(changes);
    // In mixed sizes each block's output is taken as it comes, into channels made beforehand.
    output.assign(static_cast<std::size_t>(runner.outputChannels()),
                  std::vector<float>(mixed ? signal.size() : 0));
    const bool ran = plugin.runOnAudioThread(
        [&] {
            if (!mixed) {
                runner.run(signal.data(), frames);
                return;
            }
            for (int done = 0, next = 0; done < frames; ++next) {
                const int count =
                    std::min({mixedSizes[static_cast<std::size_t>(next) % mixedSizes.size()], block,
                              frames - done});
                runner.run(signal.data() + done, count);
                for (std::size_t c = 0; c < output.size(); ++c) {
                    std::copy_n(runner.output(static_cast<int>(c)), count, output[c].data() + done);
                }
                done += count;
            }
        },
        error);
    plugin.deactivate();
    if (!ran) {
        return error;
    }
    if (runner.failedBlocks() > 0) {
        return "processing failed in " + std::to_string(runner.failedBlocks()) + " blocks";
    }
    for (int c = 0; c < runner.outputChannels() && !mixed; ++c) {
        output[static_cast<std::size_t>(c)].assign(runner.output(c), runner.output(c) + frames);
    }
    const std::vector<std::string> breaks = plugin.ruleBreaks();
    return breaks.empty() ? std::string() : "the plug-in broke a " + breaks.front();
}

std::string rateText(float rate) {
    return doubleText(static_cast<double>(rate)) + " Hz";
}

// The settings swept: the defaults, every preset, and random values for every writable
// parameter, from a fixed seed.
struct Settings {
    std::string label;
    const pluginhost::Preset* preset = nullptr;
    Values values;
};

std::vector<Settings> settingsOf(const Instance& plugin,
                                 const std::vector<pluginhost::Preset>& presets,
                                 const sweep::Plan& plan) {
    std::vector<Settings> sets{Settings{"defaults", nullptr, {}}};
    for (const pluginhost::Preset& preset : presets) {
        sets.push_back(Settings{"preset " + quoted(preset.name), &preset, {}});
    }
    std::uint32_t seed = 0x2545F491u;
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    for (int r = 0; r < plan.randomSets; ++r) {
        Settings set{"random set " + std::to_string(r), nullptr, {}};
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const pluginhost::Parameter& p = parameters[i];
            if (p.readOnly) {
                continue;
            }
            const double unit = (sweep::randomSample(seed) + 1.0) / 2.0;
            double value = p.minimum + unit * (p.maximum - p.minimum);
            if (p.stepped) {
                value = std::round(value);
            }
            set.values.emplace_back(static_cast<std::uint32_t>(i), value);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

bool applySet(Instance& plugin, const Settings& set, std::string& error) {
    if (set.preset != nullptr && !plugin.loadPreset(*set.preset, error)) {
        return false;
    }
    return setValues(plugin, set.values, error);
}

// Runs a check of the parameters on a fresh instance; a plug-in without parameters skips it.
CheckOutcome onParameters(const Target& target, CheckOutcome (*check)(Instance&)) {
    std::string error;
    const auto plugin = fresh(target, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    if (plugin->parameters().empty()) {
        return skippedBecause("the plug-in has no parameters");
    }
    return check(*plugin);
}

CheckOutcome manyInstances(const Target& target) {
    std::string error;
    for (int i = 0; i < 16; ++i) {
        if (fresh(target, error) == nullptr) {
            return fail("instance " + std::to_string(i) + ": " + error);
        }
    }
    std::vector<std::unique_ptr<Instance>> alive;
    for (int i = 0; i < 8; ++i) {
        alive.push_back(fresh(target, error));
        if (alive.back() == nullptr) {
            return fail("instance " + std::to_string(i) + " of 8 at once: " + error);
        }
    }
    return CheckOutcome{true, "16 in turn, then 8 at once"};
}

CheckOutcome activationAtRates(const Target& target) {
    std::string error;
    auto plugin = fresh(target, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    int runs = 0;
    for (const float rate : checkRates) {
        for (const int block : blockSizes) {
            Output output;
            const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 4096, rate);
            error = render(*plugin, rate, block, signal, output);
            const std::string where = rateText(rate) + ", blocks of " + std::to_string(block);
            if (!error.empty()) {
                return fail(where + ": " + error);
            }
            const std::string bad = sweep::outOfBounds(output, target.options.ceiling);
            if (!bad.empty()) {
                return fail(where + ": " + bad);
            }
            ++runs;
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " activations of one instance"};
}

// Blocks of every size alone and of mixed sizes in one run give the output of blocks of 512,
// at the defaults and at a random set.
CheckOutcome sameWhateverTheBlockSize(const Target& target) {
    constexpr int mixedSizes[] = {1, 4096, 7, 100, 3, 1023, 64, 2};
    const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 8192, 44100.0f);
    std::string error;
    auto probe = fresh(target, error);
    if (probe == nullptr) {
        return fail(error);
    }
    const std::vector<Settings> sets =
        settingsOf(*probe, {}, sweep::narrowed(sweep::planFor(target.options.level), 1, false));
    probe.reset();
    int renders = 0;
    for (const Settings& set : sets) {
        Output reference;
        {
            auto plugin = fresh(target, error);
            if (plugin == nullptr || !applySet(*plugin, set, error)) {
                return fail(set.label + ": " + error);
            }
            error = render(*plugin, 44100.0f, referenceBlock, signal, reference);
            if (!error.empty()) {
                return fail(set.label + ", blocks of 512: " + error);
            }
        }
        for (std::size_t run = 0; run <= std::size(blockSizes); ++run) {
            const bool mixed = run == std::size(blockSizes);
            const int block = mixed ? largestBlock : blockSizes[run];
            const std::string where =
                set.label + ", blocks of " + (mixed ? "mixed sizes" : std::to_string(block)) + ": ";
            auto plugin = fresh(target, error);
            if (plugin == nullptr || !applySet(*plugin, set, error)) {
                return fail(where + error);
            }
            Output output;
            error = render(*plugin, 44100.0f, block, signal, output, {},
                           mixed ? std::span<const int>(mixedSizes) : std::span<const int>());
            if (error.empty()) {
                error = sweep::firstDifference(output, reference);
            }
            if (!error.empty()) {
                return fail(where + error);
            }
            ++renders;
        }
    }
    return CheckOutcome{true, std::to_string(renders) + " renders compared"};
}

std::vector<float> loudTone(int frames, float rate) {
    std::vector<float> tone(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double phase = 2.0 * 3.141592653589793 * 1000.0 * static_cast<double>(i) / rate;
        tone[i] = static_cast<float>(4.0 * std::sin(phase));
    }
    return tone;
}

CheckOutcome finiteOutput(const Target& target) {
    const sweep::Plan plan = sweep::planFor(target.options.level);
    std::string error;
    auto probe = fresh(target, error);
    if (probe == nullptr) {
        return fail(error);
    }
    const std::vector<pluginhost::Preset> presets = probe->presets();
    const std::vector<Settings> sets = settingsOf(*probe, presets, plan);
    probe.reset();
    int runs = 0;
    float largest = 0.0f;
    std::size_t sizeIndex = 0;
    for (const float rate : plan.rates) {
        for (const Settings& set : sets) {
            auto plugin = fresh(target, error);
            if (plugin == nullptr || !applySet(*plugin, set, error)) {
                return fail(set.label + ": " + error);
            }
            for (const sweep::Input input : sweep::inputs) {
                const int block = blockSizes[sizeIndex++ % std::size(blockSizes)];
                Output output;
                error =
                    render(*plugin, rate, block, sweep::signalOf(input, plan.frames, rate), output);
                const std::string where = rateText(rate) + ", " + set.label + ", " +
                                          sweep::nameOf(input) + " in blocks of " +
                                          std::to_string(block);
                if (error.empty()) {
                    error = sweep::outOfBounds(output, target.options.ceiling);
                }
                if (!error.empty()) {
                    return fail(where + ": " + error);
                }
                largest = std::max(largest, sweep::largestMagnitude(output));
                ++runs;
            }
            // A 1 kHz tone at four times full scale: the ceiling grows with it.
            Output loud;
            error = render(*plugin, rate, referenceBlock, loudTone(plan.frames, rate), loud);
            if (error.empty()) {
                error = sweep::outOfBounds(loud, 4.0f * target.options.ceiling);
            }
            if (!error.empty()) {
                return fail(rateText(rate) + ", " + set.label +
                            ", a 1 kHz tone at 4 x full scale: " + error);
            }
            ++runs;
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " runs of " + std::to_string(plan.frames) +
                                  " frames; " + sweep::magnitudeText(largest)};
}

// Every writable parameter changed to one end of its range at a frame inside a block, then
// noise: the output must stay finite.
CheckOutcome rangeEndsAsChanges(Instance& plugin) {
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    std::string error;
    const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 8192, 44100.0f);
    int runs = 0;
    for (const bool maximum : {false, true}) {
        std::vector<TimedChange> changes;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (!parameters[i].readOnly) {
                changes.push_back(
                    TimedChange{100, static_cast<std::uint32_t>(i),
                                maximum ? parameters[i].maximum : parameters[i].minimum});
            }
        }
        Output output;
        error = render(plugin, 44100.0f, referenceBlock, signal, output, changes);
        if (error.empty()) {
            error = sweep::outOfBounds(output, std::numeric_limits<float>::max());
        }
        if (!error.empty()) {
            return fail(std::string(maximum ? "maxima" : "minima") + ": " + error);
        }
        ++runs;
    }
    return CheckOutcome{true, std::to_string(parameters.size()) + " parameters, " +
                                  std::to_string(runs) + " runs"};
}

CheckOutcome stateIntoFreshInstance(const Target& target) {
    const sweep::Plan plan = sweep::narrowed(sweep::planFor(target.options.level), 2, true);
    std::string error;
    auto probe = fresh(target, error);
    if (probe == nullptr) {
        return fail(error);
    }
    if (!probe->hasState()) {
        return skippedBecause("the plug-in keeps no state");
    }
    const std::vector<pluginhost::Preset> presets = probe->presets();
    const std::vector<Settings> sets = settingsOf(*probe, presets, plan);
    probe.reset();
    const std::vector<float> signal = sweep::signalOf(sweep::Input::noise, 4096, 44100.0f);
    for (const Settings& set : sets) {
        auto source = fresh(target, error);
        std::vector<std::uint8_t> state;
        if (source == nullptr || !applySet(*source, set, error) ||
            !source->saveState(state, error)) {
            return fail(set.label + ": " + error);
        }
        Output expected;
        error = render(*source, 44100.0f, referenceBlock, signal, expected);
        auto copy = fresh(target, error);
        if (copy == nullptr || !copy->loadState(state, error)) {
            return fail(set.label + ": loading the state: " + error);
        }
        Output got;
        error = render(*copy, 44100.0f, referenceBlock, signal, got);
        if (error.empty()) {
            error = sweep::firstDifference(got, expected);
        }
        if (!error.empty()) {
            return fail(set.label + ": " + error);
        }
    }
    return CheckOutcome{true, std::to_string(sets.size()) + " states copied"};
}

CheckOutcome valueTexts(Instance& plugin) {
    const std::vector<pluginhost::Parameter>& parameters = plugin.parameters();
    int texts = 0;
    int parsed = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const pluginhost::Parameter& p = parameters[i];
        const auto index = static_cast<std::uint32_t>(i);
        for (const double value : {p.minimum, p.defaultValue, p.maximum}) {
            std::string text;
            if (!plugin.valueText(index, value, text)) {
                continue;
            }
            ++texts;
            double back = 0.0;
            if (plugin.textValue(index, text, back)) {
                ++parsed;
                if (!std::isfinite(back)) {
                    return fail(p.name + ": the text " + quoted(text) + " reads back as " +
                                doubleText(back));
                }
            }
        }
    }
    const std::vector<std::string> breaks = plugin.ruleBreaks();
    if (!breaks.empty()) {
        return fail(breaks.front());
    }
    return CheckOutcome{true,
                        std::to_string(texts) + " texts, " + std::to_string(parsed) + " read back"};
}

CheckOutcome editorCycles(const Target& target) {
    std::string error;
    auto plugin = fresh(target, error);
    if (plugin == nullptr) {
        return fail(error);
    }
    if (!plugin->hasEditor()) {
        return skippedBecause("the plug-in has no editor");
    }
#ifdef PLUGHOST_SHOT
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == 0) {
        return skippedBecause("no display to open the editor on (DISPLAY is not set)");
    }
    constexpr int cycles = 4;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const std::string where = "cycle " + std::to_string(cycle) + ": ";
        pluginhost::EditorSize size;
        if (!plugin->editorSize(size, error)) {
            return fail(where + error);
        }
        X11HostWindow window;
        if (!window.connect(error) ||
            !window.create(0, 0, static_cast<int>(size.width), static_cast<int>(size.height),
                           0x000000, error)) {
            return fail(where + error);
        }
        if (!plugin->openEditor(window.id(), error)) {
            return fail(where + error);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < until) {
            plugin->idleEditor();
            window.drainEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int open = window.childCount();
        plugin->closeEditor();
        window.drainEvents();
        const int left = window.childCount();
        if (open != 1 || left != 0) {
            return fail(where + std::to_string(open) + " window(s) while open, " +
                        std::to_string(left) + " left after closing");
        }
        const std::vector<std::string> leftovers = plugin->editorLeftovers();
        if (!leftovers.empty()) {
            return fail(where + leftovers.front());
        }
    }
    const std::vector<std::string> breaks = plugin->ruleBreaks();
    if (!breaks.empty()) {
        return fail(breaks.front());
    }
    return CheckOutcome{true, std::to_string(cycles) + " cycles in an X11 window"};
#else
    return skippedBecause("plughost was built without X11: no window to open the editor in");
#endif
}

// What a format's own checks are told: how far to go, and a window of the host's for an
// editor where there is a display.
#ifdef PLUGHOST_SHOT
class X11CheckWindow final : public pluginhost::CheckWindow {
public:
    pluginhost::NativeWindow id() const override { return window.id(); }
    int children() override {
        window.drainEvents();
        return window.childCount();
    }

    X11HostWindow window;
};
#endif

pluginhost::CheckContext contextOf(const Target& target) {
    pluginhost::CheckContext context;
    context.location = target.location;
    context.pluginId = target.pluginId;
    context.level = target.options.level;
    context.ceiling = target.options.ceiling;
#ifdef PLUGHOST_SHOT
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == 0) {
        context.noWindow = "no display to open the editor on (DISPLAY is not set)";
        return context;
    }
    context.openWindow = [](int width, int height,
                            std::string& error) -> std::unique_ptr<pluginhost::CheckWindow> {
        auto made = std::make_unique<X11CheckWindow>();
        if (!made->window.connect(error) ||
            !made->window.create(0, 0, width, height, 0x000000, error)) {
            return nullptr;
        }
        return made;
    };
#else
    context.noWindow = "plughost was built without X11: no window to open the editor in";
#endif
    return context;
}

std::vector<ConformanceCheck> sharedChecks(const Target& target) {
    std::vector<ConformanceCheck> checks;
    auto add = [&](std::string name, CheckOutcome (*run)(const Target&)) {
        checks.push_back(ConformanceCheck{std::move(name), [target, run] { return run(target); }});
    };
    add("create and destroy 16 times; 8 instances at once", manyInstances);
    add("activate and deactivate at several rates with blocks of 1 to 4096 frames",
        activationAtRates);
    add("the same output in blocks of 1, 7, 64, 100, 512, 1024, 4096 and mixed sizes",
        sameWhateverTheBlockSize);
    add(target.options.finiteOutputName() +
            " over rates, block sizes, inputs, presets and parameter sets",
        finiteOutput);
    add("parameters changed to their minimum and maximum within a block, then noise",
        [](const Target& t) { return onParameters(t, rangeEndsAsChanges); });
    add("state saved and loaded into a fresh instance gives the same output",
        stateIntoFreshInstance);
    add("value texts of every parameter at its range's ends and default",
        [](const Target& t) { return onParameters(t, valueTexts); });
    add("editor: open, idle and close 4 times", editorCycles);
    return checks;
}

} // namespace

int checkCommand(const Arguments& arguments) {
    bool json = false;
    Target target;
    if (!parseCheckArguments(arguments, target.location, json, target.options, &target.pluginId)) {
        return exitUsage;
    }
    std::string error;
    const pluginhost::Loader* loader = pluginhost::loaderFor(target.location, error);
    if (loader == nullptr) {
        reportError(error);
        return exitFailure;
    }
    // The plug-in must be made at all before any check means anything.
    if (openPlugin(target.location, target.pluginId) == nullptr) {
        return exitFailure;
    }
    std::vector<ConformanceCheck> checks = sharedChecks(target);
    const pluginhost::CheckContext context = contextOf(target);
    for (pluginhost::Check& check : loader->checks()) {
        checks.push_back(ConformanceCheck{
            check.name, [context, run = std::move(check.run)] {
                const pluginhost::CheckResult result = run(context);
                if (result.status == pluginhost::CheckStatus::skip) {
                    return skippedBecause(result.detail);
                }
                return CheckOutcome{result.status == pluginhost::CheckStatus::pass, result.detail};
            }});
    }
    return runChecks(target.location, checks, target.options, json);
}

} // namespace plughost
