// What the editor's idle costs on the host's user-interface thread when the editor lies inside
// an X11 window of the host (each effect's VST 2 library loaded as a host loads it, on a virtual
// X server of the benchmark's own; each benchmark named after its effect): an idle with nothing to
// do, which must read the connection without waiting and send nothing, and an idle that answers an
// exposure of a small part of the editor (a host's menu closing over it), which repaints and puts
// the whole editor.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/plughost/X11HostWindow.h"
#include "host/vst2/PluginInstance.h"
#include "tests/x11/XvfbServer.h"

namespace {

struct EffectLibrary {
    const char* name;
    const char* path;
};

// Every listed effect's library of this build.
constexpr EffectLibrary kLibraries[] = {
#include "EffectLibraries.inc"
};

XvfbServer& server() {
    static XvfbServer instance;
    return instance;
}

// An effect's editor open and painted inside a top-level window of the host's.
class OpenEditor {
public:
    bool open(const char* path, std::string& error) {
        auto library = vsthost::PluginLibrary::load(path, error);
        if (library == nullptr) {
            return false;
        }
        instance = vsthost::PluginInstance::create(library, error);
        if (instance == nullptr || !window.connect(error)) {
            return false;
        }
        instance->open();
        ERect* rect = nullptr;
        if (instance->dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr ||
            !window.create(40, 30, rect->right - rect->left, rect->bottom - rect->top, 0xFF00FF,
                           error)) {
            return false;
        }
        if (instance->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window.id())) != 1) {
            error = "effEditOpen failed";
            return false;
        }
        // The first exposure and paint, and whatever the server still had to say.
        for (int i = 0; i < 50; ++i) {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Display* display = window.display();
        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window.id(), &rootReturn, &parentReturn, &children, &count);
        editor = count > 0 ? children[0] : 0;
        if (children != nullptr) {
            XFree(children);
        }
        if (editor == 0) {
            error = "the editor made no window";
            return false;
        }
        return true;
    }

    ~OpenEditor() {
        if (instance != nullptr) {
            instance->dispatch(effEditClose);
        }
    }

    void idle() {
        instance->dispatch(effEditIdle);
        window.drainEvents();
    }

    std::unique_ptr<vsthost::PluginInstance> instance;
    plughost::X11HostWindow window;
    unsigned long editor = 0; // the editor's own window
};

bool withEditor(benchmark::State& state, const EffectLibrary& library, OpenEditor& editor) {
    std::string error;
    if (!server().running()) {
        if (!server().start(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        setenv("DISPLAY", server().display().c_str(), 1);
    }
    if (!editor.open(library.path, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void x11IdleWithNothingPending(benchmark::State& state, const EffectLibrary& library) {
    OpenEditor editor;
    if (!withEditor(state, library, editor)) {
        return;
    }
    for (auto _ : state) {
        editor.instance->dispatch(effEditIdle);
    }
}

void x11IdleAfterASmallExposure(benchmark::State& state, const EffectLibrary& library) {
    OpenEditor editor;
    if (!withEditor(state, library, editor)) {
        return;
    }
    Display* display = editor.window.display();
    for (auto _ : state) {
        state.PauseTiming();
        // The server reports a 16x12 part of the editor's window exposed, as when a menu over
        // it closes; the round trip makes sure the event has left for the library's connection.
        XClearArea(display, editor.editor, 4, 4, 16, 12, True);
        XSync(display, False);
        state.ResumeTiming();
        editor.instance->dispatch(effEditIdle);
    }
}

} // namespace

int main(int argc, char** argv) {
    for (const EffectLibrary& library : kLibraries) {
        const std::string name = library.name;
        benchmark::RegisterBenchmark(
            (name + "/x11IdleWithNothingPending").c_str(),
            [&library](benchmark::State& state) { x11IdleWithNothingPending(state, library); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            (name + "/x11IdleAfterASmallExposure").c_str(),
            [&library](benchmark::State& state) { x11IdleAfterASmallExposure(state, library); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server().kill();
    return 0;
}
