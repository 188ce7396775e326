// Switches and buttons: the image each value shows, the bands of the multi-position switches,
// the buttons' tracking inside and outside, the rocker's halves, and the Alt reset.
#include "framework/gui/controls/FilmstripButton.h"
#include "framework/gui/controls/HorizontalSwitch.h"
#include "framework/gui/controls/MomentaryButton.h"
#include "framework/gui/controls/RockerSwitch.h"
#include "framework/gui/controls/ToggleButton.h"
#include "framework/gui/controls/VerticalSwitch.h"
#include "tests/controls/ControlFixture.h"

using namespace controlstest;

namespace {

// Fixture whose controls all draw from one strip bitmap, 120 pixels high as the toggle's
// half-height row of 60 shows; the listener records each reported value in listener.values.
class SwitchesAndButtonsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Made before any control is attached, since every constructor below is handed this one
        // pointer.
        strip = makeCoordinateBitmap(7201, 40, 120);
        // Redraw on every report, as the editors do, so that "changed" means changed.
        listener.redraws = true;
    }
    void TearDown() override {
        // Released here because SetUp made it; the controls were only handed the pointer.
        strip->release();
        ControlsTest::TearDown();
    }
    Bitmap* strip = nullptr;
};

// Position is the offset from the control's top divided by 10 (image height 40 over 4 positions),
// clamped to 0..3 and reported as position / 3: dy 19 gives 1, so 1/3; dy 30 gives 3, so 1.0; dy
// -5 clamps to 0 and dy 75 to 3, although the control itself is 80 pixels tall.
TEST_F(SwitchesAndButtonsTest, VerticalSwitchBandsComeFromTheImageHeight) {
    // Four positions over an image height of 40: bands of 10 pixels from the control's top,
    // whatever the control's own height.
    auto* sw =
        attach(new VerticalSwitch(Rect(10, 20, 50, 100), &listener, 0, 40, 4, strip, Point(0, 0)));
    const struct {
        int dy;
        float expected;
    } cases[] = {{-5, 0.0f},        {0, 0.0f},         {9, 0.0f},
                 {10, 1.0f / 3.0f}, {19, 1.0f / 3.0f}, {20, 2.0f / 3.0f},
                 {29, 2.0f / 3.0f}, {30, 1.0f},        {75, 1.0f}};
    // Each case is a single-point drag, so the press alone sets the value.
    for (const auto& c : cases) {
        drag(*sw, {Point(20, 20 + c.dy)});
        EXPECT_FLOAT_EQ(sw->getValue(), c.expected) << "dy " << c.dy;
    }
}

// A band here is closed on its right: x offset 10 from the left edge of 10 is still position 0 and
// 11 is position 1, so, as the cases show, the position is (dx - 1) / 10 for dx above 0, clamped
// to 0..3; dx 30 gives 2, so 2/3.
TEST_F(SwitchesAndButtonsTest, HorizontalSwitchBandsIncludeTheirRightEdge) {
    auto* sw =
        attach(new HorizontalSwitch(Rect(10, 20, 90, 50), &listener, 0, 30, 4, strip, Point(0, 0)));
    const struct {
        int dx;
        float expected;
    } cases[] = {{-3, 0.0f},        {0, 0.0f},         {10, 0.0f},
                 {11, 1.0f / 3.0f}, {20, 1.0f / 3.0f}, {21, 2.0f / 3.0f},
                 {30, 2.0f / 3.0f}, {31, 1.0f},        {70, 1.0f}};
    for (const auto& c : cases) {
        drag(*sw, {Point(10 + c.dx, 30)});
        EXPECT_FLOAT_EQ(sw->getValue(), c.expected) << "dx " << c.dx;
    }
}

// Tracking lasts while the button is held: y 21 (dy 1) is position 0, y 45 and 46 (dy 25, 26) are
// both position 2, and y 0 lies above the top and clamps to 0. The press reports its value even
// though it equals the starting 0, while the move from 45 to 46 stays in one band and adds no
// report.
TEST_F(SwitchesAndButtonsTest, SwitchFollowsTheCursorUntilReleased) {
    auto* sw =
        attach(new VerticalSwitch(Rect(10, 20, 50, 60), &listener, 0, 40, 4, strip, Point(0, 0)));
    drag(*sw, {Point(20, 21), Point(20, 45), Point(20, 46), Point(20, 0)});
    EXPECT_EQ(listener.values, (std::vector<float>{0.0f, 2.0f / 3.0f, 0.0f}));
}

// Both switches take their frames down the strip, column 0 and row position * 10, with the
// position being value * 2 truncated and clamped: 0.49 gives 0.98, so 0; 0.99 gives 1.98, so 1; 7
// and -1 clamp to 2 and 0.
TEST_F(SwitchesAndButtonsTest, SwitchShowsTheImageOfItsPosition) {
    // Three positions of 10 pixels; the offset is not used for the source.
    auto* sw =
        attach(new VerticalSwitch(Rect(10, 20, 30, 30), &listener, 0, 10, 3, strip, Point(3, 4)));
    auto* horizontal =
        attach(new HorizontalSwitch(Rect(40, 20, 60, 30), &listener, 0, 10, 3, strip, Point(3, 4)));
    const struct {
        float value;
        int position;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {0.99f, 1}, {1.0f, 2}, {7.0f, 2}, {-1.0f, 0}};
    for (const auto& c : cases) {
        sw->setValue(c.value);
        sw->draw(*context);
        horizontal->setValue(c.value);
        horizontal->draw(*context);
        // shownAt gives the strip point drawn at a pixel, here each control's top-left corner.
        EXPECT_EQ(shownAt(10, 20), Point(0, c.position * 10)) << "value " << c.value;
        EXPECT_EQ(shownAt(40, 20), Point(0, c.position * 10)) << "value " << c.value;
    }
}

// With one position the frame is row 0 for any value, yet a press stores 1.0 rather than 0, so the
// stored value and the frame need not agree.
TEST_F(SwitchesAndButtonsTest, SwitchOfOnePositionAlwaysShowsItAndEveryPressSetsOne) {
    auto* sw =
        attach(new VerticalSwitch(Rect(10, 20, 30, 30), &listener, 0, 10, 1, strip, Point(0, 0)));
    sw->setValue(0.7f);
    sw->draw(*context);
    EXPECT_EQ(shownAt(10, 20), Point(0, 0));
    drag(*sw, {Point(10, 20)});
    EXPECT_EQ(sw->getValue(), 1.0f);
}

// Alt on the press returns a switch to its default of 0 in one step: value and drawn value start
// at 2/3 so the reset is a real change, the listener hears 0 once, and zero cursor polls show that
// no tracking loop ran.
TEST_F(SwitchesAndButtonsTest, AltClickResetsASwitchToItsDefaultWithoutTracking) {
    VerticalSwitch* vertical =
        attach(new VerticalSwitch(Rect(10, 20, 50, 60), &listener, 0, 40, 4, strip, Point(0, 0)));
    HorizontalSwitch* horizontal = attach(
        new HorizontalSwitch(Rect(60, 20, 100, 60), &listener, 0, 40, 4, strip, Point(0, 0)));
    for (Control* sw : {static_cast<Control*>(vertical), static_cast<Control*>(horizontal)}) {
        listener.values.clear();
        EXPECT_EQ(sw->getDefaultValue(), 0.0f);
        sw->setValue(2.0f / 3.0f);
        sw->setDrawnValue(2.0f / 3.0f);
        // Cleared for each control, then set to a held button whose last flag is on, which the
        // press reads in place of a real mouse.
        platform::testing::resetInput();
        platform::testing::setSleepFree(true);
        platform::testing::setInput(held(Point(sw->getSize().left + 35, 55), false, false, true));
        sw->onMouseDown(*context, Point(sw->getSize().left + 35, 55));
        EXPECT_EQ(sw->getValue(), 0.0f);
        EXPECT_EQ(listener.values, std::vector<float>{0.0f});
        EXPECT_EQ(platform::testing::cursorPolls(), 0u);
    }
}

// Drawing and flipping read the value differently: 0.5 is drawn with the on image because it is
// not zero, yet the click treats it as off and sets 1.0.
TEST_F(SwitchesAndButtonsTest, ToggleButtonFlipsAtOnceAndShowsOnForAnyValueButZero) {
    auto* button = attach(new ToggleButton(Rect(10, 10, 30, 30), &listener, 0, strip));
    button->setValue(0.5f);
    button->draw(*context);
    EXPECT_EQ(shownAt(10, 10), Point(0, 60)) << "half the bitmap's height down";

    click(*button, Point(15, 15));
    EXPECT_EQ(button->getValue(), 1.0f) << "0.5 has the integer part 0, so it counts as off";
    EXPECT_EQ(shownAt(10, 10), Point(0, 60)) << "drawn at once";
    click(*button, Point(15, 15));
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(shownAt(10, 10), Point(0, 0));
    // Only the two clicks report; setValue before them is silent.
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
}

// A null bitmap skips drawing, so the picture stays pixel for pixel as before while the value
// still flips and is reported once.
TEST_F(SwitchesAndButtonsTest, ToggleButtonWithoutABitmapStillToggles) {
    auto* button = attach(new ToggleButton(Rect(10, 10, 30, 30), &listener, 0, nullptr));
    const Image before = picture();
    click(*button, Point(15, 15));
    EXPECT_EQ(button->getValue(), 1.0f);
    EXPECT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(picture().pixels, before.pixels);
}

// The value follows whether the cursor is over the button, edges included: (30, 30) is the
// rectangle's corner and counts as inside, so the third path ends at 1.0. Each change is reported
// as it happens, and a release outside leaves 0.
TEST_F(SwitchesAndButtonsTest, FilmstripButtonFlipsOnlyWhenReleasedOverIt) {
    struct Case {
        std::vector<Point> path;
        float atRelease;
        std::vector<float> heard;
    };
    const Point inside(20, 20), outside(60, 20), onEdge(30, 30);
    const Case cases[] = {
        {{inside}, 1.0f, {1.0f}},
        {{inside, outside}, 0.0f, {1.0f, 0.0f}},
        {{inside, outside, onEdge}, 1.0f, {1.0f, 0.0f, 1.0f}},
        {{outside, outside}, 0.0f, {0.0f}}, // the first pass reports the unchanged value once
    };
    // A fresh button per case, so each path starts from value 0 and an empty record.
    for (const Case& c : cases) {
        auto* button =
            attach(new FilmstripButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)));
        listener.values.clear();
        drag(*button, c.path);
        EXPECT_EQ(button->getValue(), c.atRelease);
        EXPECT_EQ(listener.values, c.heard);
        // Detached before deletion so the frame keeps no pointer to the deleted button.
        frame->detachView(button);
        delete button;
    }
}

// A click has no held phase, so the flip happens on the press: starting from 1 it lands on 0 with
// one report. The drawn value is set too so that only the click counts as a change.
TEST_F(SwitchesAndButtonsTest, FilmstripButtonPressedWithNothingHeldFlipsAtOnce) {
    auto* button =
        attach(new FilmstripButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)));
    button->setValue(1.0f);
    button->setDrawnValue(1.0f);
    click(*button, Point(15, 15));
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(listener.values, std::vector<float>{0.0f});
}

// Drawing clamps the stored value to 0..1 (4 becomes 1, -2 becomes 0) and shows row 20 for any
// value above 0, 0.3 included; the offset of (5, 5) does not move the source, unlike the momentary
// button's.
TEST_F(SwitchesAndButtonsTest, FilmstripButtonDrawLimitsTheValue) {
    auto* button =
        attach(new FilmstripButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(5, 5)));
    const struct {
        float value, stored;
        int row;
    } cases[] = {{0.0f, 0.0f, 0}, {0.3f, 0.3f, 20}, {4.0f, 1.0f, 20}, {-2.0f, 0.0f, 0}};
    for (const auto& c : cases) {
        button->setValue(c.value);
        button->draw(*context);
        EXPECT_EQ(button->getValue(), c.stored);
        EXPECT_EQ(shownAt(10, 10), Point(0, c.row)) << "value " << c.value;
    }
}

// Whatever the path, the button ends at 0: a press inside reports 1, moving out reports 0, and the
// release reports 0 again; a press outside reports its 0 and then the release's 0.
TEST_F(SwitchesAndButtonsTest, MomentaryButtonIsOnWhileHeldAndAlwaysEndsOff) {
    struct Case {
        std::vector<Point> path;
        std::vector<float> heard;
    };
    const Case cases[] = {
        {{Point(20, 20), Point(21, 21)}, {1.0f, 0.0f}},
        {{Point(20, 20), Point(60, 60)}, {1.0f, 0.0f, 0.0f}},
        {{Point(60, 60)}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        auto* button =
            attach(new MomentaryButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)));
        listener.values.clear();
        drag(*button, c.path);
        EXPECT_EQ(button->getValue(), 0.0f);
        EXPECT_EQ(listener.values, c.heard);
        frame->detachView(button);
        delete button;
    }
    // A plain click still gives both reports, on and then off.
    auto* button =
        attach(new MomentaryButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)));
    listener.values.clear();
    click(*button, Point(15, 15));
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
}

// Here the source is shifted by the offset: value 0 shows (2, 3), and value 9, clamped to 1, shows
// (2, 3 + 20).
TEST_F(SwitchesAndButtonsTest, MomentaryButtonTakesItsImagesRelativeToTheOffset) {
    auto* button =
        attach(new MomentaryButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(2, 3)));
    button->setValue(0.0f);
    button->draw(*context);
    EXPECT_EQ(shownAt(10, 10), Point(2, 3));
    button->setValue(9.0f);
    button->draw(*context);
    EXPECT_EQ(shownAt(10, 10), Point(2, 23));
    EXPECT_EQ(button->getValue(), 1.0f);
}

// The left half reports -1, the right half 1, and the release always springs back to 0. A drag
// across hears -1, then 1 at x 45, then 0 once past the right edge at 80, then the release's 0.
TEST_F(SwitchesAndButtonsTest, RockerSwitchRegionsAndTheSpringBack) {
    // 41 pixels wide: the left half is columns 10..30, the right half 30..51, and the dividing
    // column 30 belongs to the left.
    struct Case {
        std::vector<Point> path;
        std::vector<float> heard;
    };
    const Case cases[] = {
        {{Point(15, 20)}, {-1.0f, 0.0f}},
        {{Point(30, 20)}, {-1.0f, 0.0f}},
        {{Point(31, 20)}, {1.0f, 0.0f}},
        {{Point(51, 30)}, {1.0f, 0.0f}},
        {{Point(15, 20), Point(45, 20), Point(80, 20)}, {-1.0f, 1.0f, 0.0f, 0.0f}},
        {{Point(20, 31)}, {0.0f}}, // below the switch: the value at the press, unchanged
    };
    for (const Case& c : cases) {
        auto* rocker =
            attach(new RockerSwitch(Rect(10, 10, 51, 30), &listener, 0, 20, strip, Point(0, 0)));
        // Value and drawn value both 0, so every report is measured from a known rest.
        rocker->setValue(0.0f);
        rocker->setDrawnValue(0.0f);
        listener.values.clear();
        drag(*rocker, c.path);
        EXPECT_EQ(rocker->getValue(), 0.0f);
        EXPECT_EQ(listener.values, c.heard) << "press at " << c.path[0].h << "," << c.path[0].v;
        frame->detachView(rocker);
        delete rocker;
    }
}

// With no held phase the press reports its side, 1 for x 45 on the right half, and the release
// springs back to 0 at once.
TEST_F(SwitchesAndButtonsTest, RockerSwitchPressedWithNothingHeldReportsItsSideThenRest) {
    auto* rocker =
        attach(new RockerSwitch(Rect(10, 10, 51, 30), &listener, 0, 20, strip, Point(0, 0)));
    click(*rocker, Point(45, 15));
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
}

// The three images lie 20 rows apart below the offset's row 2 (-1 at 2, 0 at 22, 1 at 42), with
// column 1 taken from the offset; 0.5 falls on the -1 image.
TEST_F(SwitchesAndButtonsTest, RockerSwitchImages) {
    auto* rocker =
        attach(new RockerSwitch(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(1, 2)));
    const struct {
        float value;
        int row;
    } cases[] = {{-1.0f, 2}, {0.0f, 22}, {1.0f, 42}, {0.5f, 2}};
    for (const auto& c : cases) {
        rocker->setValue(c.value);
        rocker->draw(*context);
        EXPECT_EQ(shownAt(10, 10), Point(1, c.row)) << "value " << c.value;
    }
}

// With setAcceptsMouse(false), neither a drag nor a click changes any of the six controls, all
// left at 0, and the listener hears nothing.
TEST_F(SwitchesAndButtonsTest, ControlsThatDoNotAcceptTheMouseIgnorePresses) {
    Control* controls[] = {
        new ToggleButton(Rect(10, 10, 30, 30), &listener, 0, strip),
        new FilmstripButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)),
        new MomentaryButton(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)),
        new VerticalSwitch(Rect(10, 10, 30, 30), &listener, 0, 20, 2, strip, Point(0, 0)),
        new HorizontalSwitch(Rect(10, 10, 30, 30), &listener, 0, 20, 2, strip, Point(0, 0)),
        new RockerSwitch(Rect(10, 10, 30, 30), &listener, 0, 20, strip, Point(0, 0)),
    };
    for (Control* control : controls) {
        // Attached one by one over the same rectangle; each is switched off before any press
        // reaches it.
        attach(control);
        control->setAcceptsMouse(false);
        drag(*control, {Point(25, 25)});
        click(*control, Point(25, 25));
        EXPECT_EQ(control->getValue(), 0.0f);
    }
    EXPECT_TRUE(listener.values.empty());
}

} // namespace
