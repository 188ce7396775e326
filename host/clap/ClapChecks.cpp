// The checks only CLAP plug-ins get, added to the battery every format shares: many
// instances at once giving the same output, a host without extensions, values beyond their
// ranges and not finite through events, events at every frame, the state read a byte at a
// time and broken states, the value texts with small buffers, the host's thread rules, and the
// editor while the audio thread processes. Each drives fresh instances the way some real host
// does, hostile but legal.
#include "host/CheckSupport.h"
#include "host/GuardedText.h"
#include "host/clap/ClapLoader.h"
#include "host/clap/ClapProcessor.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

namespace pluginhost::clap {

namespace {

// Shorthands for the three outcomes: the detail of a pass is its summary, that of a fail or skip
// its reason.
CheckResult passed(std::string detail) {
    return CheckResult{CheckStatus::pass, std::move(detail)};
}

CheckResult fail(std::string detail) {
    return CheckResult{CheckStatus::fail, std::move(detail)};
}

CheckResult skipped(std::string reason) {
    return CheckResult{CheckStatus::skip, std::move(reason)};
}

using checks::firstDifference;
using checks::nextRandom;
using checks::outOfBounds;
using checks::Output;

// The shortest text that reads back as the same number.
std::string numberText(double number) {
    // std::to_chars without a format writes the shortest text that reads back as the same double;
    // 40 characters exceed the longest such text, for example -2.2250738585072014e-308 at 24.
    char text[40];
    const auto written = std::to_chars(std::begin(text), std::end(text), number);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("?");
}

// Full-scale noise, the same frames every time: the battery's noise input.
std::vector<float> noise(int frames) {
    // A negative count gives an empty signal; the rate is fixed, so every check asking for the
    // same length gets identical frames.
    return checks::signalOf(checks::Input::noise, std::max(frames, 0), 44100.0f);
}

using claphost::ClapInstance;
using claphost::ClapLibrary;
using claphost::ClapProcessor;
using claphost::ParameterChange;
using claphost::ParameterInfo;
using claphost::TimedChange;

// Every check but the block-range one runs at this rate, most of them in blocks of this size.
constexpr double checkRate = 44100.0;
constexpr int defaultBlock = 512;

// What every check needs to make instances of the plug-in: its library, loaded once.
struct Target {
    // Loaded once per check by withTarget; every instance the check makes comes from it.
    std::shared_ptr<ClapLibrary> library;
    std::string pluginId;
    // A reference: a Target lives only for the call withTarget makes, and the context outlives
    // that call.
    const CheckContext& context;
};

// An instance for a check: its parameters, the ones a host may set (all but the read-only
// ones) and its ports' channel counts.
struct CheckSession {
    std::unique_ptr<ClapInstance> instance;
    std::vector<ParameterInfo> parameters;
    // In the order of parameters, so a Settings value at position i belongs to writable[i] of any
    // fresh instance of the plug-in.
    std::vector<ParameterInfo> writable;
    // One entry per port, holding its channel count, in port order, as the processors in render
    // take them.
    std::vector<std::uint32_t> inputChannels;
    std::vector<std::uint32_t> outputChannels;
};

// A fresh instance with its parameters and ports; false with the reason when the library
// makes none or describes it wrongly.
bool fresh(const Target& target, CheckSession& session, std::string& error) {
    // Reset first, so a failure leaves nothing behind from an earlier use of the session.
    session = CheckSession{};
    session.instance = ClapInstance::create(target.library, target.pluginId, error);
    if (session.instance == nullptr) {
        return false;
    }
    // Faults raised while describing parameters and ports are gathered here; the lists are
    // completed anyway, and only the first fault is reported.
    std::vector<std::string> faults;
    session.parameters = session.instance->parameters(faults);
    for (const bool input : {true, false}) {
        for (const claphost::PortInfo& port : session.instance->ports(input, faults)) {
            // A port of more than 256 channels is still recorded but counts as a fault, so fresh
            // fails.
            if (port.channels > 256) {
                faults.push_back("a port of " + std::to_string(port.channels) + " channels");
            }
            (input ? session.inputChannels : session.outputChannels).push_back(port.channels);
        }
    }
    for (const ParameterInfo& parameter : session.parameters) {
        if ((parameter.flags & CLAP_PARAM_IS_READONLY) == 0) {
            session.writable.push_back(parameter);
        }
    }
    if (!faults.empty()) {
        error = faults.front();
        return false;
    }
    return true;
}

// The calls the plug-in made against the host's thread rules, as one line; empty if none.
std::string threadFaults(ClapInstance& plugin) {
    // Example: three faults give the first one followed by " (and 2 more)".
    const std::vector<std::string> faults = plugin.host().threadFaults();
    if (faults.empty()) {
        return "";
    }
    std::string text = faults.front();
    if (faults.size() > 1) {
        text += " (and " + std::to_string(faults.size() - 1) + " more)";
    }
    return text;
}

// A value for every parameter a host may set, each in its own range, or none (the defaults).
struct Settings {
    // Empty for the defaults, in which case apply flushes no change at all.
    std::vector<double> values;
    std::string label;
};

double randomIn(const ParameterInfo& parameter, std::uint32_t& seed) {
    const double unit =
        static_cast<double>(static_cast<float>(nextRandom(seed) >> 8) / 16777215.0f);
    double value = parameter.minimum + unit * (parameter.maximum - parameter.minimum);
    if ((parameter.flags & CLAP_PARAM_IS_STEPPED) != 0) {
        value = std::clamp(std::round(value), parameter.minimum, parameter.maximum);
    }
    return value;
}

// The defaults, then random sets of values (the sets of a count are the first ones of every
// larger count).
std::vector<Settings> settingsOf(const CheckSession& session, int randomSets) {
    std::vector<Settings> sets{Settings{{}, "the defaults"}};
    // A fixed seed, so every call yields the same sets and a smaller count gives a prefix of a
    // larger one; with no writable parameter only the defaults remain.
    std::uint32_t seed = 0x9E3779B9u;
    for (int k = 0; k < randomSets && !session.writable.empty(); ++k) {
        Settings set{{}, "random set " + std::to_string(k)};
        for (const ParameterInfo& parameter : session.writable) {
            set.values.push_back(randomIn(parameter, seed));
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// Main thread, inactive: the values through params.flush.
bool apply(CheckSession& session, const Settings& settings, std::string& error) {
    // Values pair with writable parameters by position, and the shorter of the two lists bounds
    // the loop.
    std::vector<ParameterChange> changes;
    for (std::size_t i = 0; i < settings.values.size() && i < session.writable.size(); ++i) {
        const ParameterInfo& parameter = session.writable[i];
        changes.push_back(ParameterChange{parameter.id, parameter.cookie, settings.values[i]});
    }
    return session.instance->flush(changes, error);
}

// One activation of an instance: processes signals on an audio thread of the host's in
// blocks of the given sizes in turn, with changes at their frames.
struct Pass {
    std::vector<float> signal;
    std::vector<int> sizes;           // cycled; the last block may be cut short
    std::vector<TimedChange> changes; // in frame order, frames of this pass
    Output output;                    // filled by render
    // Paced as a sound card paces its callback: a block no sooner than its time has come.
    bool realTime = false;
};

// Activates the instance at the rate for blocks of minFrames to maxFrames, runs each pass in
// one processing run of its own, deactivates; returns what went wrong, or nothing.
std::string render(CheckSession& session, double rate, std::uint32_t minFrames,
                   std::uint32_t maxFrames, std::vector<Pass>& passes) {
    ClapInstance& plugin = *session.instance;
    std::string error;
    // minFrames and maxFrames are the range announced to the plug-in; maxFrames is also each
    // processor's capacity and the block size used when a pass gives no sizes.
    if (!plugin.activate(rate, minFrames, maxFrames, error)) {
        return error;
    }
    const auto capacity = static_cast<int>(maxFrames);
    // Everything the audio thread uses is made here, so that it allocates nothing there.
    std::vector<std::unique_ptr<ClapProcessor>> runners;
    // One processor per pass, made on this thread with its timed changes; each output channel
    // reserves the whole signal's length, so the inserts on the audio thread never reallocate.
    for (Pass& pass : passes) {
        runners.push_back(std::make_unique<ClapProcessor>(
            plugin, session.inputChannels, session.outputChannels, capacity, capacity));
        runners.back()->setTimedChanges(pass.changes);
        pass.output.assign(static_cast<std::size_t>(runners.back()->outputChannels()), {});
        for (auto& channel : pass.output) {
            channel.reserve(pass.signal.size());
        }
    }
    std::string refused;
    const bool ran = plugin.runOnAudioThread(
        [&] {
            // Each pass gets its own start_processing and stop_processing; the first refusal,
            // failed block or malformed event ends the run and skips the remaining passes.
            for (std::size_t k = 0; k < passes.size(); ++k) {
                Pass& pass = passes[k];
                ClapProcessor& runner = *runners[k];
                if (!plugin.startProcessing()) {
                    refused = "start_processing returned false";
                    return;
                }
                std::size_t done = 0;
                std::size_t next = 0;
                const auto begun = std::chrono::steady_clock::now();
                while (done < pass.signal.size()) {
                    // Waits until the time the frames already done take at the rate: at 44100 Hz,
                    // the block starting at frame 44100 waits until one second after the pass
                    // began.
                    if (pass.realTime) {
                        std::this_thread::sleep_until(
                            begun +
                            std::chrono::duration<double>(static_cast<double>(done) / rate));
                    }
                    // Sizes cycle and the last block takes only the frames left: sizes {512} over
                    // 1100 frames give 512, 512 and 76.
                    const int wanted =
                        pass.sizes.empty() ? capacity : pass.sizes[next++ % pass.sizes.size()];
                    const int frames = static_cast<int>(std::min<std::size_t>(
                        static_cast<std::size_t>(wanted), pass.signal.size() - done));
                    runner.run(pass.signal.data() + done, frames);
                    for (int c = 0; c < runner.outputChannels(); ++c) {
                        const float* out = runner.output(c);
                        pass.output[static_cast<std::size_t>(c)].insert(
                            pass.output[static_cast<std::size_t>(c)].end(), out, out + frames);
                    }
                    done += static_cast<std::size_t>(frames);
                }
                // stop_processing comes before the counters are read, even when blocks failed.
                plugin.stopProcessing();
                if (runner.failedBlocks() > 0) {
                    refused = "process answered CLAP_PROCESS_ERROR in " +
                              std::to_string(runner.failedBlocks()) + " blocks";
                    return;
                }
                if (runner.pluginEvents().malformed > 0) {
                    refused = "process pushed " + std::to_string(runner.pluginEvents().malformed) +
                              " malformed events";
                    return;
                }
            }
        },
        error);
    // Deactivates whether or not the run worked, so the instance is inactive on every return; the
    // thread failure is reported first, then the refusal, then any broken thread rule.
    plugin.deactivate();
    if (!ran) {
        return error;
    }
    if (!refused.empty()) {
        return refused;
    }
    return threadFaults(plugin);
}

// One pass of a signal in blocks of one size, without changes.
std::string renderOne(CheckSession& session, double rate, int block,
                      const std::vector<float>& signal, Output& output) {
    // A single pass at one block size, announced to the plug-in as blocks of 1 up to that size.
    std::vector<Pass> passes(1);
    passes[0].signal = signal;
    passes[0].sizes = {block};
    const std::string error = render(session, rate, 1, static_cast<std::uint32_t>(block), passes);
    output = std::move(passes[0].output);
    return error;
}

// --- instances

CheckResult manyInstances(const Target& target) {
    // 64 instances made in turn: each session is dropped at the end of its iteration, before the
    // next one is made.
    std::string error;
    for (int k = 0; k < 64; ++k) {
        CheckSession session;
        if (!fresh(target, session, error)) {
            return fail("instance " + std::to_string(k) + ": " + error);
        }
    }
    // Then many at once, each given its own values, each rendering the same signal.
    const std::vector<float> signal = noise(2048);
    // All 16 stay alive together until the check returns.
    std::vector<CheckSession> sessions(16);
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        if (!fresh(target, sessions[k], error)) {
            return fail("instance " + std::to_string(k) + " of 16 at once: " + error);
        }
    }
    // One set of values, drawn from instance 0's writable parameters, applied by position to every
    // odd instance.
    std::uint32_t seed = 0x3C6EF372u;
    Settings set;
    for (const ParameterInfo& parameter : sessions[0].writable) {
        set.values.push_back(randomIn(parameter, seed));
    }
    std::vector<Output> outputs(sessions.size());
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        // Every other one at the random set; the rest keep their defaults.
        if (k % 2 == 1 && !apply(sessions[k], set, error)) {
            return fail("instance " + std::to_string(k) + ": " + error);
        }
        // Each instance renders in an activation of its own, one after another, while the others
        // stay alive.
        error = renderOne(sessions[k], checkRate, defaultBlock, signal, outputs[k]);
        if (!error.empty()) {
            return fail("instance " + std::to_string(k) + ": " + error);
        }
    }
    // Even instances are compared with instance 0 and odd ones with instance 1: instance 5 must
    // match instance 1 bit for bit, and instance 6 instance 0.
    for (std::size_t k = 2; k < sessions.size(); ++k) {
        const std::string difference = firstDifference(outputs[k], outputs[k % 2]);
        if (!difference.empty()) {
            return fail("instance " + std::to_string(k) + " differs from instance " +
                        std::to_string(k % 2) + " at the same values: " + difference);
        }
    }
    return passed("64 in turn, then 16 at once");
}

// A host record that offers no extension at all: a plug-in must not rely on any.
CheckResult withoutHostExtensions(const Target& target) {
    // Value-initialised, then filled: every callback does nothing and get_extension answers null
    // for any id.
    clap_host bare{};
    bare.clap_version = clapVersionOfOurs;
    bare.name = "plughost check (no extensions)";
    bare.vendor = "";
    bare.url = "";
    bare.version = "1";
    bare.get_extension = [](const clap_host*, const char*) -> const void* { return nullptr; };
    bare.request_restart = [](const clap_host*) {};
    bare.request_process = [](const clap_host*) {};
    bare.request_callback = [](const clap_host*) {};

    // With no id asked for, the factory's first plug-in is used.
    std::string id = target.pluginId;
    if (id.empty()) {
        const auto descriptors = target.library->descriptors();
        if (descriptors.empty() || descriptors[0] == nullptr || descriptors[0]->id == nullptr) {
            return fail("the factory gives no plug-in id");
        }
        id = descriptors[0]->id;
    }
    const clap_plugin_factory& factory = target.library->factory();
    const clap_plugin* plugin = factory.create_plugin(&factory, &bare, id.c_str());
    if (plugin == nullptr) {
        return fail("create_plugin gave nothing for a host without extensions");
    }
    // Destroys the plug-in on every return from here on, a failed init included.
    struct Destroy {
        const clap_plugin* plugin;
        ~Destroy() { plugin->destroy(plugin); }
    } destroy{plugin};
    if (!plugin->init(plugin)) {
        return fail("init returned false for a host without extensions");
    }
    // The ports as the plug-in describes them; without the extension, one stereo pair.
    std::vector<std::uint32_t> inputs;
    std::vector<std::uint32_t> outputs;
    // A plug-in without the audio-ports extension is taken to have one stereo input port and one
    // stereo output port.
    const auto* ports = plugin->get_extension != nullptr
                            ? static_cast<const clap_plugin_audio_ports*>(
                                  plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS))
                            : nullptr;
    if (ports != nullptr && (ports->count == nullptr || ports->get == nullptr)) {
        return fail("the audio-ports extension lacks a function");
    }
    for (const bool input : {true, false}) {
        // At most 16 ports each way and 256 channels a port, whatever the plug-in reports, bound
        // what is allocated below.
        const std::uint32_t count =
            ports != nullptr ? std::min(ports->count(plugin, input), 16u) : 1u;
        for (std::uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info info{};
            // Preset so that the fallback without the extension reads as two channels.
            info.channel_count = 2;
            if (ports != nullptr && !ports->get(plugin, i, input, &info)) {
                return fail("audio_ports.get failed");
            }
            (input ? inputs : outputs).push_back(std::min(info.channel_count, 256u));
        }
    }
    // Blocks of 1 to 512 frames are announced; every block processed below has 512.
    if (!plugin->activate(plugin, checkRate, 1, defaultBlock)) {
        return fail("activate returned false for a host without extensions");
    }
    // Processing on this thread: the plug-in cannot tell threads apart without thread-check.
    std::vector<std::vector<float>> inStorage;
    std::vector<std::vector<float>> outStorage;
    std::vector<std::vector<float*>> inPointers;
    std::vector<std::vector<float*>> outPointers;
    std::vector<clap_audio_buffer> inBuffers;
    std::vector<clap_audio_buffer> outBuffers;
    const std::vector<float> signal = noise(defaultBlock);
    // Fills storage for every channel first, then takes the pointers in a second loop once storage
    // no longer grows; flat walks the channels in port order, so with counts {2, 1} storage 0 and
    // 1 go to port 0 and storage 2 to port 1. A port with no channels gets a null data32.
    auto setUp = [](const std::vector<std::uint32_t>& counts,
                    std::vector<std::vector<float>>& storage,
                    std::vector<std::vector<float*>>& pointers,
                    std::vector<clap_audio_buffer>& buffers, const std::vector<float>& fill) {
        for (const std::uint32_t channels : counts) {
            pointers.emplace_back();
            for (std::uint32_t c = 0; c < channels; ++c) {
                storage.push_back(fill);
            }
        }
        std::size_t flat = 0;
        for (std::size_t p = 0; p < counts.size(); ++p) {
            for (std::uint32_t c = 0; c < counts[p]; ++c) {
                pointers[p].push_back(storage[flat++].data());
            }
            clap_audio_buffer buffer{};
            buffer.data32 = pointers[p].empty() ? nullptr : pointers[p].data();
            buffer.channel_count = counts[p];
            buffers.push_back(buffer);
        }
    };
    // Every input channel holds the noise; the outputs start silent.
    setUp(inputs, inStorage, inPointers, inBuffers, signal);
    setUp(outputs, outStorage, outPointers, outBuffers, std::vector<float>(defaultBlock, 0.0f));
    // An input list with nothing in it, and a list to take the events the plug-in pushes.
    claphost::InputEvents noEvents(1);
    claphost::OutputEvents pushed;
    clap_process call{};
    call.frames_count = defaultBlock;
    call.audio_inputs = inBuffers.empty() ? nullptr : inBuffers.data();
    call.audio_outputs = outBuffers.empty() ? nullptr : outBuffers.data();
    call.audio_inputs_count = static_cast<std::uint32_t>(inBuffers.size());
    call.audio_outputs_count = static_cast<std::uint32_t>(outBuffers.size());
    call.in_events = noEvents.list();
    call.out_events = pushed.list();
    pushed.blockFrames = defaultBlock;
    std::string outcome;
    if (!plugin->start_processing(plugin)) {
        outcome = "start_processing returned false for a host without extensions";
    } else {
        // Up to eight blocks on this thread, steady_time advancing 512 frames a block; the first
        // failure ends the loop, and each block's outputs are checked against the ceiling as they
        // stand.
        for (int block = 0; block < 8 && outcome.empty(); ++block) {
            call.steady_time = block * defaultBlock;
            if (plugin->process(plugin, &call) == CLAP_PROCESS_ERROR) {
                outcome = "process answered CLAP_PROCESS_ERROR";
            }
            outcome = outcome.empty() ? outOfBounds(outStorage, target.context.ceiling) : outcome;
        }
        plugin->stop_processing(plugin);
    }
    // Deactivated even after a failure in processing; the guard then destroys the plug-in.
    plugin->deactivate(plugin);
    return outcome.empty() ? passed("8 blocks processed") : fail(outcome);
}

// One instance activated for every block range a host may announce, the least and the most
// frames alike or not, in turn at every rate, as a host does when the user changes the
// device's settings; each activated once without processing, then again to process blocks of
// the range's ends and middle.
CheckResult activationForBlockRanges(const Target& target) {
    // Pairs of least and most frames: ranges up to 4096, and fixed sizes where both ends are
    // equal.
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {{1, 4096}, {1, 1},     {7, 7},
                                                              {64, 512}, {100, 100}, {4096, 4096}};
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    int activations = 0;
    // The plan's rates depend on the level; each rate is tried with every range on the same
    // instance.
    for (const double rate : checks::planFor(target.context.level).rates) {
        for (const auto& [low, high] : ranges) {
            const std::string where = numberText(rate) + " Hz, blocks of " + std::to_string(low) +
                                      " to " + std::to_string(high);
            // First an activation with no processing at all; render then activates again with the
            // same range.
            if (!session.instance->activate(rate, low, high, error)) {
                return fail(where + ": " + error);
            }
            session.instance->deactivate();
            std::vector<Pass> passes(1);
            // At least 2048 frames and at least two blocks of the largest size: 8192 frames for
            // 4096.
            passes[0].signal = noise(static_cast<int>(std::max<std::uint32_t>(2 * high, 2048)));
            // An odd middle kept inside the range: 64 to 512 gives 288 | 1 = 289, while 100 to 100
            // gives 101, which the clamp brings back to 100.
            const auto middle = std::clamp<std::uint32_t>((low + high) / 2 | 1u, low, high);
            passes[0].sizes = {static_cast<int>(high), static_cast<int>(low),
                               static_cast<int>(middle)};
            error = render(session, rate, low, high, passes);
            if (error.empty()) {
                error = outOfBounds(passes[0].output, target.context.ceiling);
            }
            if (!error.empty()) {
                return fail(where + ": " + error);
            }
            // Two activations per range and rate: the bare one and the one render makes.
            activations += 2;
        }
    }
    return passed(std::to_string(activations) + " activations");
}

// Every parameter sent one kind of value through events in process, then noise processed:
// the output must stay finite (as at the range ends, no ceiling: a plug-in at its extremes may
// be as loud as its maker lets it).
using ValueOf = double (*)(const ParameterInfo&);

// With the largest float as the ceiling, only NaN and the infinities count as out of bounds.
std::string firstNonFinite(const Output& output) {
    return outOfBounds(output, std::numeric_limits<float>::max());
}

// Each kind of value gets a pass of its own, all in one activation, so values left by one pass
// carry into the next; every writable parameter receives the kind's value at frame 0, eight blocks
// of 512 noise frames follow, and the first non-finite sample of any pass fails the check.
CheckResult valuesThroughEvents(const Target& target, std::initializer_list<ValueOf> kinds) {
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    std::vector<Pass> passes;
    for (const ValueOf kind : kinds) {
        Pass pass;
        pass.signal = noise(8 * defaultBlock);
        pass.sizes = {defaultBlock};
        for (const ParameterInfo& parameter : session.writable) {
            pass.changes.push_back(TimedChange{0, parameter.id, parameter.cookie, kind(parameter)});
        }
        passes.push_back(std::move(pass));
    }
    error = render(session, checkRate, 1, defaultBlock, passes);
    for (std::size_t k = 0; k < passes.size() && error.empty(); ++k) {
        error = firstNonFinite(passes[k].output);
    }
    if (!error.empty()) {
        return fail(error);
    }
    return passed(std::to_string(session.writable.size()) + " parameters");
}

// Events at every frame of a block, several at one frame in falling id order and a parameter
// sent twice at one frame: afterwards each parameter must read back as the last value sent.
CheckResult eventsAtEveryFrame(const Target& target) {
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    if (session.writable.empty()) {
        return skipped("the plug-in has no parameters");
    }
    constexpr int block = 64;
    Pass pass;
    pass.signal = noise(4 * block);
    // The sizes cycle over 256 frames as 64, 1, 63, 64, 64, so events land in one-frame blocks and
    // odd-length blocks alike.
    pass.sizes = {block, 1, block - 1, block};
    // The latest value sent to each parameter, which it must read back at the end.
    std::vector<double> last(session.writable.size());
    auto send = [&](std::int64_t frame, std::size_t p, double value) {
        const ParameterInfo& parameter = session.writable[p];
        pass.changes.push_back(TimedChange{frame, parameter.id, parameter.cookie, value});
        last[p] = value;
    };
    auto valueAt = [&](std::size_t p, std::int64_t frame) {
        const ParameterInfo& parameter = session.writable[p];
        // At frame f the value is the minimum, maximum or default by f modulo 3, for parameter f
        // modulo the count: with 3 parameters, frame 4 sends parameter 1 its maximum.
        const double choices[] = {parameter.minimum, parameter.maximum, parameter.defaultValue};
        return choices[static_cast<std::size_t>(frame) % 3];
    };
    // One event at each of the first 192 frames, in the frame order render's passes require.
    for (std::int64_t frame = 0; frame < 3 * block; ++frame) {
        const std::size_t p = static_cast<std::size_t>(frame) % session.writable.size();
        send(frame, p, valueAt(p, frame));
    }
    // In the last block: every parameter at one frame, the list in falling id order, each
    // parameter sent twice (the later one counts).
    std::vector<std::size_t> order(session.writable.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        order[p] = p;
    }
    // Sorting by falling id makes the events at one frame arrive in falling id order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return session.writable[a].id > session.writable[b].id;
    });
    for (const std::size_t p : order) {
        // Frame 197 lies in the last 64-frame block; every parameter first gets its default, then
        // its maximum at even positions or its minimum at odd ones, and that second value is the
        // one last keeps.
        send(3 * block + 5, p, session.writable[p].defaultValue);
    }
    for (const std::size_t p : order) {
        const ParameterInfo& parameter = session.writable[p];
        send(3 * block + 5, p, p % 2 == 0 ? parameter.maximum : parameter.minimum);
    }
    std::vector<Pass> passes;
    passes.push_back(std::move(pass));
    error = render(session, checkRate, 1, block, passes);
    if (error.empty()) {
        error = firstNonFinite(passes[0].output);
    }
    if (!error.empty()) {
        return fail(error);
    }
    // Read back on the main thread after deactivation; the tolerance is a millionth of the range,
    // at least 1e-6: a range of 0 to 1000 allows 0.001.
    for (std::size_t p = 0; p < session.writable.size(); ++p) {
        const ParameterInfo& parameter = session.writable[p];
        if ((parameter.flags & CLAP_PARAM_IS_READONLY) != 0) {
            continue;
        }
        double value = 0.0;
        if (!session.instance->value(parameter.id, value)) {
            return fail("params.get_value failed for parameter " + std::to_string(p));
        }
        const double tolerance = 1e-6 * std::max(1.0, parameter.maximum - parameter.minimum);
        if (!(std::fabs(value - last[p]) <= tolerance)) {
            return fail("parameter " + std::to_string(p) + " (" + parameter.name + ") reads " +
                        numberText(value) + " after the events, not the last value sent, " +
                        numberText(last[p]));
        }
    }
    return passed(std::to_string(passes[0].changes.size()) + " events");
}
// --- state

// A host reading a stream in pieces may hand the state over a byte per read: the copy must
// be the same as one read whole.
CheckResult stateReadByteByByte(const Target& target) {
    // The probe only tells whether there is a state extension and supplies the writable list the
    // settings are drawn from.
    CheckSession probe;
    std::string error;
    if (!fresh(target, probe, error)) {
        return fail(error);
    }
    if (probe.instance->state() == nullptr) {
        return skipped("the plug-in has no state extension");
    }
    const std::vector<float> signal = noise(checks::planFor(target.context.level).frames);
    int copies = 0;
    // The defaults plus at most two random sets, however high the level.
    for (const Settings& settings :
         settingsOf(probe, std::min(checks::planFor(target.context.level).randomSets, 2))) {
        CheckSession original;
        std::vector<std::uint8_t> bytes;
        // The state is saved right after the values are set and before any processing, so the
        // original and the copy start rendering from the same state.
        if (!fresh(target, original, error) || !apply(original, settings, error) ||
            !original.instance->saveState(bytes, error)) {
            return fail(settings.label + ": " + error);
        }
        Output expected;
        error = renderOne(original, checkRate, defaultBlock, signal, expected);
        if (!error.empty()) {
            return fail(settings.label + ": " + error);
        }
        CheckSession copy;
        if (!fresh(target, copy, error) || !copy.instance->loadState(bytes, 1, error)) {
            return fail(settings.label + ": " + error);
        }
        Output got;
        error = renderOne(copy, checkRate, defaultBlock, signal, got);
        if (!error.empty()) {
            return fail(settings.label + ", the copy: " + error);
        }
        // Bit for bit: the copy's output must equal the original's from the first frame on.
        const std::string difference = firstDifference(got, expected);
        if (!difference.empty()) {
            return fail(settings.label +
                        ", read a byte at a time: the copy's output differs: " + difference);
        }
        ++copies;
    }
    return passed(std::to_string(copies) + " copies");
}

CheckResult badStatesRefused(const Target& target) {
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    if (session.instance->state() == nullptr) {
        return skipped("the plug-in has no state extension");
    }
    std::uint32_t seed = 0x510E527Fu;
    Settings set;
    for (const ParameterInfo& parameter : session.writable) {
        set.values.push_back(randomIn(parameter, seed));
    }
    std::vector<std::uint8_t> good;
    if (!apply(session, set, error) || !session.instance->saveState(good, error)) {
        return fail(error);
    }
    struct Bad {
        std::string label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Bad> bads;
    bads.push_back({"an empty state", {}});
    // Prefixes of 1 byte, of half the state and of all but one byte, kept only when not empty and
    // shorter than the state: a 10-byte state gives 1, 5 and 9; a 2-byte state gives the 1-byte
    // prefix three times; a 1-byte state gives none.
    for (const std::size_t length : {std::size_t{1}, good.size() / 2, good.size() - 1}) {
        if (length > 0 && length < good.size()) {
            bads.push_back({"the state cut to " + std::to_string(length) + " of " +
                                std::to_string(good.size()) + " bytes",
                            std::vector<std::uint8_t>(good.begin(),
                                                      good.begin() + static_cast<long>(length))});
        }
    }
    Bad garbage{"256 random bytes", {}};
    for (int i = 0; i < 256; ++i) {
        // The top byte of each generator value.
        garbage.bytes.push_back(static_cast<std::uint8_t>(nextRandom(seed) >> 24));
    }
    bads.push_back(garbage);
    Bad flipped{"the state with its first byte changed", good};
    if (!flipped.bytes.empty()) {
        // Every bit of the first byte inverted; left out for an empty state.
        flipped.bytes[0] ^= 0xFF;
        bads.push_back(flipped);
    }
    for (const Bad& bad : bads) {
        std::string ignored;
        // Accepting any bad state fails; after refusing one, saveState must still give exactly the
        // good bytes.
        if (session.instance->loadState(bad.bytes, 0, ignored)) {
            return fail(bad.label + " was accepted");
        }
        std::vector<std::uint8_t> after;
        if (!session.instance->saveState(after, error)) {
            return fail("after refusing " + bad.label + ": " + error);
        }
        if (after != good) {
            return fail("refusing " + bad.label + " changed the instance's state");
        }
    }
    // And the instance still works.
    Output output;
    // The instance's first activation; only non-finite output fails here, with no ceiling.
    error = renderOne(session, checkRate, defaultBlock, noise(4 * defaultBlock), output);
    if (error.empty()) {
        error = firstNonFinite(output);
    }
    return error.empty() ? passed(std::to_string(bads.size()) + " bad states")
                         : fail("after the bad states: " + error);
}

// --- texts

CheckResult valueTexts(const Target& target) {
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    const clap_plugin_params* params = session.instance->params();
    if (params == nullptr || session.parameters.empty()) {
        return skipped("the plug-in has no parameters");
    }
    const clap_plugin& plugin = session.instance->plugin();
    int texts = 0;
    for (const ParameterInfo& parameter : session.parameters) {
        const std::string label =
            "parameter " + std::to_string(parameter.index) + " (" + parameter.name + ")";
        // Each parameter's minimum, default and maximum, then its nine interior tenths, rounded
        // when stepped: from 0 to 5 the first three steps, 0.5, 1 and 1.5, become 1, 1 and 2.
        std::vector<double> values = {parameter.minimum, parameter.defaultValue, parameter.maximum};
        for (int step = 1; step < 10; ++step) {
            double value =
                parameter.minimum + (parameter.maximum - parameter.minimum) * step / 10.0;
            if ((parameter.flags & CLAP_PARAM_IS_STEPPED) != 0) {
                value = std::round(value);
            }
            values.push_back(value);
        }
        // Out of range and not finite: any text or none, but within the buffer.
        const double hostile[] = {parameter.minimum - 1e6, parameter.maximum + 1e6,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity()};
        std::vector<std::string> faults;
        // Texts for hostile values are thrown away and only the faults they raise count; since
        // faults is never cleared, such a fault fails the parameter at its first ordinary value.
        for (const double value : hostile) {
            session.instance->valueText(parameter.id, value, faults);
        }
        for (const double value : values) {
            const std::string text = session.instance->valueText(parameter.id, value, faults);
            if (!faults.empty()) {
                return fail(label + ": " + faults.front());
            }
            // Without value_to_text, or with an empty text, there is nothing to read back.
            if (params->value_to_text == nullptr || text.empty()) {
                continue;
            }
            ++texts;
            // The text reads back as a value whose text is the same.
            if (params->text_to_value == nullptr) {
                continue;
            }
            double parsed = 0.0;
            if (!params->text_to_value(&plugin, parameter.id, text.c_str(), &parsed)) {
                return fail(label + ": text_to_value refused its own text \"" + text + "\"");
            }
            // A text shows the value to its own precision: the value read back shows the same or
            // lies within a hundredth of the range.
            const std::string again = session.instance->valueText(parameter.id, parsed, faults);
            // A hundredth of the range: for 0 to 100, a value whose text differs may still be off
            // by up to 1.
            const double tolerance = 0.01 * (parameter.maximum - parameter.minimum);
            if (again != text && !(std::fabs(parsed - value) <= tolerance)) {
                return fail(label + ": \"" + text + "\" reads back as " + numberText(parsed) +
                            ", shown as \"" + again + "\"");
            }
        }
        // Buffers of 1 and 4 bytes.
        if (params->value_to_text != nullptr) {
            // The buffer detects writes past the given capacity; a write must stay within it and,
            // when value_to_text reports success, end with a terminator.
            for (const std::uint32_t capacity : {1u, 4u}) {
                vsthost::GuardedText small(capacity);
                const bool written = params->value_to_text(
                    &plugin, parameter.id, parameter.defaultValue, small.prepare(), capacity);
                if (small.overrun() > 0) {
                    return fail(label + ": value_to_text wrote " + std::to_string(small.overrun()) +
                                " bytes past a buffer of " + std::to_string(capacity));
                }
                if (written && !small.terminated()) {
                    return fail(label + ": value_to_text left a buffer of " +
                                std::to_string(capacity) + " unterminated");
                }
            }
        }
        if (params->text_to_value != nullptr) {
            // An empty text, garbage, an overflowing number, NaN and a bare sign: refusing is
            // fine, but any accepted value must be finite.
            for (const char* text : {"", "not a value", "1e999", "nan", "-"}) {
                double parsed = 0.0;
                if (params->text_to_value(&plugin, parameter.id, text, &parsed) &&
                    !std::isfinite(parsed)) {
                    return fail(label + ": text_to_value read \"" + std::string(text) + "\" as " +
                                numberText(parsed));
                }
            }
        }
    }
    // Broken thread rules from any of these calls fail the check.
    const std::string faults = threadFaults(*session.instance);
    return faults.empty() ? passed(std::to_string(texts) + " texts read back") : fail(faults);
}

// --- threads

// The plug-in keeps the host's thread rules while one thread processes with events and the
// main thread serves its requests, and takes params.flush on the audio thread while active.
CheckResult threadRules(const Target& target) {
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    ClapInstance& plugin = *session.instance;
    // Active but not processing: the state in which params.flush belongs on the audio thread.
    if (!plugin.activate(checkRate, 1, defaultBlock, error)) {
        return fail(error);
    }
    std::vector<double> sent;
    std::uint32_t seed = 0x9B05688Cu;
    // Room for one event per writable parameter, and at least one; each parameter gets a random
    // value at frame 0.
    claphost::InputEvents in(std::max<std::size_t>(session.writable.size(), 1));
    for (const ParameterInfo& parameter : session.writable) {
        sent.push_back(randomIn(parameter, seed));
        in.addValue(0, parameter.id, parameter.cookie, sent.back());
    }
    claphost::OutputEvents out;
    const clap_plugin_params* params = plugin.params();
    bool flushed = false;
    // Flush while active and not processing belongs on the audio thread.
    const bool ran = plugin.runOnAudioThread(
        [&] {
            // Without a flush function, the audio-thread call and the read-back are skipped, and
            // the summary says so.
            if (params != nullptr && params->flush != nullptr) {
                params->flush(&plugin.plugin(), in.list(), out.list());
                flushed = true;
            }
        },
        error);
    // Deactivated before the read-back, which runs on the main thread.
    plugin.deactivate();
    if (!ran) {
        return fail(error);
    }
    for (std::size_t p = 0; p < sent.size() && flushed; ++p) {
        const ParameterInfo& parameter = session.writable[p];
        double value = 0.0;
        const double tolerance = 1e-6 * std::max(1.0, parameter.maximum - parameter.minimum);
        // A parameter whose value cannot be read is passed over; one reading further than a
        // millionth of its range from the value sent fails.
        if ((parameter.flags & CLAP_PARAM_IS_READONLY) == 0 && plugin.value(parameter.id, value) &&
            !(std::fabs(value - sent[p]) <= tolerance)) {
            return fail("parameter " + std::to_string(p) + " reads " + numberText(value) +
                        " after a flush on the audio thread sent " + numberText(sent[p]));
        }
    }
    // Two runs in one activation over 8192 frames each, blocks alternating 512 and 33 frames, one
    // event for each writable parameter every 97 frames: the first at 97, the next at 194.
    std::vector<Pass> passes(2);
    for (Pass& pass : passes) {
        pass.signal = noise(16 * defaultBlock);
        pass.sizes = {defaultBlock, 33};
        std::int64_t frame = 0;
        for (const ParameterInfo& parameter : session.writable) {
            pass.changes.push_back(TimedChange{frame += 97, parameter.id, parameter.cookie,
                                               randomIn(parameter, seed)});
        }
    }
    error = render(session, checkRate, 1, defaultBlock, passes);
    if (!error.empty()) {
        return fail(error);
    }
    const std::string faults = threadFaults(plugin);
    if (!faults.empty()) {
        return fail(faults);
    }
    // Whether the plug-in asked for thread-check only goes into the summary and never fails the
    // check.
    const std::vector<std::string> asked = plugin.host().extensionsAsked();
    const bool checksThreads =
        std::find(asked.begin(), asked.end(), CLAP_EXT_THREAD_CHECK) != asked.end();
    return passed(std::string(flushed ? "a flush of " + std::to_string(sent.size()) + " values, "
                                      : "no params.flush, ") +
                  "2 runs with events; the plug-in " + (checksThreads ? "asks" : "does not ask") +
                  " for thread-check");
}

// --- editor

// Serves the plug-in's main-thread requests (its timers among them) and the window's events
// for a while.
void serveFor(ClapInstance& plugin, HostWindow& parent, std::chrono::milliseconds time) {
    // Polls every 5 milliseconds until the time is up, so a call may run a little past it.
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        plugin.serviceMainThread();
        parent.serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The editor created, embedded and shown while the audio thread processes in real time with a
// value change every 97 frames and the main thread serves the timers, then hidden and
// destroyed, twice: it must leave no window and no timer behind.
CheckResult editorWhileProcessing(const Target& target) {
    CheckSession session;
    std::string error;
    if (!fresh(target, session, error)) {
        return fail(error);
    }
    ClapInstance& plugin = *session.instance;
    const clap_plugin_gui* gui = plugin.gui();
    // Only the X11 API, embedded rather than floating, is tried; any other editor makes the check
    // a skip.
    if (gui == nullptr || gui->create == nullptr || gui->destroy == nullptr ||
        gui->is_api_supported == nullptr ||
        !gui->is_api_supported(&plugin.plugin(), CLAP_WINDOW_API_X11, false)) {
        return skipped("the plug-in has no editor to embed in an X11 window");
    }
    if (!target.context.window) {
        return skipped("plughost was built without X11: no window to open the editor in");
    }
    CheckResult why;
    // A 1200 by 900 parent; when the runner gives none, its reason, skip or fail, becomes the
    // check's result.
    const std::unique_ptr<HostWindow> parent = target.context.window(EditorSize{1200, 900}, why);
    if (parent == nullptr) {
        return why;
    }
    // Timers registered before the editor exists are the baseline a destroyed editor must return
    // to.
    const std::size_t timersBefore = plugin.host().timers().size();
    constexpr int cycles = 2;
    std::string detail = "in an X11 window";
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const std::string where = "cycle " + std::to_string(cycle) + ": ";
        // A refusal on the first cycle means there is no editor; on the second it undoes what
        // worked before.
        if (!gui->create(&plugin.plugin(), CLAP_WINDOW_API_X11, false)) {
            if (cycle == 0) {
                return skipped("gui.create refused: no editor");
            }
            return fail(where + "gui.create refused after it had worked");
        }
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        // get_size is optional; when present, its answer must lie from 1 to 8192 each way. Each
        // failure path destroys the editor before returning.
        if (gui->get_size != nullptr &&
            (!gui->get_size(&plugin.plugin(), &width, &height) || width == 0 || height == 0 ||
             width > 8192 || height > 8192)) {
            gui->destroy(&plugin.plugin());
            return fail(where + "gui.get_size gave " + std::to_string(width) + " x " +
                        std::to_string(height));
        }
        clap_window window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = static_cast<unsigned long>(parent->id());
        if (gui->set_parent == nullptr || !gui->set_parent(&plugin.plugin(), &window)) {
            gui->destroy(&plugin.plugin());
            return fail(where + "gui.set_parent refused the host's window");
        }
        if (gui->show != nullptr) {
            gui->show(&plugin.plugin());
        }
        {
            std::vector<Pass> passes(1);
            // editorMilliseconds times 44 frames at 44100 Hz lasts a little under that many
            // milliseconds: 2000 gives 88000 frames, about 1.995 seconds, processed in real time
            // while runOnAudioThread has the main thread serve the plug-in.
            passes[0].signal = noise(checks::planFor(target.context.level).editorMilliseconds * 44);
            passes[0].sizes = {defaultBlock, 64};
            passes[0].realTime = true;
            // Every 97th frame, one writable parameter in turn gets a random value; there are no
            // events when no parameter is writable.
            std::uint32_t seed = 0x1F83D9ABu;
            for (std::int64_t frame = 0;
                 frame < static_cast<std::int64_t>(passes[0].signal.size()) &&
                 !session.writable.empty();
                 frame += 97) {
                const ParameterInfo& parameter =
                    session
                        .writable[static_cast<std::size_t>(frame / 97) % session.writable.size()];
                passes[0].changes.push_back(
                    TimedChange{frame, parameter.id, parameter.cookie, randomIn(parameter, seed)});
            }
            error = render(session, checkRate, 1, defaultBlock, passes);
            if (error.empty()) {
                error = firstNonFinite(passes[0].output);
            }
            if (!error.empty()) {
                gui->destroy(&plugin.plugin());
                return fail(where + error);
            }
        }
        if (gui->hide != nullptr) {
            gui->hide(&plugin.plugin());
        }
        // Counted after hide and around destroy: exactly one child window while the editor exists,
        // and none after.
        const int open = parent->children();
        gui->destroy(&plugin.plugin());
        const int left = parent->children();
        if (open != 1 || left != 0) {
            return fail(where + "the editor had " + std::to_string(open) +
                        " window(s) in the host's window and left " + std::to_string(left) +
                        " after gui.destroy");
        }
        // More timers than before the editor means gui.destroy left some registered.
        if (plugin.host().timers().size() > timersBefore) {
            return fail(where + "gui.destroy left " +
                        std::to_string(plugin.host().timers().size() - timersBefore) +
                        " timer(s) registered");
        }
        // A short serve lets the window and the plug-in's main-thread requests settle before the
        // next cycle.
        serveFor(plugin, *parent, std::chrono::milliseconds(10));
    }
    const std::string faults = threadFaults(plugin);
    if (!faults.empty()) {
        return fail(faults);
    }
    // The summary counts every timer the host saw registered and every timer call it served, over
    // both cycles.
    detail += ", " + std::to_string(plugin.host().timersEverRegistered()) +
              " timer(s) registered, " + std::to_string(plugin.timerCallsServed()) +
              " calls served";
    return passed(detail);
}

// The library is loaded for each run of a check; a load failure fails the check with the loader's
// reason.
CheckResult withTarget(const CheckContext& context, CheckResult (*check)(const Target&)) {
    std::string error;
    std::shared_ptr<ClapLibrary> library = ClapLibrary::load(context.location, error);
    if (library == nullptr) {
        return fail(error);
    }
    return check(Target{std::move(library), context.pluginId, context});
}

// The kinds are template arguments, so each combination is a plain function matching the table's
// pointer type.
template <ValueOf... kinds> CheckResult valuesOfKinds(const Target& target) {
    return valuesThroughEvents(target, {kinds...});
}

// Values just outside and far outside the range, and the three non-finite ones, for the event
// checks.
double belowByOne(const ParameterInfo& p) {
    return p.minimum - 1.0;
}
double aboveByOne(const ParameterInfo& p) {
    return p.maximum + 1.0;
}
double farBelow(const ParameterInfo& p) {
    return p.minimum - 1e9;
}
double farAbove(const ParameterInfo& p) {
    return p.maximum + 1e9;
}
double notANumber(const ParameterInfo&) {
    return std::numeric_limits<double>::quiet_NaN();
}
double plusInfinity(const ParameterInfo&) {
    return std::numeric_limits<double>::infinity();
}
double minusInfinity(const ParameterInfo&) {
    return -std::numeric_limits<double>::infinity();
}

} // namespace

// Checks in the order of this table; each entry becomes a Check whose run loads the library and
// calls its function with a Target.
std::vector<Check> checks() {
    const std::pair<const char*, CheckResult (*)(const Target&)> table[] = {
        {"create, init and destroy 64 times; 16 instances at once give the same output",
         manyInstances},
        {"init, activate and process with a host that offers no extensions", withoutHostExtensions},
        {"activate at several rates for fixed block sizes and ranges of 1 to 4096 frames, twice "
         "each",
         activationForBlockRanges},
        {"parameters beyond their ranges through events, then processing noise",
         valuesOfKinds<belowByOne, aboveByOne, farBelow, farAbove>},
        {"parameters at NaN and infinity through events, then processing noise",
         valuesOfKinds<notANumber, plusInfinity, minusInfinity>},
        {"value events at every frame, several at one frame in any id order, the last one counts",
         eventsAtEveryFrame},
        {"state read a byte at a time into a fresh instance gives the same output",
         stateReadByteByByte},
        {"bad states refused and the instance unchanged", badStatesRefused},
        {"value_to_text and text_to_value of every parameter, small buffers included", valueTexts},
        {"thread rules kept: flush on the audio thread, processing with events", threadRules},
        {"editor: open while the audio thread processes and automates, timers served",
         editorWhileProcessing},
    };
    std::vector<Check> list;
    for (const auto& [name, check] : table) {
        list.push_back(Check{
            name, [check](const CheckContext& context) { return withTarget(context, check); }});
    }
    return list;
}

} // namespace pluginhost::clap
