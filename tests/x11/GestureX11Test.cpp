// The editor's gestures through a real X server, sent by xdotool as a desktop sends them: a
// click whose press and release arrive together, the wheel (buttons 4 and 5), a double-click,
// a typed value and keys once a click gave the editor the keyboard, while the host keeps
// calling the editor's idle.
// The test framework first: the X headers define names it uses.
#include "tests/x11/EditorHost.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "framework/gui/controls/ValueDisplay.h"

namespace {

using namespace x11test;
using vsthost::HostContext;

// The begin-edit and end-edit calls the editor made.
std::uint32_t editBrackets(HostContext& context) {
    return context.callCount(audioMasterBeginEdit) + context.callCount(audioMasterEndEdit);
}

// Runs xdotool with the arguments on the test's server, from a thread of its own while the
// host's thread idles the editor, then idles until the condition holds (or two seconds pass).
bool xdotoolWhileIdling(X11Host& host, const std::string& arguments,
                        const std::function<bool()>& settled) {
    std::atomic<bool> done{false};
    int status = -1;
    std::thread hand([&] {
        status = std::system(("xdotool " + arguments).c_str());
        done = true;
    });
    host.idleUntil([&] { return done.load(); }, 10000ms);
    hand.join();
    EXPECT_EQ(status, 0) << "xdotool " << arguments;
    return host.idleUntil(settled, 2000ms);
}

struct Place {
    SliderPlace slider;
    int displayX = 0; // the middle of the parameter's value display
    int displayY = 0;
};

Place placeOf(const char* name, std::int32_t parameter, float value) {
    Place place;
    place.slider = sliderPlace(name, parameter, value);
    headless::withEditor(
        name, [&](EffectBase& effect) { effect.setParameter(parameter, value); },
        [&](SliderPanelEditor& editor) {
            const gui::Rect& box = editor.getDisplay(parameter)->getSize();
            place.displayX = (box.left + box.right) / 2;
            place.displayY = (box.top + box.bottom) / 2;
        });
    return place;
}

std::string at(int x, int y) {
    return "mousemove --sync " + std::to_string(hostX + x) + " " + std::to_string(hostY + y) + " ";
}

class GestureX11Test : public X11EditorTest {
protected:
    void open(float value) {
        std::string error;
        ASSERT_TRUE(host.load(libraryOf("tarvik"), error)) << error;
        host.instance->setParameter(parameter, value);
        ASSERT_TRUE(host.openEditor(error)) << error;
        host.settledPicture();
        place = placeOf("tarvik", parameter, value);
    }
    void TearDown() override {
        if (host.instance != nullptr) {
            host.closeEditor();
        }
    }
    float value() { return host.instance->parameter(parameter); }
    HostContext& context() { return host.instance->host(); }

    static constexpr std::int32_t parameter = 0; // a display of two decimals, 0 to 1
    X11Host host;
    Place place;
};

// Press and release in one go: the editor handles the press after the release came in.
TEST_F(GestureX11Test, AnAltClickSentAtOnceResets) {
    open(0.2f);
    const std::uint32_t before = context().callCount(audioMasterAutomate);
    EXPECT_TRUE(xdotoolWhileIdling(
        host, at(place.slider.left + 7, place.slider.top + 8) + "keydown alt click 1 keyup alt",
        [&] { return value() == place.slider.defaultValue; }));
    EXPECT_EQ(context().callCount(audioMasterAutomate), before + 1);
    EXPECT_EQ(value(), place.slider.defaultValue);
}

TEST_F(GestureX11Test, ThreeWheelNotchesAreOneEdit) {
    open(0.5f);
    const std::uint32_t brackets = editBrackets(context());
    EXPECT_TRUE(xdotoolWhileIdling(
        host, at(place.slider.left + 7, place.slider.top + 8) + "click 4 click 4 click 4",
        [&] { return std::abs(value() - 0.53f) < 1e-6f; }));
    EXPECT_NEAR(value(), 0.53f, 1e-6f);
    // The run ends a moment after the last notch.
    EXPECT_TRUE(host.idleUntil([&] { return editBrackets(context()) == brackets + 2; }, 3000ms));
    EXPECT_EQ(context().callCount(audioMasterBeginEdit), context().callCount(audioMasterEndEdit));
    EXPECT_TRUE(
        xdotoolWhileIdling(host, "click 5", [&] { return std::abs(value() - 0.52f) < 1e-6f; }));
}

TEST_F(GestureX11Test, ADoubleClickOnTheTrackResets) {
    open(0.2f);
    EXPECT_TRUE(xdotoolWhileIdling(
        host, at(place.slider.left + 7, place.slider.top + 8) + "click --repeat 2 --delay 60 1",
        [&] { return value() == place.slider.defaultValue; }));
    EXPECT_EQ(value(), place.slider.defaultValue);
}

TEST_F(GestureX11Test, ATypedValueAndKeysReachTheSlider) {
    open(0.5f);
    // A double-click on the display opens the field with its text selected; typing replaces it.
    xdotoolWhileIdling(host,
                       at(place.displayX, place.displayY) +
                           "click --repeat 2 --delay 60 1 sleep 0.3 type 0.25",
                       [] { return false; });
    EXPECT_TRUE(xdotoolWhileIdling(host, "key Return", [&] { return value() == 0.25f; }));
    EXPECT_EQ(value(), 0.25f);
    EXPECT_EQ(context().lastAutomatedValue.load(), 0.25f);

    // A click on the slider's track gave it the keyboard focus: Up nudges it, F1 is not ours.
    xdotoolWhileIdling(host, at(place.slider.left + 7, place.slider.top + 8) + "click 1",
                       [] { return false; });
    EXPECT_TRUE(xdotoolWhileIdling(host, "key Up", [&] { return value() == 0.26f; }));
    EXPECT_EQ(value(), 0.26f);
    const std::uint32_t before = context().callCount(audioMasterAutomate);
    xdotoolWhileIdling(host, "key F1 key Escape", [] { return false; });
    EXPECT_EQ(context().callCount(audioMasterAutomate), before);
    EXPECT_TRUE(xdotoolWhileIdling(host, "key End", [&] { return value() == 1.0f; }));
}

} // namespace
