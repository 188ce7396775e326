// The control base's value model and redraw rule.
#include <gtest/gtest.h>

#include "framework/gui/controls/Control.h"
#include "framework/gui/controls/ControlListener.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui;

using namespace guitest;

namespace {

// Keeps every control handed to valueChanged, in call order, so a test can see whether the
// listener was called, how often and for which control.
class RecordingListener : public ControlListener {
public:
    void valueChanged(DrawContext&, Control* control) override { changed.push_back(control); }
    std::vector<Control*> changed;
};

// Each test gets a fresh listener, a CountingControl of size (1, 2, 3, 4) that reports to that
// listener with tag 7, and a context with no frame, device context or window, so drawIfChanged can
// be driven without any real surface.
class ControlTest : public GuiTest {
protected:
    RecordingListener listener;
    // Declared after listener on purpose: members are built in declaration order, so the listener
    // exists before the control is given its address.
    CountingControl control{Rect(1, 2, 3, 4), &listener, 7};
    DrawContext context{nullptr, nullptr, nullptr};
};

TEST_F(ControlTest, ANewControlStartsWithItsDocumentedValues) {
    EXPECT_EQ(control.getValue(), 0.0f);
    // A drawn value of -1, away from the starting value 0, is what makes the very first
    // drawIfChanged draw in the next test.
    EXPECT_EQ(control.getDrawnValue(), -1.0f);
    EXPECT_EQ(control.getDefaultValue(), 0.5f);
    EXPECT_EQ(control.getMin(), 0.0f);
    EXPECT_EQ(control.getMax(), 1.0f);
    EXPECT_TRUE(control.acceptsMouse());
    EXPECT_EQ(control.getTag(), 7);
    EXPECT_EQ(control.getListener(), &listener);
    EXPECT_EQ(control.getSize(), Rect(1, 2, 3, 4));
    EXPECT_EQ(control.getFrame(), nullptr);
}

TEST_F(ControlTest, DrawIfChangedDrawsOnlyWhenTheValueDiffersFromTheDrawnOne) {
    enum class Step { drawIfChanged, setValue, setDrawnValue };
    struct Case {
        Step step;
        float argument;
        int expectedDraws;
        float expectedDrawn;
    };
    // The rows run in order against one control, so each row's expected draw count and drawn value
    // include the effect of every earlier row; for example, drawn 2.1 against value 2.0 counts as
    // a change, giving the third draw and recording 2.0.
    const Case steps[] = {
        {Step::drawIfChanged, 0, 1, 0.0f}, // a new control draws once
        {Step::drawIfChanged, 0, 1, 0.0f}, // and then not again
        {Step::setValue, 2.0f, 1, 0.0f},   // setters never draw
        {Step::drawIfChanged, 0, 2, 2.0f}, // no clamping: 2 is drawn and recorded
        {Step::setDrawnValue, 2.0f, 2, 2.0f},
        {Step::drawIfChanged, 0, 2, 2.0f}, // drawn value = value: suppressed
        {Step::setDrawnValue, 2.1f, 2, 2.1f},
        {Step::drawIfChanged, 0, 3, 2.0f}, // any other drawn value forces a redraw
        {Step::setValue, -0.5f, 3, 2.0f},
        {Step::drawIfChanged, 0, 4, -0.5f},
    };
    for (const Case& c : steps) {
        switch (c.step) {
        case Step::drawIfChanged:
            control.drawIfChanged(context);
            break;
        case Step::setValue:
            control.setValue(c.argument);
            break;
        case Step::setDrawnValue:
            control.setDrawnValue(c.argument);
            break;
        }
        EXPECT_EQ(control.draws, c.expectedDraws);
        // Exact float equality holds here because the drawn value is only ever copied from the
        // value or from the setter's argument, never computed.
        EXPECT_EQ(control.getDrawnValue(), c.expectedDrawn);
    }
    EXPECT_EQ(control.getValue(), -0.5f);
}

TEST_F(ControlTest, TheSettersOnlyStore) {
    control.setMin(-3.0f);
    control.setMax(9.0f);
    control.setDefaultValue(0.75f);
    control.setAcceptsMouse(false);
    control.setValue(12.0f);
    EXPECT_EQ(control.getMin(), -3.0f);
    EXPECT_EQ(control.getMax(), 9.0f);
    EXPECT_EQ(control.getDefaultValue(), 0.75f);
    EXPECT_FALSE(control.acceptsMouse());
    EXPECT_EQ(control.getValue(), 12.0f);
    // A draw count of 0 after five setters shows that none of them draws.
    EXPECT_EQ(control.draws, 0);
    // None of the setters notifies the listener either; only the control's own code would call
    // valueChanged.
    EXPECT_TRUE(listener.changed.empty());
    // The base control reacts to no press.
    control.onMouseDown(context, Point(2, 3));
    EXPECT_TRUE(listener.changed.empty());
}

} // namespace
