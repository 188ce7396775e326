// What each listed effect's editor costs on the user-interface thread, headless: a full paint
// (the background, the sliders composed offscreen with their masked handles, the displays),
// and one step of a slider drag (the value change, the automation round trip to the effect and
// the host, the slider's redraw). Each benchmark's name starts with the effect's. And the host's
// editor idle, headless and inside a window of a virtual X server: with nothing changed, and with
// one parameter changed since the last idle (the change marked by setParameter, read back and drawn
// by the idle).
//
// The X11 rows also count what the idle sends to the X server: the bytes and the write calls
// this process made during the timed loop, from the kernel's accounting in /proc/self/io
// (wchar and syscw), per idle. Nothing else in the process writes while the loop runs, so
// that is exactly the X protocol the library sent: no write call means no X request.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "bench/effects/RunBenchmarks.h"
#include "framework/effect/boundary/CoreEffect.h"
#include "framework/effect/editors/EffectList.h"
#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/VerticalSlider.h"
#include "platform/ModuleHandle.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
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

std::intptr_t VST_CALL answerVersion(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                     void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Keeps the listed effect's core, made before the effect classes that refer to it.
struct ListedCore {
    std::unique_ptr<EffectCore> listedCore;
};

// A listed effect with its editor, as its library's entry makes it, from the list's parts.
class ListedEditEffect : private ListedCore, public CoreEffect {
public:
    // `core` is the listed effect's, not null.
    ListedEditEffect(const ListedEffect& listed, EffectCore* newCore)
        : ListedCore{std::unique_ptr<EffectCore>(newCore)},
          CoreEffect(&answerVersion, *listedCore, listed.parts.info) {
        describeCore(listed.parts.info);
        if (listedCore->ready()) {
            attachCoreEditor(listed.parts.makeEditor(getEditController()));
        }
    }
};

// The editor of a listed effect at a scale open in a host window, first paint done: a window
// of memory, or the window of an X server given by its id.
class OpenEditor {
public:
    OpenEditor(const ListedEffect& listed, double scale, unsigned long nativeParent = 0) {
        if (listed.registerBitmaps != nullptr) {
            listed.registerBitmaps(static_cast<HINSTANCE>(moduleHandle));
        }
        EffectCore* core = listed.parts.makeCore();
        if (core == nullptr) {
            return;
        }
        effect.reset(new (std::nothrow) ListedEditEffect(listed, core));
        if (!effect || !effect->ready() || editor() == nullptr) {
            effect.reset();
            return;
        }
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
        ERect* size = nullptr;
        int width = toDevice(350, scale);
        int height = toDevice(290, scale);
        if (effect->dispatcher(effEditGetRect, 0, 0, &size, 0.0f) != 0 && size != nullptr) {
            width = size->right - size->left;
            height = size->bottom - size->top;
        }
        host = CreateWindowExA(0, "BenchHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                               nullptr, nullptr, nullptr, nullptr);
        effect->dispatcher(effEditOpen, 0, 0, host, 0.0f);
        platform::testing::paint(window());
    }
    ~OpenEditor() {
        if (effect) {
            effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
        }
        effect.reset();
        if (host != nullptr) {
            DestroyWindow(host);
        }
    }

    // False (and the benchmark skipped, saying so) when the effect or its editor could not be
    // made.
    bool made(benchmark::State& state) {
        if (!effect) {
            state.SkipWithError("the effect or its editor could not be made");
        }
        return effect != nullptr;
    }
    GuiEditor* editor() { return static_cast<GuiEditor*>(effect->getEditor()); }
    HWND window() { return editor()->getFrame()->getWindowHandle(); }
    // The parameter the benchmarks move: the fourth, or the last of fewer.
    std::int32_t movedParameter() {
        return std::max<std::int32_t>(
            0, std::min<std::int32_t>(3, effect->getRecord()->numParams - 1));
    }

    std::unique_ptr<ListedEditEffect> effect;
    HWND host = nullptr;
};

// Each benchmark of the editor at 1 (its argument 100), 1.5 and 2.
void atScales(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100)->Arg(150)->Arg(200);
}

// Registers a benchmark of every listed effect's editor, named <effect>/<what>.
void forEachEffect(const char* what, void (*run)(benchmark::State&, const ListedEffect&)) {
    for (const ListedEffect& listed : listedEffects()) {
        benchmark::RegisterBenchmark(
            (std::string(listed.name) + "/" + what).c_str(),
            [&listed, run](benchmark::State& state) { run(state, listed); })
            ->Apply(atScales)
            ->Unit(benchmark::kMicrosecond);
    }
}

// Opening the editor (bitmaps, frame, controls, first paint) and closing it.
void openAndClose(benchmark::State& state, const ListedEffect& listed) {
    OpenEditor open(listed, scaleOf(state));
    if (!open.made(state)) {
        return;
    }
    open.effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    for (auto _ : state) {
        open.effect->dispatcher(effEditOpen, 0, 0, open.host, 0.0f);
        platform::testing::paint(open.window());
        open.effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    }
    open.effect->dispatcher(effEditOpen, 0, 0, open.host, 0.0f);
}

void fullPaint(benchmark::State& state, const ListedEffect& listed) {
    OpenEditor open(listed, scaleOf(state));
    if (!open.made(state)) {
        return;
    }
    for (auto _ : state) {
        open.editor()->redraw(nullptr);
    }
}

// An editor of the framework's slider panel; others have no slider to drag.
void sliderDragStep(benchmark::State& state, const ListedEffect& listed) {
    OpenEditor open(listed, scaleOf(state));
    if (!open.made(state)) {
        return;
    }
    auto* panel = dynamic_cast<SliderPanelEditor*>(open.editor());
    VerticalSlider* slider = panel != nullptr ? panel->getSlider(open.movedParameter()) : nullptr;
    if (slider == nullptr) {
        state.SkipWithError("the editor has no slider panel");
        return;
    }
    HDC dc = GetDC(open.window());
    {
        DrawContext context(panel->getFrame(), dc, open.window());
        int row = 0;
        for (auto _ : state) {
            // What one pass of the drag loop does for a new cursor row.
            row = (row + 1) % 147;
            slider->setValue(1.0f - static_cast<float>(row) / 147.0f);
            panel->valueChanged(context, slider);
        }
    }
    ReleaseDC(open.window(), dc);
}

// The host's editor idle with nothing changed since the last one: nothing is drawn.
void idleNothingPending(benchmark::State& state, OpenEditor& open) {
    open.effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    for (auto _ : state) {
        open.effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    }
}

// One parameter changed by the host before each idle, which reads it back into its slider
// and display and draws both.
void idleOneChange(benchmark::State& state, OpenEditor& open) {
    bool high = false;
    for (auto _ : state) {
        high = !high;
        open.effect->setParameter(open.movedParameter(), high ? 0.8f : 0.2f);
        open.effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    }
}

void idleNothingPendingHeadless(benchmark::State& state, const ListedEffect& listed) {
    OpenEditor open(listed, scaleOf(state));
    if (open.made(state)) {
        idleNothingPending(state, open);
    }
}

void idleOneChangeHeadless(benchmark::State& state, const ListedEffect& listed) {
    OpenEditor open(listed, scaleOf(state));
    if (open.made(state)) {
        idleOneChange(state, open);
    }
}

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
void countingWrites(benchmark::State& state, void (*run)(benchmark::State&, OpenEditor&),
                    OpenEditor& open) {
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

void idleNothingPendingX11(benchmark::State& state, const ListedEffect& listed) {
    if (!x11Host().ready) {
        state.SkipWithError(x11Host().problem.c_str());
        return;
    }
    OpenEditor open(listed, scaleOf(state), x11Host().window.id());
    if (open.made(state)) {
        countingWrites(state, &idleNothingPending, open);
    }
}

void idleOneChangeX11(benchmark::State& state, const ListedEffect& listed) {
    if (!x11Host().ready) {
        state.SkipWithError(x11Host().problem.c_str());
        return;
    }
    OpenEditor open(listed, scaleOf(state), x11Host().window.id());
    if (open.made(state)) {
        countingWrites(state, &idleOneChange, open);
    }
    x11Host().window.drainEvents();
}
#endif

} // namespace

int main(int argc, char** argv) {
    forEachEffect("openAndClose", &openAndClose);
    forEachEffect("fullPaint", &fullPaint);
    forEachEffect("sliderDragStep", &sliderDragStep);
    forEachEffect("idleNothingPendingHeadless", &idleNothingPendingHeadless);
    forEachEffect("idleOneChangeHeadless", &idleOneChangeHeadless);
#ifdef QMT_BENCH_X11
    forEachEffect("idleNothingPendingX11", &idleNothingPendingX11);
    forEachEffect("idleOneChangeX11", &idleOneChangeX11);
#endif
    return bench::runRegisteredBenchmarks(argc, argv);
}
