// What the Tarvik editor costs on the user-interface thread, headless: a full paint (the
// background, nine sliders composed offscreen with their masked handles, nine displays), and
// one step of a slider drag (the value change, the automation round trip to the effect and
// the host, the slider's redraw). And the host's editor idle, headless and inside a window of
// a virtual X server: with nothing changed, and with one parameter changed since the last
// idle (the change marked by setParameter, read back and drawn by the idle).
//
// The X11 rows also count what the idle sends to the X server: the bytes and the write calls
// this process made during the timed loop, from the kernel's accounting in /proc/self/io
// (wchar and syscw), per idle. Nothing else in the process writes while the loop runs, so
// that is exactly the X protocol the library sent: no write call means no X request.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/VerticalSlider.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
#include "tools/snapshot/EditorPicture.h"
#ifdef QMT_BENCH_X11
#include "host/plughost/X11HostWindow.h"
#include "tests/x11/XvfbServer.h"
#endif

using namespace gui;
using namespace effect;

namespace {

// The scale of a benchmark run, given as its argument in percent.
double scaleOf(const benchmark::State& state) {
    return double(state.range(0)) / 100.0;
}

// The Tarvik editor at a scale open in a host window, first paint done: a window of memory,
// or the window of an X server given by its id.
class OpenTarvikEditor {
public:
    explicit OpenTarvikEditor(double scale, unsigned long nativeParent = 0) {
        effect.reset(snapshot::editorPlugins().front().make(snapshot::quietHost()));
        editor()->setScale(scale);
        if (nativeParent != 0) {
            effect->dispatcher(effEditOpen, 0, 0, reinterpret_cast<void*>(nativeParent), 0.0f);
            // The server's first expose is painted by the idle.
            for (int k = 0; k < 20; ++k) {
                effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
            }
            return;
        }
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "BenchHost";
        RegisterClassA(&windowClass);
        host = CreateWindowExA(0, "BenchHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0,
                               toDevice(350, scale), toDevice(290, scale), nullptr, nullptr,
                               nullptr, nullptr);
        effect->dispatcher(effEditOpen, 0, 0, host, 0.0f);
        platform::testing::paint(window());
    }
    ~OpenTarvikEditor() {
        effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
        effect.reset();
        if (host != nullptr) {
            DestroyWindow(host);
        }
    }

    SliderPanelEditor* editor() { return static_cast<SliderPanelEditor*>(effect->getEditor()); }
    HWND window() { return editor()->getFrame()->getWindowHandle(); }

    std::unique_ptr<EffectBase> effect;
    HWND host = nullptr;
};

// Each benchmark of the editor at 1 (its argument 100), 1.5 and 2.
void atScales(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100)->Arg(150)->Arg(200);
}

// Opening the editor (bitmaps, frame, controls, first paint) and closing it.
void openAndClose(benchmark::State& state) {
    OpenTarvikEditor open(scaleOf(state));
    open.effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    for (auto _ : state) {
        open.effect->dispatcher(effEditOpen, 0, 0, open.host, 0.0f);
        platform::testing::paint(open.window());
        open.effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    }
    open.effect->dispatcher(effEditOpen, 0, 0, open.host, 0.0f);
}
BENCHMARK(openAndClose)->Apply(atScales)->Unit(benchmark::kMicrosecond);

void fullPaint(benchmark::State& state) {
    OpenTarvikEditor open(scaleOf(state));
    for (auto _ : state) {
        open.editor()->redraw(nullptr);
    }
}
BENCHMARK(fullPaint)->Apply(atScales)->Unit(benchmark::kMicrosecond);

void sliderDragStep(benchmark::State& state) {
    OpenTarvikEditor open(scaleOf(state));
    VerticalSlider* slider = open.editor()->getSlider(3);
    HDC dc = GetDC(open.window());
    {
        DrawContext context(open.editor()->getFrame(), dc, open.window());
        int row = 0;
        for (auto _ : state) {
            // What one pass of the drag loop does for a new cursor row.
            row = (row + 1) % 147;
            slider->setValue(1.0f - static_cast<float>(row) / 147.0f);
            open.editor()->valueChanged(context, slider);
        }
    }
    ReleaseDC(open.window(), dc);
}
BENCHMARK(sliderDragStep)->Apply(atScales)->Unit(benchmark::kMicrosecond);

// The host's editor idle with nothing changed since the last one: nothing is drawn.
void idleNothingPending(benchmark::State& state, OpenTarvikEditor& open) {
    open.effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    for (auto _ : state) {
        open.effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    }
}

// One parameter changed by the host before each idle, which reads it back into its slider
// and display and draws both.
void idleOneChange(benchmark::State& state, OpenTarvikEditor& open) {
    bool high = false;
    for (auto _ : state) {
        high = !high;
        open.effect->setParameter(3, high ? 0.8f : 0.2f);
        open.effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    }
}

void idleNothingPendingHeadless(benchmark::State& state) {
    OpenTarvikEditor open(scaleOf(state));
    idleNothingPending(state, open);
}
BENCHMARK(idleNothingPendingHeadless)->Apply(atScales)->Unit(benchmark::kMicrosecond);

void idleOneChangeHeadless(benchmark::State& state) {
    OpenTarvikEditor open(scaleOf(state));
    idleOneChange(state, open);
}
BENCHMARK(idleOneChangeHeadless)->Apply(atScales)->Unit(benchmark::kMicrosecond);

#ifdef QMT_BENCH_X11
// What this process has written so far (any file or socket), as the kernel counts it.
struct Written {
    std::uint64_t bytes = 0;
    std::uint64_t calls = 0;
    bool known = false;
};

Written writtenSoFar() {
    Written written;
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            written.bytes = value;
            written.known = true;
        } else if (key == "syscw:") {
            written.calls = value;
        }
    }
    return written;
}

// Runs the idle benchmark and reports, per idle, what went to the X server.
void countingWrites(benchmark::State& state, void (*run)(benchmark::State&, OpenTarvikEditor&),
                    OpenTarvikEditor& open) {
    const Written before = writtenSoFar();
    run(state, open);
    const Written after = writtenSoFar();
    if (!before.known || !after.known) {
        state.SkipWithError("/proc/self/io is not readable: the bytes sent are not counted");
        return;
    }
    const double idles = static_cast<double>(state.iterations());
    state.counters["bytes_sent"] =
        benchmark::Counter(static_cast<double>(after.bytes - before.bytes) / idles);
    state.counters["writes"] =
        benchmark::Counter(static_cast<double>(after.calls - before.calls) / idles);
}

// A virtual X server and a host window on it, made once for every X11 benchmark.
class X11Host {
public:
    X11Host() {
        if (!server.start(problem)) {
            return;
        }
        setenv("DISPLAY", server.display().c_str(), 1);
        if (!window.connect(problem) || !window.create(0, 0, 350, 290, 0x202020, problem)) {
            return;
        }
        ready = true;
    }

    XvfbServer server;
    plughost::X11HostWindow window;
    std::string problem;
    bool ready = false;
};

X11Host& x11Host() {
    static X11Host host;
    return host;
}

void idleNothingPendingX11(benchmark::State& state) {
    if (!x11Host().ready) {
        state.SkipWithError(x11Host().problem.c_str());
        return;
    }
    OpenTarvikEditor open(scaleOf(state), x11Host().window.id());
    countingWrites(state, &idleNothingPending, open);
}
BENCHMARK(idleNothingPendingX11)->Apply(atScales)->Unit(benchmark::kMicrosecond);

void idleOneChangeX11(benchmark::State& state) {
    if (!x11Host().ready) {
        state.SkipWithError(x11Host().problem.c_str());
        return;
    }
    OpenTarvikEditor open(scaleOf(state), x11Host().window.id());
    countingWrites(state, &idleOneChange, open);
    x11Host().window.drainEvents();
}
BENCHMARK(idleOneChangeX11)->Apply(atScales)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
