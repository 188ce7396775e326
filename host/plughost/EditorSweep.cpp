// The editor under load: open (in an X11 window of plughost's when there is a display) while
// one thread processes and another sets parameters.
#include "host/plughost/Sweeps.h"

#ifdef PLUGHOST_SHOT
#include "host/plughost/X11HostWindow.h"
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace plughost::sweep {

namespace {

// True only when the effFlagsHasEditor bit is set in the record's flags; every other flag bit is
// ignored.
bool hasEditor(const AEffect& record) {
    return (record.flags & effFlagsHasEditor) != 0;
}

} // namespace

// Starts a plug-in at 44100 Hz and, while its editor is open, runs two threads for
// plan.editorMilliseconds: one renders noise blocks and the other sets random parameters. The main
// thread idles the editor meanwhile. The check fails on the first buffer damage or non-finite
// output sample, and is skipped when there is no editor or no window to open it in.
CheckOutcome editorWhileProcessingAndAutomating(const Library& library,
                                                const CheckOptions& options) {
    const Plan plan = planFor(options.level);
    std::string error;
    auto plugin = started(library, 44100.0f, announcedBlock, error);
    if (!plugin) {
        return fail(error);
    }
    const AEffect& record = *plugin->record();
    if (!hasEditor(record)) {
        return skippedBecause("the plug-in has no editor");
    }
    // The editor's parent: a window of ours on Linux, which needs a display. Windows hosts
    // always give one; a window id no system knows stands in for it there.
    void* parent = nullptr;
    std::string parentText = "no parent window";
#ifdef PLUGHOST_SHOT
    X11HostWindow window;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == 0) {
        return skippedBecause("no display to open the editor on (DISPLAY is not set)");
    }
    std::string windowError;
    // The window is 800 by 600 with a dark grey background; a failure to connect or to create it
    // fails the check rather than skipping it.
    if (!window.connect(windowError) || !window.create(0, 0, 800, 600, 0x202020, windowError)) {
        return fail(windowError);
    }
    // dispatch takes the parent as a pointer, so the X11 window id goes through uintptr_t to
    // become one.
    parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.id()));
    parentText = "an X11 parent window";
#elif !defined(_WIN32)
    return skippedBecause("plughost was built without X11: no window to open the editor in");
#else
    parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x3FFFFF01u));
    parentText = "a parent window id";
#endif
    plugin->dispatch(effEditOpen, 0, 0, parent);

    std::atomic<bool> stop{false};
    std::string damage;
    std::atomic<int> blocks{0};
    // Only this thread writes damage until the join. The main thread reads it after joining, and
    // the loop ends at the first damage.
    std::thread audio([&] {
        Runner runner(*plugin, canReplace(record), announcedBlock);
        const std::vector<float> signal = signalOf(Input::noise, announcedBlock, 44100.0f);
        while (!stop.load() && damage.empty()) {
            Output output;
            damage = runner.run(signal, &output);
            for (const auto& channel : output) {
                for (const float value : channel) {
                    // Only the first non-finite sample is described; later ones in the same block
                    // leave damage as it is.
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
        // A fixed seed, so the same parameter indices and values come on every run.
        std::uint32_t seed = 0xA5A5A5A5u;
        while (!stop.load()) {
            nextRandom(seed);
            if (record.numParams > 0) {
                // The index is seed modulo numParams. The value is the top 24 bits over 16777215,
                // so it lies in 0 to 1; a seed of 0xFFFFFFFF gives exactly 1.0.
                plugin->setParameter(
                    static_cast<std::int32_t>(seed % static_cast<std::uint32_t>(record.numParams)),
                    static_cast<float>(seed >> 8) / 16777215.0f);
            }
            // As fast as automation playback or a controller can send them.
            if (changes.fetch_add(1) % 16 == 15) {
                // fetch_add returns the count before the increment, so the pause comes after the
                // 16th, 32nd and every later 16th change.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
    });
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.editorMilliseconds);
    int idles = 0;
    int opens = 1;
    // Each pass sleeps about 16 ms, so a second of the plan gives roughly 60 idles.
    while (std::chrono::steady_clock::now() < end) {
        // The user closes and opens the editor now and then, as the others keep going.
        if (idles % 8 == 7) {
            plugin->dispatch(effEditClose);
            plugin->dispatch(effEditOpen, 0, 0, parent);
            ++opens;
        }
        plugin->dispatch(effEditIdle);
#ifdef PLUGHOST_SHOT
        if (parent != nullptr) {
            window.drainEvents();
        }
#endif
        ++idles;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Both worker threads poll stop, so it must be set before the joins or they would never
    // return.
    stop = true;
    audio.join();
    automation.join();
    // The editor is closed only after both threads have stopped touching the plug-in.
    plugin->dispatch(effEditClose);
    if (!damage.empty()) {
        return fail(damage);
    }
    // A pass reports the parent kind and the counts, for example "an X11 parent window: 4 opens,
    // 31 idles, 900 blocks, 50000 parameter changes".
    return CheckOutcome{true, parentText + ": " + std::to_string(opens) + " opens, " +
                                  std::to_string(idles) + " idles, " +
                                  std::to_string(blocks.load()) + " blocks, " +
                                  std::to_string(changes.load()) + " parameter changes"};
}

} // namespace plughost::sweep
