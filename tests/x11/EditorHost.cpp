/*
 * Supports the X11 editor tests. It lists each effect's name with its VST 2 library, finds a
 * library by name, and draws the headless picture for given parameter values. X11Host loads one
 * instance, opens and resumes it, connects its window, and then opens the editor in a window sized
 * to the editor's rectangle. idle pumps the editor and the window's events, and idleUntil and
 * settledPicture are built on it. Pointer fakes input through XTest on a display connection of its
 * own, and altPressWhileIdling drives it from a second thread while the host thread keeps idling.
 */
#include "tests/x11/EditorHost.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <string_view>
#include <thread>

#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/controls/VerticalSlider.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/HeadlessEditor.h"
#include "tests/support/XWindows.h"
#include "tools/snapshot/EditorPicture.h"

namespace x11test {

const std::vector<PluginCase>& pluginCases() {
    // The lambda runs only on the first call, so the list is built once and kept in effectFiles
    // order.
    static const std::vector<PluginCase> cases = [] {
        std::vector<PluginCase> all;
        for (const test_support::EffectFiles& files : test_support::effectFiles()) {
            all.push_back({files.effect->lower, files.vst2});
        }
        return all;
    }();
    return cases;
}

const char* libraryOf(const char* name) {
    for (const PluginCase& plugin : pluginCases()) {
        if (std::string_view(plugin.name) == name) {
            return plugin.library;
        }
    }
    // An unknown name records a failure without stopping the test and returns an empty string.
    ADD_FAILURE() << "no effect " << name << " in the build's list";
    return "";
}

namespace {

class ServerEnvironment : public xvfb::SharedServerEnvironment {
protected:
    void prepare() override {
        XInitThreads(); // the pointer is driven from a thread of its own
        // The libraries' platform layer keeps module-wide tables it never frees; kept mapped,
        // they stay reachable and the leak checker of a sanitizer build does not report them.
        for (const PluginCase& plugin : pluginCases()) {
            dlopen(plugin.library, RTLD_NOW | RTLD_NODELETE);
        }
    }
};

// Registering at static initialization makes gtest run prepare before any test; gtest owns the
// environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

} // namespace

Picture headlessPicture(const char* name, const std::vector<float>& values) {
    std::unique_ptr<EffectBase> effect = headless::makeEffect(name);
    if (effect == nullptr) {
        return {};
    }
    for (std::size_t p = 0; p < values.size(); ++p) {
        // A parameter's index is its position in values, so the vector from X11Host::values lines
        // up.
        effect->setParameter(std::int32_t(p), values[p]);
    }
    const platform::testing::Image image = snapshot::pictureOfEditor(*effect);
    return Picture{image.width, image.height, image.pixels};
}

// A host with one plug-in instance and one top-level window, which opens the editor in it.
bool X11Host::load(const char* library, std::string& error) {
    auto loaded = vsthost::PluginLibrary::load(library, error);
    if (loaded == nullptr) {
        return false;
    }
    instance = vsthost::PluginInstance::create(loaded, error);
    if (instance == nullptr) {
        return false;
    }
    instance->open();
    instance->setSampleRate(44100.0f);
    instance->setBlockSize(512);
    instance->resume();
    return window.connect(error);
}

bool X11Host::openEditor(std::string& error, int x, int y) {
    ERect* rect = nullptr;
    // A zero result or a null rect means there is no editor. For example, left 0, right 400, top 0
    // and bottom 300 make a 400 by 300 window.
    if (instance->dispatch(effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        error = "no editor rectangle";
        return false;
    }
    // A window that already exists (non-zero id) is reused as it is, so reopening after
    // closeEditor does not make a new one.
    if (window.id() == 0 && !window.create(x, y, rect->right - rect->left, rect->bottom - rect->top,
                                           blankColor, error)) {
        return false;
    }
    // The window id goes in the pointer argument, and only a result of 1 counts as opened.
    if (instance->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window.id())) != 1) {
        error = "effEditOpen failed";
        return false;
    }
    return true;
}

void X11Host::idle() {
    instance->dispatch(effEditIdle);
    window.drainEvents();
}

bool X11Host::idleUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        idle();
        if (condition()) {
            return true;
        }
        // After the deadline the condition is asked once more, so an answer that turns true late
        // still counts.
        std::this_thread::sleep_for(2ms);
    }
    return condition();
}

Picture X11Host::settledPicture() {
    Picture now, before;
    idleUntil(
        [&] {
            if (!window.grab(now)) {
                return false;
            }
            // The first grab never settles because before is still empty. If three seconds pass,
            // the last grab is returned unsettled.
            const bool settled = now == before && now.pixels.front() != blankColor;
            before = now;
            return settled;
        },
        3000ms);
    return now;
}

void X11Host::closeEditor() {
    instance->dispatch(effEditClose);
}

std::vector<float> X11Host::values() {
    std::vector<float> values;
    for (std::int32_t p = 0; p < instance->record()->numParams; ++p) {
        values.push_back(instance->parameter(p));
    }
    return values;
}

Pointer::Pointer() {
    // There are at most six attempts, with sleeps of 1, 2, 4, 8, 16 and 32 ms after the failures.
    for (int attempt = 0; attempt < 6 && display == nullptr; ++attempt) {
        display = xwindows::open(nullptr);
        if (display == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
        }
    }
}

Pointer::~Pointer() {
    if (display != nullptr) {
        xwindows::close(display);
    }
}

bool Pointer::usable() {
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void Pointer::moveTo(int x, int y) {
    // Screen -1 means the pointer's current screen. XSync waits until the server has taken the
    // event.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void Pointer::button(bool down) {
    // This fakes button 1, pressed while down is true.
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XSync(display, False);
}

void Pointer::alt(bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Alt_L), down, CurrentTime);
    XSync(display, False);
}

void altPressWhileIdling(X11Host& host, Pointer& pointer, int x, int y) {
    auto& context = host.instance->host();
    // The count is taken before the press, so only automations after it end the hold.
    const std::uint32_t automatedBefore = context.callCount(audioMasterAutomate);
    std::atomic<bool> done{false};
    std::thread hand([&] {
        pointer.moveTo(x, y);
        pointer.alt(true);
        pointer.button(true);
        waitFor([&] { return context.callCount(audioMasterAutomate) > automatedBefore; }, 3000ms);
        pointer.button(false);
        pointer.alt(false);
        done = true;
    });
    // The editor handles the faked events only while the host idles here. The eight-second limit
    // covers the hand's three-second wait, and join follows even on timeout.
    host.idleUntil([&] { return done.load(); }, 8000ms);
    hand.join();
}

} // namespace x11test
