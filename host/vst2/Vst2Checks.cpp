// The checks only VST 2 plug-ins get: the dispatcher's opcodes in the orders hosts send them,
// the texts it writes, hostile values and block sizes, a second thread, many instances, the
// library loaded twice and the editor's opcodes; then the sweeps only VST 2 needs (the
// accumulating processing function, subnormals, suspends, state without chunks, the editor
// under load).
#include "host/vst2/Vst2CheckSupport.h"
#include "host/vst2/Vst2Loader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

namespace pluginhost::vst2 {

namespace {

// The one sample rate every check in this file opens instances at; the noise is generated at it
// too.
constexpr float checkRate = 44100.0f;

// A fresh instance of the library, not yet opened; null with error set when the library makes
// none, and every caller turns that into a failed check.
std::unique_ptr<PluginInstance> instanceOf(const Library& library, std::string& error) {
    return PluginInstance::create(library, error);
}

// Open, then rate and block size, then resume, in that order. The announced size defaults to
// announcedBlock, and callers such as blockSize then send other frame counts than the one
// announced.
void start(PluginInstance& plugin, int blockSize = announcedBlock) {
    plugin.open();
    plugin.setSampleRate(checkRate);
    plugin.setBlockSize(blockSize);
    plugin.resume();
}

// Half-scale noise, the same in every check.
std::vector<float> noise(int frames) {
    // Clamped at zero so a negative frame count asks for an empty signal rather than a negative
    // length.
    std::vector<float> samples =
        checks::signalOf(checks::Input::noise, std::max(frames, 0), checkRate);
    for (float& sample : samples) {
        sample *= 0.5f;
    }
    return samples;
}

// Runs frames frames of noise through each processing function the plug-in has, in
// guarded buffers of capacity frames; returns what went wrong, or nothing.
std::string processGuarded(PluginInstance& plugin, int frames, int capacity) {
    const AEffect& record = *plugin.record();
    // The signal is sized by capacity, the length the guarded buffers hold, not by frames, which
    // may be larger, zero or negative.
    const std::vector<float> signal = noise(capacity);
    GuardedChannels inputs(record.numInputs, capacity);
    GuardedChannels outputs(record.numOutputs, capacity);
    // Replacing first, then accumulating. The replacing pass is skipped when the record cannot
    // replace, while the accumulating pass always runs. Each pass refills the inputs and zeroes
    // the outputs, so the second starts from the same state as the first and the accumulating
    // function adds to silence.
    for (bool replacing : {true, false}) {
        if (replacing && !canReplace(record)) {
            continue;
        }
        inputs.fill(signal.data());
        outputs.fill(0.0f);
        if (replacing) {
            plugin.processReplacing(inputs.data(), outputs.data(), frames);
        } else {
            plugin.process(inputs.data(), outputs.data(), frames);
        }
        const char* function = replacing ? "processReplacing" : "process";
        // Output damage is reported before input damage, and the first function that damages
        // anything returns before the other runs; an empty string means both passes left every
        // guard intact.
        std::string damage = outputs.damage();
        if (!damage.empty()) {
            return std::string(function) + ": output " + damage;
        }
        damage = inputs.damage();
        if (!damage.empty()) {
            return std::string(function) + ": input " + damage;
        }
    }
    return "";
}

// Summarises the instance's recorded text faults as the first one's description plus a count of
// the rest. Three faults give the first's text followed by "(and 2 more)"; none gives an empty
// string, which callers read as a pass.
std::string firstFault(const PluginInstance& plugin) {
    const auto& faults = plugin.textFaults();
    if (faults.empty()) {
        return "";
    }
    std::string text = faults.front().describe();
    if (faults.size() > 1) {
        text += " (and " + std::to_string(faults.size() - 1) + " more)";
    }
    return text;
}

CheckResult opcodesBeforeOpen(const Library&, PluginInstance& plugin) {
    // What scanners send before effOpen, if they send it at all.
    plugin.dispatch(effIdentify);
    // Rate and block size are sent both through the combined opcode and through the separate
    // setters, all before effOpen; start then sends them again after open.
    plugin.dispatch(effSetBlockSizeAndSampleRate, 0, announcedBlock, nullptr, checkRate);
    plugin.setSampleRate(checkRate);
    plugin.setBlockSize(announcedBlock);
    plugin.dispatch(effGetPlugCategory);
    plugin.dispatch(effGetVstVersion);
    // After the early opcodes the instance must still start and process one announced block
    // through each function in guarded buffers.
    start(plugin);
    const std::string damage = processGuarded(plugin, announcedBlock, announcedBlock);
    return damage.empty() ? CheckResult{} : fail(damage);
}

// Two suspends on an opened instance that was never resumed, then close; nothing is read back, so
// the check passes whenever these calls return.
CheckResult suspendWithoutResume(const Library&, PluginInstance& plugin) {
    plugin.open();
    plugin.suspend();
    plugin.suspend();
    plugin.close();
    return CheckResult{};
}

// Closes straight from the resumed state after processing, with no suspend in between; only the
// processing damage decides the result.
CheckResult closeWhileResumed(const Library&, PluginInstance& plugin) {
    start(plugin);
    const std::string damage = processGuarded(plugin, announcedBlock, announcedBlock);
    plugin.close();
    return damage.empty() ? CheckResult{} : fail(damage);
}

// Every text the plug-in writes is read through the instance, which records a write past its
// buffer as a text fault; the check fails on the first such fault only after all texts are read.
CheckResult textsWithinBuffers(const Library&, PluginInstance& plugin) {
    plugin.open();
    const AEffect& record = *plugin.record();
    std::vector<float> values;
    // 101 values from 0 to 1 in steps of 0.01, then 7 out-of-range or non-finite ones, 108 in all,
    // each shown as a display text for every parameter.
    for (int step = 0; step <= 100; ++step) {
        values.push_back(static_cast<float>(step) / 100.0f);
    }
    for (float hostile :
         {-1.0f, 2.0f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        values.push_back(hostile);
    }
    for (std::int32_t i = 0; i < record.numParams; ++i) {
        plugin.parameterName(i);
        plugin.parameterUnit(i);
        const float original = plugin.parameter(i);
        for (const float value : values) {
            plugin.setParameter(i, value);
            plugin.parameterDisplay(i);
        }
        // Each parameter goes back to the value read before its sweep, so later parameters' texts
        // are read with the earlier ones restored.
        plugin.setParameter(i, original);
    }
    for (std::int32_t k = 0; k < record.numPrograms; ++k) {
        plugin.setProgram(k);
        plugin.programName();
    }
    // Left on program 0 after walking every program, before the plug-in's own names are read.
    plugin.setProgram(0);
    plugin.effectName();
    plugin.vendorText();
    plugin.productText();
    const std::string fault = firstFault(plugin);
    if (!fault.empty()) {
        return fail(fault);
    }
    // The pass detail gives the sweep's size: 10 parameters and 3 programs read as "10 parameters
    // x 108 values, 3 programs".
    return CheckResult{CheckStatus::pass, std::to_string(record.numParams) + " parameters x " +
                                              std::to_string(values.size()) + " values, " +
                                              std::to_string(record.numPrograms) + " programs"};
}

CheckResult programNameLengths(const Library&, PluginInstance& plugin) {
    plugin.open();
    // Without programs there is no name to set, so the check passes at once.
    if (plugin.record()->numPrograms < 1) {
        return CheckResult{CheckStatus::pass, "no programs"};
    }
    const std::string original = plugin.programName();
    // Lengths around the name buffer's size and well past it; each name cycles through the
    // lowercase alphabet, so a 30-character name runs a to z, then a to d.
    for (const std::size_t length : {0u, 23u, 24u, 200u}) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>('a' + i % 26);
        }
        plugin.setProgramName(name);
        const std::string readBack = plugin.programName();
        // A long name must read back cut to kProgramNameSize - 1 characters, leaving room for the
        // terminator; shorter names must come back whole, and the empty name empty.
        const std::string expected = name.substr(0, kProgramNameSize - 1);
        if (readBack != expected) {
            return fail("a name of " + std::to_string(length) + " characters read back as \"" +
                        readBack + "\"");
        }
    }
    // The original name is restored only when every length read back as expected; a mismatch
    // returns before this.
    plugin.setProgramName(original);
    const std::string fault = firstFault(plugin);
    return fault.empty() ? CheckResult{} : fail(fault);
}

// Sets every parameter of a started instance to one hostile value, then processes eight announced
// blocks of noise through each function, failing on the first block that damages a guard.
CheckResult hostileValues(PluginInstance& plugin, float value) {
    start(plugin);
    for (std::int32_t i = 0; i < plugin.record()->numParams; ++i) {
        plugin.setParameter(i, value);
    }
    for (int block = 0; block < 8; ++block) {
        const std::string damage = processGuarded(plugin, announcedBlock, announcedBlock);
        if (!damage.empty()) {
            return fail(damage);
        }
    }
    return CheckResult{};
}

CheckResult blockSize(PluginInstance& plugin, int frames) {
    start(plugin);
    // Zero and negative counts get buffers of no frames: all guard, nothing may be written.
    const int capacity = std::max(frames, 0);
    // Three repeats of the same count, each through both processing functions on the same
    // instance, so state left from one block meets the next.
    for (int repeat = 0; repeat < 3; ++repeat) {
        const std::string damage = processGuarded(plugin, frames, capacity);
        if (!damage.empty()) {
            return fail(damage);
        }
    }
    return CheckResult{};
}

// The audio thread processes in a loop while this thread changes parameters and programs for 300
// milliseconds. damage is written only by the audio thread and read here only after the join.
CheckResult concurrentParameters(const Library&, PluginInstance& plugin) {
    start(plugin);
    const AEffect& record = *plugin.record();
    std::atomic<bool> stop{false};
    std::string damage;
    std::thread audio([&] {
        // The loop ends on the stop flag or at the first damage, so one damaged block stops
        // processing while the changes go on until the time is up.
        while (!stop.load() && damage.empty()) {
            damage = processGuarded(plugin, announcedBlock, announcedBlock);
        }
    });
    std::uint32_t seed = 12345;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int changes = 0;
    while (std::chrono::steady_clock::now() < end) {
        // A linear congruential step from a fixed seed, so every run sends the same sequence of
        // indices and values.
        seed = seed * 1664525u + 1013904223u;
        if (record.numParams > 0) {
            // The index is the seed modulo the parameter count; the value is the top 24 bits of
            // the seed over 2^24, so it lies in [0, 1).
            plugin.setParameter(
                static_cast<std::int32_t>(seed % static_cast<std::uint32_t>(record.numParams)),
                static_cast<float>(seed >> 8) / 16777216.0f);
        }
        // Every sixteenth change also switches program, with the index taken from other bits of
        // the same seed.
        if (record.numPrograms > 0 && changes % 16 == 0) {
            plugin.setProgram(static_cast<std::int32_t>(
                (seed >> 4) % static_cast<std::uint32_t>(record.numPrograms)));
        }
        ++changes;
    }
    stop = true;
    audio.join();
    if (!damage.empty()) {
        return fail(damage);
    }
    // The pass detail counts the changes made in the 300 milliseconds.
    return CheckResult{CheckStatus::pass, std::to_string(changes) + " changes"};
}

// A block of noise through processReplacing (or process), for comparing instances.
void processBlock(PluginInstance& plugin, const float* input, GuardedChannels& outputs) {
    // Fills fresh guarded inputs from announcedBlock frames at input and zeroes the caller's
    // outputs, then uses processReplacing where the record allows it and process otherwise; the
    // caller snapshots the outputs afterwards.
    const AEffect& record = *plugin.record();
    GuardedChannels inputs(record.numInputs, announcedBlock);
    inputs.fill(input);
    outputs.fill(0.0f);
    if (canReplace(record)) {
        plugin.processReplacing(inputs.data(), outputs.data(), announcedBlock);
    } else {
        plugin.process(inputs.data(), outputs.data(), announcedBlock);
    }
}

// Starts 64 instances, each with settings of its own, runs them interleaved, then replays the
// first and the last alone with the same settings and input, and fails if any block's output
// differs bit for bit.
CheckResult manyInstances(const Library& library) {
    constexpr int instanceCount = 64;
    constexpr int blocks = 16;
    std::string error;
    std::vector<std::unique_ptr<PluginInstance>> plugins;
    std::vector<Settings> settings;
    for (int k = 0; k < instanceCount; ++k) {
        auto plugin = instanceOf(library, error);
        if (!plugin) {
            return fail("instance " + std::to_string(k) + ": " + error);
        }
        start(*plugin);
        Settings s;
        // Programs cycle 0 to 15 by instance index. Parameter values are (k*7 + i*3) mod 11
        // tenths, so instance 0 gets 0.0, 0.3, 0.6 and so on, and instance 63 starts at 0.1 (441
        // mod 11 = 1).
        s.program = k % 16;
        for (std::int32_t i = 0; i < plugin->record()->numParams; ++i) {
            s.values.push_back(static_cast<float>((k * 7 + i * 3) % 11) / 10.0f);
        }
        apply(*plugin, s);
        // Kept so the solo runs can be given exactly the same settings.
        settings.push_back(s);
        plugins.push_back(std::move(plugin));
    }
    const std::vector<float> signal = noise(announcedBlock * blocks);
    // Every instance comes from the same library, so the first one's output count sizes all the
    // output buffers.
    const int outputsCount = plugins.front()->record()->numOutputs;
    // Every instance processes the same input with its own settings, interleaved block by
    // block; the first and the last must give what they give alone.
    std::vector<std::vector<std::vector<float>>> outputs(2);
    // Block b of the shared noise starts at b * 512 frames. Only instance 0's and instance 63's
    // outputs are snapshotted, into outputs[0] and outputs[1], one entry per block.
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < instanceCount; ++k) {
            GuardedChannels out(outputsCount, announcedBlock);
            processBlock(*plugins[static_cast<std::size_t>(k)], signal.data() + b * announcedBlock,
                         out);
            if (k == 0) {
                outputs[0].push_back(out.snapshot());
            } else if (k == instanceCount - 1) {
                outputs[1].push_back(out.snapshot());
            }
        }
    }
    // All 64 instances are destroyed before the solo runs, so each solo instance is the only live
    // one.
    plugins.clear();
    for (const int k : {0, instanceCount - 1}) {
        // Each solo instance is started, given its counterpart's settings and fed the same 16
        // blocks in order.
        auto alone = instanceOf(library, error);
        if (!alone) {
            return fail(error);
        }
        start(*alone);
        apply(*alone, settings[static_cast<std::size_t>(k)]);
        for (int b = 0; b < blocks; ++b) {
            GuardedChannels out(outputsCount, announcedBlock);
            processBlock(*alone, signal.data() + b * announcedBlock, out);
            const std::vector<float> together =
                outputs[k == 0 ? 0 : 1][static_cast<std::size_t>(b)];
            const std::vector<float> own = out.snapshot();
            // Compared bit for bit: NaN outputs must match too.
            if (own.size() != together.size() ||
                std::memcmp(own.data(), together.data(), own.size() * sizeof(float)) != 0) {
                return fail("instance " + std::to_string(k) + " among " +
                            std::to_string(instanceCount) + " differs from it alone in block " +
                            std::to_string(b));
            }
        }
    }
    return CheckResult{};
}

CheckResult loadedTwice(const Library& library) {
    std::string error;
    // The same file again: the loader hands back the same library, counted twice.
    auto again = vsthost::PluginLibrary::load(library->path(), error);
    if (!again) {
        return fail(error);
    }
    // The first instance is made from the second handle and is kept until the very end, after the
    // copy has been unloaded.
    auto first = instanceOf(again, error);
    if (!first) {
        return fail(error);
    }
    // A copy under another name: a second, separate load with globals of its own.
    const std::filesystem::path copyFolder =
        std::filesystem::temp_directory_path() /
        ("plughost-check-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // copy_file sets or clears the same error_code afterwards, so a failure to create the folder
    // shows up as a failed copy.
    std::error_code failure;
    std::filesystem::create_directories(copyFolder, failure);
    const std::filesystem::path copy =
        copyFolder / std::filesystem::path(library->path()).filename();
    std::filesystem::copy_file(library->path(), copy, failure);
    if (failure) {
        return fail("cannot copy the library: " + failure.message());
    }
    // A default CheckResult counts as a pass here; the first failure is kept, and later damage
    // does not replace it.
    CheckResult outcome;
    {
        auto copied = vsthost::PluginLibrary::load(copy.string(), error);
        // When the copy fails to load, error already holds the loader's reason and no instance is
        // made.
        auto second = copied ? instanceOf(copied, error) : nullptr;
        if (!second) {
            outcome = fail("the copy: " + error);
        } else {
            start(*first);
            start(*second);
            const std::int32_t params = first->record()->numParams;
            if (params > 0) {
                const float before = first->parameter(0);
                // The copy's parameter 0 is set to a value different from the original's, so a
                // shared global would show as a change in the original's parameter 0.
                second->setParameter(0, before == 0.25f ? 0.75f : 0.25f);
                if (first->parameter(0) != before) {
                    outcome = fail("setting a parameter of the copy's instance changed the "
                                   "original's");
                }
            }
            // Both instances process while both loads are live; only the first damage is recorded.
            for (PluginInstance* plugin : {first.get(), second.get()}) {
                const std::string damage = processGuarded(*plugin, announcedBlock, announcedBlock);
                if (passed(outcome) && !damage.empty()) {
                    outcome = fail(damage);
                }
            }
            // The copy's instance is destroyed first, before the block ends and copied is
            // released.
            second.reset();
        }
        // The copy is unloaded here; the first load must still work.
    }
    // The original is processed again once the copy is gone, but only if nothing has failed so
    // far.
    if (passed(outcome)) {
        const std::string damage = processGuarded(*first, announcedBlock, announcedBlock);
        if (!damage.empty()) {
            outcome = fail("after unloading the copy: " + damage);
        }
    }
    first.reset();
    // The temporary folder is removed whatever the outcome; a removal error is ignored.
    std::filesystem::remove_all(copyFolder, failure);
    return outcome;
}

// The parent window handed to the editor: an X11 window id that no server knows. Where
// there is no display the plug-in draws into memory; where there is one, it must find
// the id unusable and cope, as with a parent on a display it cannot reach.
void* editorParent() {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x3FFFFF01u));
}

// Asks for the editor rectangle and rejects a null pointer, or a width or height outside 1 to
// 8192. For example, left 0, right 800, top 0 and bottom 0 gives "effEditGetRect gave 800 x 0".
// The opcode's return value is not looked at, only the pointer.
std::string rectangleProblem(PluginInstance& plugin) {
    ERect* rectangle = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rectangle);
    if (rectangle == nullptr) {
        return "effEditGetRect gave no rectangle";
    }
    const int width = rectangle->right - rectangle->left;
    const int height = rectangle->bottom - rectangle->top;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return "effEditGetRect gave " + std::to_string(width) + " x " + std::to_string(height);
    }
    return "";
}

// The rectangle is asked for after effOpen, with no editor ever opened.
CheckResult editorRectangleBeforeOpen(const Library&, PluginInstance& plugin) {
    plugin.open();
    const std::string problem = rectangleProblem(plugin);
    return problem.empty() ? CheckResult{} : fail(problem);
}

// Opens the editor twice into the same parent with an idle after each, reads the rectangle while
// it is open, then closes twice; only the rectangle decides the result.
CheckResult editorOpenedTwice(const Library&, PluginInstance& plugin) {
    start(plugin);
    plugin.dispatch(effEditOpen, 0, 0, editorParent());
    plugin.dispatch(effEditIdle);
    plugin.dispatch(effEditOpen, 0, 0, editorParent());
    plugin.dispatch(effEditIdle);
    const std::string problem = rectangleProblem(plugin);
    plugin.dispatch(effEditClose);
    plugin.dispatch(effEditClose);
    return problem.empty() ? CheckResult{} : fail(problem);
}

CheckResult editorCycles(PluginInstance& plugin, int idleHertz) {
    start(plugin);
    // The idle interval is a whole number of microseconds: 15 Hz gives 66666 and 60 Hz gives
    // 16666.
    const auto interval = std::chrono::microseconds(1000000 / idleHertz);
    const std::int32_t params = plugin.record()->numParams;
    // Three open, idle and close cycles of eight idles each, sleeping one interval after every
    // idle.
    for (int cycle = 0; cycle < 3; ++cycle) {
        plugin.dispatch(effEditOpen, 0, 0, editorParent());
        for (int idle = 0; idle < 8; ++idle) {
            // Changes from the host between idles, as automation playback sends them.
            if (params > 0) {
                // The parameter index walks with cycle and idle and wraps at the count; values run
                // 0, 0.125 and on up to 0.875.
                plugin.setParameter((cycle + idle) % params, static_cast<float>(idle) / 8.0f);
            }
            // Halfway through each cycle the program switches to 1, when there is a second
            // program.
            if (idle == 4 && plugin.record()->numPrograms > 1) {
                plugin.setProgram(1);
            }
            plugin.dispatch(effEditIdle);
            std::this_thread::sleep_for(interval);
        }
        plugin.dispatch(effEditClose);
    }
    return CheckResult{};
}

// Close and idle on an editor that was never opened; passing only needs the plug-in to return.
CheckResult editorCloseWithoutOpen(const Library&, PluginInstance& plugin) {
    plugin.open();
    plugin.dispatch(effEditClose);
    plugin.dispatch(effEditIdle);
    return CheckResult{};
}

// Suspends and closes the instance while its editor is open, with no effEditClose sent.
CheckResult closeWithEditorOpen(const Library&, PluginInstance& plugin) {
    start(plugin);
    plugin.dispatch(effEditOpen, 0, 0, editorParent());
    plugin.dispatch(effEditIdle);
    plugin.suspend();
    plugin.close();
    return CheckResult{};
}

} // namespace

// The VST 2 check list in run order: fresh-instance checks first, then the library-wide and editor
// checks, then the sweeps declared in the header. Parameterised checks capture their value by
// copy, so each lambda keeps its own; six hostile values and nine block sizes make 34 checks in
// all.
std::vector<Check> checks() {
    std::vector<Check> list;
    list.push_back(onFreshInstance("opcodes before effOpen", opcodesBeforeOpen));
    list.push_back(onFreshInstance("effMainsChanged(0) without a resume", suspendWithoutResume));
    list.push_back(onFreshInstance("effClose while resumed", closeWhileResumed));
    list.push_back(
        onFreshInstance("texts within buffers of the interface's sizes", textsWithinBuffers));
    list.push_back(
        onFreshInstance("program names of 0, 23, 24 and 200 characters", programNameLengths));
    // Each value becomes a check of its own, named by checks::valueText.
    for (const float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1e9f}) {
        list.push_back(
            onFreshInstance("parameters at " + checks::valueText(value) + ", then processing noise",
                            [value](const Library&, PluginInstance& plugin) {
                                return hostileValues(plugin, value);
                            }));
    }
    // Sizes below, at and above the announced 512, then zero and negatives; each runs on an
    // instance announced at 512.
    for (const int frames : {1, 2, 511, 512, 4096, 8192, 0, -1, -512}) {
        list.push_back(
            onFreshInstance("blocks of " + std::to_string(frames) + " frames (512 announced)",
                            [frames](const Library&, PluginInstance& plugin) {
                                return blockSize(plugin, frames);
                            }));
    }
    list.push_back(
        onFreshInstance("setParameter and program switches from a second thread while processing",
                        concurrentParameters));
    list.push_back(onLibrary(
        "64 instances at once, each with its own state",
        [](const Library& library, const CheckContext&) { return manyInstances(library); }));
    list.push_back(
        onLibrary("the library loaded twice", [](const Library& library, const CheckContext&) {
            return loadedTwice(library);
        }));
    list.push_back(onFreshEditor("editor: rectangle before open", editorRectangleBeforeOpen));
    list.push_back(onFreshEditor("editor: opened twice without a close", editorOpenedTwice));
    list.push_back(onFreshEditor(
        "editor: open, idle and close cycles at 15 Hz idle",
        [](const Library&, PluginInstance& plugin) { return editorCycles(plugin, 15); }));
    list.push_back(onFreshEditor(
        "editor: open, idle and close cycles at 60 Hz idle",
        [](const Library&, PluginInstance& plugin) { return editorCycles(plugin, 60); }));
    list.push_back(onFreshEditor("editor: close without open", editorCloseWithoutOpen));
    list.push_back(onFreshEditor("effClose with the editor open", closeWithEditorOpen));
    list.push_back(onRecord("no subnormal numbers in the output after a long silence",
                            noSubnormalsAfterSilence));
    list.push_back(onRecord("process (accumulating): finite output over rates, block sizes, "
                            "inputs, programs and parameter sets, added to what the outputs hold",
                            accumulatingProcess));
    list.push_back(
        onRecord("suspend, resume and sample-rate changes between runs", suspendResumeAndRates));
    list.push_back(onLibrary("state copied by parameters and program names gives the same output",
                             stateCopiedIntoFreshInstance));
    list.push_back(onLibrary("editor: open while one thread processes and another sets parameters",
                             editorWhileProcessingAndAutomating));
    return list;
}

} // namespace pluginhost::vst2
