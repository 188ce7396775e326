// The shipped CLAP plug-ins, loaded through their entry point, under a demanding host that
// keeps to the rules:
// - the audio thread starts processing and processes blocks of 1 to 512 frames, each with a
//   few parameter value and gesture events at random frames (some values beyond 0..1, some not
//   a number), checking every sample it gets back;
// - the main thread, at random, creates the editor (and sometimes destroys it at once), gives
//   it its parent, shows it, idles it through the host's timer, hides and destroys it; saves
//   and loads the state; loads presets; and stops the processing to deactivate and activate
//   again;
// - in an X11 window, a hand presses, drags and lets go of the pointer over the editor, so the
//   editor edits while all this goes on.
// Each case runs for QMT_STRESS_SECONDS (default 3) seconds, and on until every thread has done
// the least share that proves anything (a loaded machine, a sanitizer build), up to a hard
// limit. It passes when nothing crashes, no sample is anything but a finite number, every
// thread did its share (the counts are printed) and, in the sanitizer builds, nothing is
// reported.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/effect/clapabi/Interface.h"
#include "tests/stress/StressHost.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/EffectPaths.h"
#ifdef QMT_STRESS_X11
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/support/XWindows.h"
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using Plugin = test_support::EffectPaths;

using stress::Backend;
using Case = stress::Case<Plugin>;

constexpr auto hardTimeLimit = 90s;

std::chrono::duration<double> runTime() {
    const char* text = std::getenv("QMT_STRESS_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return std::chrono::duration<double>(seconds > 0.0 ? seconds : 3.0);
}

struct Counts {
    std::atomic<long> blocks{0};
    std::atomic<long> valueEvents{0};
    std::atomic<long> gestureEvents{0};
    std::atomic<long> editsSent{0};
    std::atomic<long> nonFinite{0};
    std::atomic<long> processErrors{0};
    long editorsCreated = 0;
    long editorsShown = 0;
    long timerTicks = 0;
    long statesLoaded = 0;
    long presetsLoaded = 0;
    long reactivations = 0;
    std::atomic<long> presses{0};
};

// The host: its main thread is the test's; timers are kept and run by the main thread.
struct Host : ClapTestHost {
    clap_id nextTimer = 1;
    bool misuse = false;
    Counts* counts = nullptr;

    Host() : ClapTestHost("clap stress test") {
        timerSupport.register_timer = [](const clap_host* h, std::uint32_t, clap_id* id) {
            Host& self = of<Host>(h);
            if (!self.onMain()) {
                self.misuse = true;
                return false;
            }
            *id = self.nextTimer++;
            self.timers.push_back(*id);
            return true;
        };
        timerSupport.unregister_timer = [](const clap_host* h, clap_id id) {
            Host& self = of<Host>(h);
            if (!self.onMain() || !self.forget(id)) {
                self.misuse = true;
                return false;
            }
            return true;
        };
        // The quiet request_flush is for any thread: the next process takes the edits.
    }
};

// The events of one block, value and gesture events mixed, in time order.
union BlockEvent {
    clap_event_header header;
    clap_event_param_value value;
    clap_event_param_gesture gesture;
};
using EventList = ClapInputEvents<BlockEvent>;

struct OutputEvents {
    Counts* counts;
    clap_output_events list{this, [](const clap_output_events* l, const clap_event_header* e) {
                                if (e->type == CLAP_EVENT_PARAM_VALUE) {
                                    static_cast<const OutputEvents*>(l->ctx)->counts->editsSent++;
                                }
                                return true;
                            }};
};

// What the main thread and the audio thread agree on about the processing: the audio thread
// processes only while it is wanted, and stops (stop_processing, on its own thread) before
// the main thread deactivates.
// The flag is atomic so that the audio thread, once asked, stops taking the lock for its blocks
// and the main thread gets it.
struct Processing {
    std::atomic<bool> stopWanted{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
};

void audioThread(const clap_plugin* plugin, std::uint32_t parameterCount,
                 const std::atomic<bool>& running, Processing& processing, Counts& counts) {
    std::mt19937 random(1);
    std::uniform_int_distribution<std::uint32_t> frames(1, 512);
    std::uniform_int_distribution<int> eventCount(0, 6);
    std::uniform_int_distribution<std::uint32_t> parameter(0, parameterCount - 1);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 19);
    std::vector<float> in(512), left(512), right(512);
    for (float& sample : in) {
        sample = static_cast<float>(value(random)) - 0.5f;
    }
    EventList events;
    OutputEvents out{&counts};
    bool started = false;
    while (running.load(std::memory_order_relaxed)) {
        if (processing.stopWanted.load()) {
            {
                std::lock_guard<std::mutex> lock(processing.mutex);
                if (started) {
                    plugin->stop_processing(plugin);
                    started = false;
                }
                processing.stopped = true;
            }
            processing.changed.notify_all();
            std::this_thread::sleep_for(50us);
            continue;
        }
        std::unique_lock<std::mutex> lock(processing.mutex);
        if (!started) {
            started = plugin->start_processing(plugin);
        }
        const std::uint32_t n = frames(random);
        std::vector<std::uint32_t> times;
        for (int k = eventCount(random); k > 0; --k) {
            times.push_back(std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random));
        }
        std::sort(times.begin(), times.end());
        events.events.clear();
        for (std::uint32_t time : times) {
            BlockEvent e{};
            const int k = kind(random);
            if (k < 14) {
                double v = value(random);
                if (k == 12) {
                    v = k + v; // beyond the range
                } else if (k == 13) {
                    v = std::nan("");
                }
                e.value.header = {sizeof e.value, time, CLAP_CORE_EVENT_SPACE_ID,
                                  CLAP_EVENT_PARAM_VALUE, 0};
                e.value.param_id = parameter(random);
                e.value.note_id = -1;
                e.value.port_index = -1;
                e.value.channel = -1;
                e.value.key = -1;
                e.value.value = v;
                counts.valueEvents++;
            } else {
                e.gesture.header = {
                    sizeof e.gesture, time, CLAP_CORE_EVENT_SPACE_ID,
                    k < 17 ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END, 0};
                e.gesture.param_id = parameter(random);
                counts.gestureEvents++;
            }
            events.events.push_back(e);
        }
        float* inputs[1] = {in.data()};
        float* outputs[2] = {left.data(), right.data()};
        clap_audio_buffer inBuffer{inputs, nullptr, 1, 0, 0};
        clap_audio_buffer outBuffer{outputs, nullptr, 2, 0, 0};
        clap_process process = clapBlock(inBuffer, outBuffer, n);
        process.in_events = &events.list;
        process.out_events = &out.list;
        if (plugin->process(plugin, &process) == CLAP_PROCESS_ERROR) {
            counts.processErrors++;
        }
        for (std::uint32_t f = 0; f < n; ++f) {
            if (!std::isfinite(left[f]) || !std::isfinite(right[f])) {
                counts.nonFinite++;
            }
        }
        counts.blocks++;
    }
    std::lock_guard<std::mutex> lock(processing.mutex);
    if (started) {
        plugin->stop_processing(plugin);
    }
}

#ifdef QMT_STRESS_X11
// A hand on the pointer of the server (the XTest extension): presses somewhere over the host
// window, drags a little and lets go, again and again.
void handThread(const std::atomic<bool>& running, Counts& counts) {
    Display* display = xwindows::open(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        if (display != nullptr) {
            xwindows::close(display);
        }
        return;
    }
    std::mt19937 random(3);
    // Over the editor (whose top-left corner is the host window's, at 10, 10), dragging up
    // and down as over a slider.
    std::uniform_int_distribution<int> x(12, 300);
    std::uniform_int_distribution<int> y(40, 260);
    std::uniform_int_distribution<int> step(-25, 25);
    while (running.load(std::memory_order_relaxed)) {
        const int px = x(random);
        int py = y(random);
        XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        for (int k = 0; k < 8; ++k) {
            std::this_thread::sleep_for(1ms);
            py += step(random);
            XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
            XSync(display, False);
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        counts.presses++;
        std::this_thread::sleep_for(2ms);
    }
    xwindows::close(display);
}
#else
void handThread(const std::atomic<bool>&, Counts&) {}
#endif

std::vector<unsigned char> saveState(const clap_plugin* plugin, const clap_plugin_state* state) {
    std::vector<unsigned char> bytes;
    ClapStateWriter writer(bytes);
    if (!state->save(plugin, &writer.stream)) {
        bytes.clear();
    }
    return bytes;
}

bool loadState(const clap_plugin* plugin, const clap_plugin_state* state,
               const std::vector<unsigned char>& bytes) {
    ClapStateReader reader(bytes, 333);
    return state->load(plugin, &reader.stream);
}

class ClapStress : public stress::StressTest<Plugin> {};

TEST_P(ClapStress, ProcessingWithEventsWhileTheEditorStateAndPresetsChange) {
    const Case c = GetParam();

    ClapLibrary library(c.plugin.clap);
    ASSERT_NE(library.factory, nullptr) << library.error;
    // Each CLAP file holds its one effect.
    ASSERT_EQ(library.factory->get_plugin_count(library.factory), 1u);
    const clap_plugin_descriptor* descriptor =
        library.factory->get_plugin_descriptor(library.factory, 0);
    ASSERT_NE(descriptor, nullptr);
    Host host;
    Counts counts;
    host.counts = &counts;
    const clap_plugin* plugin =
        library.factory->create_plugin(library.factory, &host.host, descriptor->id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    const auto* gui =
        static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    const auto* timer = static_cast<const clap_plugin_timer_support*>(
        plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto* state =
        static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
    const auto* presets = static_cast<const clap_plugin_preset_load*>(
        plugin->get_extension(plugin, CLAP_EXT_PRESET_LOAD));
    const auto* params =
        static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    ASSERT_TRUE(gui != nullptr && timer != nullptr && state != nullptr && presets != nullptr &&
                params != nullptr);
    ASSERT_TRUE(plugin->activate(plugin, 44100.0, 1, 512));

    std::atomic<bool> running{true};
    Processing processing;
    std::thread audio(audioThread, plugin, params->count(plugin), std::cref(running),
                      std::ref(processing), std::ref(counts));
    std::thread hand;
    if (c.backend == Backend::x11) {
        hand = std::thread(handThread, std::cref(running), std::ref(counts));
    }

    std::mt19937 random(2);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    bool editor = false;
    bool parented = false;
    bool activationFailed = false;
    const auto tick = [&] {
        // The host's event loop: every timer the plug-in registered, once.
        const std::vector<clap_id> due = host.timers;
        for (clap_id id : due) {
            timer->on_timer(plugin, id);
            ++counts.timerTicks;
        }
    };
    const auto destroyEditor = [&] {
        gui->destroy(plugin);
        editor = false;
        parented = false;
    };
    const auto start = Clock::now();
    const auto limit = runTime();
    // The least share of each thread that proves anything.
    const auto fewest = [&] {
        return counts.blocks.load() > 100 && counts.editorsShown > 10 && counts.timerTicks > 50 &&
               counts.statesLoaded > 5 && counts.presetsLoaded > 5 && counts.reactivations > 1 &&
               (c.backend != Backend::x11 ||
                (counts.presses.load() > 10 && counts.editsSent.load() > 0));
    };
    const auto enough = [&] {
        const auto elapsed = Clock::now() - start;
        return elapsed >= hardTimeLimit || (elapsed >= limit && fewest());
    };
    while (!enough() && !activationFailed) {
        if (!editor && chance(60)) {
            if (gui->create(plugin, CLAP_WINDOW_API_X11, false)) {
                editor = true;
                ++counts.editorsCreated;
                if (chance(25)) {
                    destroyEditor(); // at once
                    continue;
                }
                clap_window window{};
                window.api = CLAP_WINDOW_API_X11;
                window.x11 = hostWindow.id();
                parented = gui->set_parent(plugin, &window);
                if (parented && gui->show(plugin)) {
                    ++counts.editorsShown;
                }
            }
        }
        if (editor) {
            for (int k = std::uniform_int_distribution<int>(0, 12)(random); k > 0; --k) {
                tick();
                std::this_thread::sleep_for(1ms);
            }
            if (chance(30)) {
                gui->hide(plugin);
                tick();
            }
            if (chance(50)) {
                destroyEditor();
            }
        }
        if (chance(20)) {
            const std::vector<unsigned char> bytes = saveState(plugin, state);
            EXPECT_FALSE(bytes.empty());
            if (loadState(plugin, state, bytes)) {
                ++counts.statesLoaded;
            }
        }
        if (chance(20)) {
            const std::string key =
                std::to_string(std::uniform_int_distribution<int>(1, 16)(random));
            if (presets->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                       key.c_str())) {
                ++counts.presetsLoaded;
            }
        }
        if (chance(5)) {
            processing.stopWanted.store(true);
            std::unique_lock<std::mutex> lock(processing.mutex);
            processing.changed.wait(lock, [&] { return processing.stopped; });
            plugin->deactivate(plugin);
            activationFailed = !plugin->activate(plugin, 44100.0, 1, 512);
            processing.stopped = false;
            processing.stopWanted.store(false);
            ++counts.reactivations;
        }
    }
    running.store(false);
    if (hand.joinable()) {
        hand.join();
    }
    audio.join();
    if (editor) {
        destroyEditor();
    }
    if (!activationFailed) {
        plugin->deactivate(plugin);
    }
    plugin->destroy(plugin);
    hostWindow.destroy();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("%s %s: %.2f s; audio: %ld blocks, %ld value and %ld gesture events, %ld edits "
                "sent; main: %ld editors (%ld shown), %ld timer ticks, %ld states and %ld presets "
                "loaded, %ld reactivations; hand: %ld presses\n",
                c.plugin.name, c.backend == Backend::x11 ? "x11" : "headless", seconds,
                counts.blocks.load(), counts.valueEvents.load(), counts.gestureEvents.load(),
                counts.editsSent.load(), counts.editorsCreated, counts.editorsShown,
                counts.timerTicks, counts.statesLoaded, counts.presetsLoaded, counts.reactivations,
                counts.presses.load());
    EXPECT_FALSE(activationFailed);
    EXPECT_FALSE(host.misuse) << "a timer registered off the main thread, or unknown";
    EXPECT_TRUE(host.timers.empty()) << "a timer outlived its editor";
    EXPECT_EQ(counts.nonFinite.load(), 0) << "samples that are not finite numbers";
    EXPECT_EQ(counts.processErrors.load(), 0);
    // Every thread did its share, side by side.
    EXPECT_GT(counts.blocks.load(), 100);
    EXPECT_GT(counts.editorsShown, 10);
    EXPECT_GT(counts.timerTicks, 50);
    EXPECT_GT(counts.statesLoaded, 5);
    EXPECT_GT(counts.presetsLoaded, 5);
    EXPECT_GT(counts.reactivations, 1);
    if (c.backend == Backend::x11) {
        EXPECT_GT(counts.presses.load(), 10);
        EXPECT_GT(counts.editsSent.load(), 0) << "the hand's drags edited nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, ClapStress,
                         ::testing::ValuesIn(stress::allCases(test_support::effectPaths())),
                         stress::caseName<Plugin>);

} // namespace
