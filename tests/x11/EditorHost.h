// What the X11 editor tests share: the virtual X server of the test program, a small host that
// loads a shipped plug-in library and opens its editor inside an X11 window of its own, the
// picture the same editor draws headless, and a pointer driven through the XTest extension.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/plughost/X11HostWindow.h"
#include "host/vst2/PluginInstance.h"
#include "tests/support/HeadlessEditor.h"
#include "tests/support/WaitFor.h"
#include "tests/x11/SharedServer.h"

struct _XDisplay;

namespace x11test {

using namespace std::chrono_literals;
using plughost::Picture;
using Clock = std::chrono::steady_clock;

// Where the host's window lies on the root window: away from the corner, so that a wrong
// conversion between root and window coordinates shows.
constexpr int hostX = 40;
constexpr int hostY = 30;
constexpr std::uint32_t blankColor = 0xFF00FF;

struct PluginCase {
    const char* name; // as snapshot::editorPlugins names it
    const char* library;
};

inline void PrintTo(const PluginCase& plugin, std::ostream* out) {
    *out << plugin.name;
}

// Every listed effect's VST 2 library, in the list's order.
const std::vector<PluginCase>& pluginCases();

// The library of the listed effect of that lower-case name (a test about one effect's editor).
const char* libraryOf(const char* name);

// What the same editor draws headless, with the same parameter values.
Picture headlessPicture(const char* name, const std::vector<float>& values);

using headless::dragValue;
using headless::SliderPlace;
using headless::sliderPlace;

// A host with one plug-in instance and one top-level window, which opens the editor in it.
class X11Host {
public:
    bool load(const char* library, std::string& error);
    // Opens the editor in the host's window, made at the editor's size (at x, y) if needed.
    bool openEditor(std::string& error, int x = hostX, int y = hostY);
    void idle();
    // Idles until the condition holds or the time is up; the condition's last answer.
    bool idleUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    // Idles until what the server shows has settled on a picture other than the blank window.
    Picture settledPicture();
    void closeEditor();
    // The instance's parameter values now.
    std::vector<float> values();

    std::unique_ptr<vsthost::PluginInstance> instance;
    plughost::X11HostWindow window;
};

class X11EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb::sharedServer().running()) {
            GTEST_SKIP() << xvfb::sharedServerProblem();
        }
    }
};

using support::waitFor;

// Drives the server's pointer from a connection of its own, as a person would while the host's
// user-interface thread sits in the editor's idle.
class Pointer {
public:
    Pointer();
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;
    bool usable();
    void moveTo(int x, int y);
    void button(bool down);
    void alt(bool down);

private:
    _XDisplay* display = nullptr;
};

// An Alt-press of the real pointer at this point of the root window, from a thread of its own
// while the host's thread sits in the editor's idle; the button is held until the editor tells
// the host of an automation, or three seconds pass.
void altPressWhileIdling(X11Host& host, Pointer& pointer, int x, int y);

} // namespace x11test
