// The sweeps only VST 2 needs: its accumulating processing function, subnormal numbers after
// a long silence, suspend and resume with rate changes, the state a host copies without
// chunks, and the editor open while other threads process and automate. How far each goes
// depends on the check level.
#include "host/vst2/Vst2CheckSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
// Defined only where the SSE control-register intrinsics from xmmintrin.h exist; elsewhere the
// flush-to-zero probe below is not compiled.
#define VST2_CHECK_MXCSR 1
#endif

namespace pluginhost::vst2 {

using checks::firstDifference;
using checks::Input;
using checks::inputs;
using checks::nameOf;
using checks::narrowed;
using checks::nextRandom;
using checks::outOfBounds;
using checks::Output;
using checks::Plan;
using checks::planFor;
using checks::rateText;
using checks::signalOf;
using checks::valueText;

namespace {

// Whether this processor flushes subnormal results to zero when told to. Plug-ins rely on
// that mode; an emulator that ignores it (valgrind does) shows subnormal numbers the
// plug-in never makes on a real processor.
bool flushToZeroHonoured() {
#ifdef VST2_CHECK_MXCSR
    // The caller's mode is saved first and put back before returning, so the probe leaves the
    // thread's floating-point mode as it found it.
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);
    // 1e-30f times 1e-10f is about 1e-40, below the smallest normal float (about 1.18e-38).
    // Unflushed, the product is subnormal; flushed, it is exactly zero. volatile keeps the
    // multiplication at run time, where the mode applies, instead of letting it be folded when
    // compiling.
    volatile float tiny = 1e-30f;
    volatile float product = tiny * 1e-10f;
    _mm_setcsr(saved);
    return product == 0.0f;
#else
    // With no control register to probe, the mode is taken as honoured and the check goes ahead.
    return true;
#endif
}

} // namespace

// Each settings and processing-function pair gets its own instance. It runs one second of noise,
// then plan.silenceSeconds of zero blocks, then one more second of silence that is captured and
// scanned. The first damage, or the first subnormal sample, fails the check with its position.
CheckResult noSubnormalsAfterSilence(const Library& library, const CheckContext& context,
                                     const AEffect& record) {
    const Plan plan = planFor(context.level);
    // Reported as a pass with a note, not a failure, because subnormals seen under such an
    // emulator say nothing about the plug-in.
    if (!flushToZeroHonoured()) {
        return CheckResult{CheckStatus::pass,
                           "not judged: this processor ignores the flush-to-zero mode"};
    }
    std::string error;
    // Every program at the lowest level, a few random sets above it.
    const std::vector<Settings> all = settingsOf(record, narrowed(plan, 4, true));
    constexpr float rate = 44100.0f;
    for (const Settings& settings : all) {
        for (const bool replacing : functionsOf(record)) {
            // A new instance for every pair means no history from an earlier settings or function
            // carries into this run.
            auto plugin = started(library, rate, announcedBlock, error);
            if (!plugin) {
                return fail(error);
            }
            apply(*plugin, settings);
            Runner runner(*plugin, replacing, announcedBlock);
            // The noise gives the signal path something to decay during the silence, where
            // decaying tails could become subnormal.
            std::string damage = runner.run(signalOf(Input::noise, 44100, rate));
            const std::vector<float> silence(static_cast<std::size_t>(announcedBlock), 0.0f);
            // Integer division drops any partial block. For example, 10 s at 44100 Hz in blocks of
            // 512 is 441000 / 512 = 861 blocks. The loop below also ends at the first damage.
            const int blocks = plan.silenceSeconds * 44100 / announcedBlock;
            for (int b = 0; b < blocks && damage.empty(); ++b) {
                damage = runner.run(silence);
            }
            // Then one more second, looked at sample by sample.
            Output output;
            // Only this final second is captured. The earlier runs pass no output and are judged
            // solely by the damage text the runner returns.
            if (damage.empty()) {
                damage = runner.run(signalOf(Input::silence, 44100, rate), &output);
            }
            const std::string where = settings.label + ", " + functionName(replacing);
            if (!damage.empty()) {
                return fail(where + ": " + damage);
            }
            for (std::size_t c = 0; c < output.size(); ++c) {
                for (std::size_t i = 0; i < output[c].size(); ++i) {
                    if (std::fpclassify(output[c][i]) == FP_SUBNORMAL) {
                        return fail(where + ": after " + std::to_string(plan.silenceSeconds) +
                                    " s of silence, channel " + std::to_string(c) + " frame " +
                                    std::to_string(i) + " is the subnormal " +
                                    valueText(output[c][i]));
                    }
                }
            }
        }
    }
    return CheckResult{CheckStatus::pass, std::to_string(all.size()) + " settings, " +
                                              std::to_string(plan.silenceSeconds) +
                                              " s of silence"};
}

// The accumulating function, which the battery's other checks do not call where the plug-in
// has the replacing one: its output finite (and within the ceiling) over the rates, block
// sizes, inputs, programs and parameter sets of the level, each instance taking the inputs one
// after the other; and, at the first rate, added to what the outputs held: a second instance
// with the same settings, its outputs holding a value already, must give that value more.
CheckResult accumulatingProcess(const Library& library, const CheckContext& context,
                                const AEffect& record) {
    // Without the accumulating function there is nothing to sweep, so this is a failure rather
    // than a skip.
    if (record.process == nullptr) {
        return fail("the record has no process function");
    }
    const Plan plan = planFor(context.level);
    // The value the second instance's outputs hold before it processes. A plug-in that overwrites
    // instead of adding loses it.
    constexpr float held = 0.25f;
    int runs = 0;
    float largest = 0.0f;
    // It advances once per settings and rate pair and wraps around, so block sizes rotate across
    // pairs. With three sizes, pairs 0, 1, 2 and 3 get sizes 0, 1, 2 and 0.
    std::size_t sizeIndex = 0;
    for (const Settings& settings : settingsOf(record, plan)) {
        for (const float rate : plan.rates) {
            const auto block = static_cast<std::int32_t>(
                checks::blockSizes[sizeIndex++ % std::size(checks::blockSizes)]);
            const std::string where = settings.label + ", " + rateText(rate) + " in blocks of " +
                                      std::to_string(block) + ", ";
            // The two-instance comparison happens only at the first rate. At the other rates a
            // single instance is run.
            const bool compared = rate == plan.rates.front();
            Output outputs[2];
            // The first pass starts from outputs of 0 and the second from outputs of held. At
            // rates other than the first, the break ends the loop after the first pass.
            for (const float before : {0.0f, held}) {
                if (before != 0.0f && !compared) {
                    break;
                }
                std::string error;
                auto plugin = started(library, rate, block, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                Runner runner(*plugin, false, block);
                Output& output = outputs[before == 0.0f ? 0 : 1];
                // One instance takes every input in turn, so later inputs run on state left by
                // earlier ones. Both instances go through the same order, which keeps their
                // outputs comparable.
                for (const Input input : inputs) {
                    std::string damage =
                        runner.run(signalOf(input, plan.frames, rate), &output, before);
                    // Bounds are checked and runs counted only on the zero pass. The held pass is
                    // judged later by comparison alone.
                    if (damage.empty() && before == 0.0f) {
                        damage = outOfBounds(output, context.ceiling);
                        ++runs;
                    }
                    if (!damage.empty()) {
                        return fail(where + nameOf(input) + ": " + damage);
                    }
                }
            }
            // The reported magnitude comes from the zero pass only, so held never inflates it.
            largest = std::max(largest, checks::largestMagnitude(outputs[0]));
            if (!compared) {
                continue;
            }
            // The zero-pass outputs become what accumulating must yield. A sample of 0.1 becomes
            // 0.35, and the held instance must match it.
            for (std::vector<float>& channel : outputs[0]) {
                for (float& sample : channel) {
                    sample = held + sample;
                }
            }
            const std::string difference = firstDifference(outputs[1], outputs[0]);
            if (!difference.empty()) {
                return fail(where + "outputs holding " + valueText(held) + ": " + difference +
                            " (what they held, plus what it gives on outputs of 0)");
            }
        }
    }
    return CheckResult{CheckStatus::pass, std::to_string(runs) + " runs of " +
                                              std::to_string(plan.frames) + " frames; " +
                                              checks::magnitudeText(largest)};
}

// For each settings and processing function, two instances run 4096 frames of noise at the first
// rate. They then run again after a suspend, rate and block change, and resume for every further
// rate, and finally back at the first rate. Each segment is bounds-checked, and the two
// concatenated outputs must match.
CheckResult suspendResumeAndRates(const Library& library, const CheckContext& context,
                                  const AEffect& record) {
    const Plan plan = planFor(context.level);
    std::string error;
    int runs = 0;
    for (const Settings& settings : settingsOf(record, narrowed(plan, 4, false))) {
        for (const bool replacing : functionsOf(record)) {
            // Two instances through the same history must give the same output: what a
            // resume leaves must not depend on memory the plug-in never wrote.
            Output outputs[2];
            for (Output& output : outputs) {
                auto plugin = started(library, plan.rates.front(), announcedBlock, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                // r runs one past the last rate and wraps to rates[0], ending where it started.
                // With rates {44100, 96000}, that is 44100, then 96000, then 44100: three runs per
                // instance. The first run follows the start without a suspend.
                for (std::size_t r = 0; r <= plan.rates.size(); ++r) {
                    const float rate = plan.rates[r % plan.rates.size()];
                    if (r > 0) {
                        plugin->suspend();
                        plugin->setSampleRate(rate);
                        // Rate and block size are changed between suspend and resume, the state
                        // VST 2 plug-ins expect for such changes.
                        plugin->setBlockSize(announcedBlock);
                        plugin->resume();
                    }
                    Runner runner(*plugin, replacing, announcedBlock);
                    Output part;
                    const std::string where = settings.label + ", " + functionName(replacing) +
                                              ", resumed at " + rateText(rate);
                    std::string damage = runner.run(signalOf(Input::noise, 4096, rate), &part);
                    if (damage.empty()) {
                        damage = outOfBounds(part, context.ceiling);
                    }
                    if (!damage.empty()) {
                        return fail(where + ": " + damage);
                    }
                    // Each channel's segments are appended, so an instance's output is its whole
                    // history across rates, in order.
                    output.resize(part.size());
                    for (std::size_t c = 0; c < part.size(); ++c) {
                        output[c].insert(output[c].end(), part[c].begin(), part[c].end());
                    }
                    ++runs;
                }
                // Every instance ends suspended before it is released.
                plugin->suspend();
            }
            const std::string difference = firstDifference(outputs[1], outputs[0]);
            if (!difference.empty()) {
                return fail(settings.label + ", " + functionName(replacing) +
                            ": two instances through the same suspends, resumes and rate "
                            "changes differ: " +
                            difference);
            }
        }
    }
    return CheckResult{CheckStatus::pass,
                       std::to_string(runs) + " runs after suspends and rate changes"};
}

// The original gets random values and a name per program. The copy receives them the way a host
// without chunks would, reads them back bit for bit, and then processes the same noise as the
// original.
CheckResult stateCopiedIntoFreshInstance(const Library& library, const CheckContext& context) {
    const Plan plan = planFor(context.level);
    std::string error;
    auto original = started(library, 44100.0f, announcedBlock, error);
    // The copy is started only if the original was, so error holds the reason of whichever start
    // failed.
    auto copy = original ? started(library, 44100.0f, announcedBlock, error) : nullptr;
    if (!original || !copy) {
        return fail(error);
    }
    const AEffect& record = *original->record();
    const std::int32_t programs = record.numPrograms;
    const std::int32_t params = record.numParams;
    // Every program gets its own values and a name; the session ends on the last but one.
    std::uint32_t seed = 0x51ED270Bu + static_cast<std::uint32_t>(context.level);
    for (std::int32_t k = 0; k < programs; ++k) {
        original->setProgram(k);
        for (std::int32_t i = 0; i < params; ++i) {
            // Shifting leaves 24 random bits, 0 to 16777215, and dividing maps them to [0, 1]. For
            // example, 0xFFFFFFFF >> 8 = 16777215 gives 1.0.
            original->setParameter(i, static_cast<float>(nextRandom(seed) >> 8) / 16777215.0f);
        }
        original->setProgramName("Copy " + std::to_string(k));
    }
    // Five programs give 3, and one program gives 0. With no programs nothing is set or saved, and
    // only the processing comparison runs.
    const std::int32_t current = programs > 1 ? programs - 2 : 0;
    if (programs > 0) {
        original->setProgram(current);
    }
    // What a host saves without chunks: per program its name and every parameter's value.
    struct Saved {
        std::string name;
        std::vector<float> values;
    };
    std::vector<Saved> saved;
    // Each program is selected before it is read, since the dispatcher reports only the current
    // program.
    for (std::int32_t k = 0; k < programs; ++k) {
        original->setProgram(k);
        Saved s{original->programName(), {}};
        for (std::int32_t i = 0; i < params; ++i) {
            s.values.push_back(original->parameter(i));
        }
        saved.push_back(std::move(s));
    }
    if (programs > 0) {
        original->setProgram(current);
    }
    // The copy is written in the same program order, each program's values first and then its
    // name.
    for (std::int32_t k = 0; k < programs; ++k) {
        copy->setProgram(k);
        for (std::int32_t i = 0; i < params; ++i) {
            copy->setParameter(i, saved[static_cast<std::size_t>(k)].values[std::size_t(i)]);
        }
        copy->setProgramName(saved[static_cast<std::size_t>(k)].name);
    }
    if (programs > 0) {
        copy->setProgram(current);
    }
    // Read back only after every program was written, so values must survive switching to the
    // other programs.
    for (std::int32_t k = 0; k < programs; ++k) {
        copy->setProgram(k);
        if (copy->programName() != saved[static_cast<std::size_t>(k)].name) {
            return fail("program " + std::to_string(k) + " came back named \"" +
                        copy->programName() + "\", not \"" +
                        saved[static_cast<std::size_t>(k)].name + "\"");
        }
        for (std::int32_t i = 0; i < params; ++i) {
            const float value = copy->parameter(i);
            const float expected = saved[static_cast<std::size_t>(k)].values[std::size_t(i)];
            // Bit patterns are compared with no tolerance, so 0.0 against -0.0, or differing NaN
            // payloads, count as a difference.
            if (std::memcmp(&value, &expected, sizeof value) != 0) {
                return fail("program " + std::to_string(k) + " parameter " + std::to_string(i) +
                            " came back as " + valueText(value) + ", not " + valueText(expected));
            }
        }
    }
    // Both instances are put on the same program before processing, so their outputs can be
    // compared.
    if (programs > 0) {
        copy->setProgram(current);
        original->setProgram(current);
    }
    const std::vector<float> signal = signalOf(Input::noise, plan.frames, 44100.0f);
    // The instances keep their state from one function to the next. Both go through the same
    // sequence, so the comparison stays fair.
    for (const bool replacing : functionsOf(record)) {
        Output outputs[2];
        Runner first(*original, replacing, announcedBlock);
        Runner second(*copy, replacing, announcedBlock);
        std::string damage = first.run(signal, &outputs[0]);
        if (damage.empty()) {
            damage = second.run(signal, &outputs[1]);
        }
        if (!damage.empty()) {
            return fail(damage);
        }
        const std::string difference = firstDifference(outputs[1], outputs[0]);
        if (!difference.empty()) {
            return fail(std::string(functionName(replacing)) + ": the copy's " + difference +
                        " as in the original");
        }
    }
    return CheckResult{CheckStatus::pass, std::to_string(programs) + " programs of " +
                                              std::to_string(params) + " parameters"};
}

// The editor stays open while one thread processes blocks and another sets random parameters.
// Meanwhile this thread idles the editor about every 16 ms for plan.editorMilliseconds and closes
// and reopens it every eighth idle. Damage or a non-finite sample fails the check.
CheckResult editorWhileProcessingAndAutomating(const Library& library,
                                               const CheckContext& context) {
    const Plan plan = planFor(context.level);
    std::string error;
    auto plugin = started(library, 44100.0f, announcedBlock, error);
    if (!plugin) {
        return fail(error);
    }
    const AEffect& record = *plugin->record();
    if (!hasEditor(record)) {
        return skippedBecause("the plug-in has no editor");
    }
    // The editor's parent: a window the runner makes (on Linux an X11 window, which needs a
    // display). Windows hosts always give one; a window id no system knows stands in for it
    // where the runner has none to give.
    std::unique_ptr<HostWindow> window;
    void* parent = nullptr;
    std::string parentText;
    // The window factory returns null with the reason in why, and that reason becomes the result.
    if (context.window) {
        CheckResult why;
        window = context.window(EditorSize{800, 600}, why);
        if (window == nullptr) {
            return why;
        }
        // effEditOpen takes its parent as a pointer, so the window id is carried in one.
        parent = reinterpret_cast<void*>(window->id());
#ifdef _WIN32
        parentText = "a parent window";
#else
        parentText = "an X11 parent window";
#endif
    } else {
#ifdef _WIN32
        parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x3FFFFF01u));
        parentText = "a parent window id";
#else
        return skippedBecause("plughost was built without X11: no window to open the editor in");
#endif
    }
    // Opened before the threads start, so every block and parameter change happens with the editor
    // open.
    plugin->dispatch(effEditOpen, 0, 0, parent);

    std::atomic<bool> stop{false};
    // Written only by the audio thread and read here only after join, which orders the writes
    // before the read.
    std::string damage;
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        // The replacing function is used where the plug-in has one.
        Runner runner(*plugin, canReplace(record), announcedBlock);
        const std::vector<float> signal = signalOf(Input::noise, announcedBlock, 44100.0f);
        while (!stop.load() && damage.empty()) {
            Output output;
            damage = runner.run(signal, &output);
            for (const auto& channel : output) {
                for (const float value : channel) {
                    if (damage.empty() && !std::isfinite(value)) {
                        damage = "an output sample is " + valueText(value);
                    }
                }
            }
            blocks.fetch_add(1);
        }
    });
    std::atomic<int> changes{0};
    std::thread automation([&] {
        std::uint32_t seed = 0xA5A5A5A5u;
        while (!stop.load()) {
            nextRandom(seed);
            // With no parameters the thread still spins and counts, setting nothing; the guard
            // also keeps the modulo from dividing by zero.
            if (record.numParams > 0) {
                // One random word picks both the index (seed modulo numParams) and the value
                // ((seed >> 8) / 16777215, in [0, 1]).
                plugin->setParameter(
                    static_cast<std::int32_t>(seed % static_cast<std::uint32_t>(record.numParams)),
                    static_cast<float>(seed >> 8) / 16777215.0f);
            }
            // As fast as automation playback or a controller can send them.
            if (changes.fetch_add(1) % 16 == 15) {
                // fetch_add returns the previous count, so the pause comes after changes 16, 32
                // and so on.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
    });
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.editorMilliseconds);
    int idles = 0;
    // Starts at 1 for the open before the threads began.
    int opens = 1;
    while (std::chrono::steady_clock::now() < end) {
        // The user closes and opens the editor now and then, as the others keep going.
        if (idles % 8 == 7) {
            // This runs at idles 7, 15, 23 and so on, roughly every 128 ms at 16 ms per idle.
            plugin->dispatch(effEditClose);
            plugin->dispatch(effEditOpen, 0, 0, parent);
            ++opens;
        }
        plugin->dispatch(effEditIdle);
        if (window != nullptr) {
            window->serve();
        }
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Both threads are joined before the final close, so no thread calls the plug-in once its
    // editor closes.
    stop = true;
    audio.join();
    automation.join();
    plugin->dispatch(effEditClose);
    if (!damage.empty()) {
        return fail(damage);
    }
    // The counts show how much concurrency was exercised. A run that passes with few blocks or
    // changes has tested little.
    return CheckResult{CheckStatus::pass,
                       parentText + ": " + std::to_string(opens) + " opens, " +
                           std::to_string(idles) + " idles, " + std::to_string(blocks.load()) +
                           " blocks, " + std::to_string(changes.load()) + " parameter changes"};
}

} // namespace pluginhost::vst2
