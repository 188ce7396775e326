// Every listed effect's VST 2 library, loaded as hosts load it, under three host threads at once:
// - the audio thread processes blocks of 1 to 512 frames with both processing functions and
//   automates a random parameter every block;
// - the editor thread opens the editor, idles it for a few milliseconds and closes it, over
//   and over, headless or inside a window of a virtual X server;
// - a third thread switches programs, renames them and reads the names back;
// while the editor thread, like a host's window, also reads the program and its name.
// Each case runs for a bounded time. It passes when nothing crashes and, in the sanitizer
// builds, nothing is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/effect/vst2/Interface.h"
#include "tests/stress/StressHost.h"
#include "tests/support/EffectPaths.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Enough cycles that opening and closing overlap automation and program changes many times;
// the time limit keeps a slow (sanitizer) build bounded. A machine so loaded that the limit
// comes before the fewest cycles that prove anything gets more time, up to a hard limit.
constexpr int wantedEditorCycles = 300;
constexpr int fewestEditorCycles = 50;
constexpr auto timeLimit = 8s;
constexpr auto hardTimeLimit = 120s;

using Plugin = test_support::EffectPaths;

using stress::Backend;
using Case = stress::Case<Plugin>;

// A host that answers nothing but its version; safe from any thread.
std::intptr_t VST_CALL quietHost(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*,
                                 float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* instantiate(const char* library, std::string& error) {
    // Kept mapped: the libraries' module-wide tables outlive their static destruction, and
    // a leak checker would count them once the library is unmapped.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        error = dlerror();
        return nullptr;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    if (entry == nullptr) {
        error = "no entry point";
        return nullptr;
    }
    AEffect* effect = entry(&quietHost);
    if (effect == nullptr) {
        error = "the entry point gave no record";
    }
    return effect;
}

std::intptr_t dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index = 0,
                       std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

struct Counts {
    std::atomic<long> blocks{0};
    std::atomic<long> editorCycles{0};
    std::atomic<long> idles{0};
    std::atomic<long> programChanges{0};
};

void audioThread(AEffect* effect, const std::atomic<bool>& running, Counts& counts) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> frames(1, 512);
    std::uniform_int_distribution<int> parameter(0, effect->numParams - 1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<float> in(512), left(512), right(512);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = value(random) - 0.5f;
    }
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    bool replacing = true;
    while (running.load(std::memory_order_relaxed)) {
        effect->setParameter(effect, parameter(random), value(random));
        if (replacing) {
            effect->processReplacing(effect, inputs, outputs, frames(random));
        } else {
            effect->process(effect, inputs, outputs, frames(random));
        }
        replacing = !replacing;
        counts.blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

void editorThread(AEffect* effect, void* parent, const std::atomic<bool>& running, Counts& counts,
                  std::atomic<bool>& openFailed) {
    char name[kProgramNameSize];
    while (running.load(std::memory_order_relaxed)) {
        ERect* rect = nullptr;
        dispatch(effect, effEditGetRect, 0, 0, &rect);
        if (dispatch(effect, effEditOpen, 0, 0, parent) != 1) {
            openFailed.store(true);
            return;
        }
        const auto until = Clock::now() + 3ms;
        while (Clock::now() < until) {
            dispatch(effect, effEditIdle);
            // What a host's window shows beside the editor: the program, its name, a value.
            dispatch(effect, effGetProgram);
            dispatch(effect, effGetProgramName, 0, 0, name);
            dispatch(effect, effGetParamDisplay, 0, 0, name);
            counts.idles.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(200us);
        }
        dispatch(effect, effEditClose);
        counts.editorCycles.fetch_add(1, std::memory_order_relaxed);
    }
}

void programThread(AEffect* effect, const std::atomic<bool>& running, Counts& counts) {
    std::mt19937 random(2);
    std::uniform_int_distribution<int> program(0, effect->numPrograms - 1);
    char name[kProgramNameSize + 8];
    long step = 0;
    while (running.load(std::memory_order_relaxed)) {
        dispatch(effect, effSetProgram, 0, program(random));
        std::snprintf(name, kProgramNameSize, "Take %ld", step % 1000);
        dispatch(effect, effSetProgramName, 0, 0, name);
        dispatch(effect, effGetProgramName, 0, 0, name);
        dispatch(effect, effGetProgram);
        counts.programChanges.fetch_add(1, std::memory_order_relaxed);
        ++step;
        std::this_thread::sleep_for(100us);
    }
}

class EditorStress : public stress::StressTest<Plugin> {};

TEST_P(EditorStress, AutomationProgramsAndEditorOpenCloseAtOnce) {
    const Case c = GetParam();
    void* parent = c.backend == Backend::x11 ? reinterpret_cast<void*>(hostWindow.id()) : nullptr;

    std::string error;
    AEffect* effect = instantiate(c.plugin.vst2, error);
    ASSERT_NE(effect, nullptr) << error;
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effect, effSetBlockSize, 0, 512);
    dispatch(effect, effMainsChanged, 0, 1);

    Counts counts;
    std::atomic<bool> running{true};
    std::atomic<bool> editorRunning{true};
    std::atomic<bool> openFailed{false};
    const auto start = Clock::now();
    std::thread audio(audioThread, effect, std::cref(running), std::ref(counts));
    std::thread programs(programThread, effect, std::cref(running), std::ref(counts));
    std::thread editor(editorThread, effect, parent, std::cref(editorRunning), std::ref(counts),
                       std::ref(openFailed));
    const auto enough = [&] {
        const long cycles = counts.editorCycles.load();
        const auto elapsed = Clock::now() - start;
        return cycles >= wantedEditorCycles || elapsed >= hardTimeLimit ||
               (elapsed >= timeLimit && cycles >= fewestEditorCycles);
    };
    while (!enough() && !openFailed.load()) {
        std::this_thread::sleep_for(5ms);
    }
    editorRunning.store(false);
    editor.join();
    running.store(false);
    audio.join();
    programs.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
    hostWindow.destroy();

    std::printf("%s %s: %.2f s, %ld editor cycles, %ld idles, %ld blocks, %ld program changes\n",
                c.plugin.name, c.backend == Backend::x11 ? "x11" : "headless", seconds,
                counts.editorCycles.load(), counts.idles.load(), counts.blocks.load(),
                counts.programChanges.load());
    EXPECT_FALSE(openFailed.load()) << "the editor did not open";
    // The three really ran side by side for a while.
    EXPECT_GE(counts.editorCycles.load(), fewestEditorCycles);
    EXPECT_GT(counts.blocks.load(), counts.editorCycles.load());
    EXPECT_GT(counts.programChanges.load(), 50);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorStress,
                         ::testing::ValuesIn(stress::allCases(test_support::effectPaths())),
                         stress::caseName<Plugin>);

} // namespace
