// The text field and its edit box: which presses open it, Enter, the loss of the focus and a
// click elsewhere closing it, the listener told only of real changes, the text converter, the
// limits on the text, and a close that the box's own destruction cannot enter twice.
#include <cstring>
#include <string>

#include "framework/gui/FontTable.h"
#include "framework/gui/controls/TextField.h"
#include "platform/testing/Keystrokes.h"
#include "tests/controls/ControlFixture.h"

using namespace controlstest;
namespace pt = platform::testing;

namespace {

// Fixture with one field at (20, 30)-(120, 50) with tag 7 and text hello; pressAt goes through the
// frame's window like real input, while text and boxText read the stored text and the open box's
// text separately, so tests can tell what has been committed.
class TextFieldTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        field = attach(new TextField(Rect(20, 30, 120, 50), &listener, 7, "hello", nullptr, 0));
    }
    // A press on the control through the frame, as the window procedure delivers it.
    void pressAt(const Point& where, bool shift = false, bool control = false, bool alt = false,
                 pt::Button button = pt::Button::left) {
        // Modifiers go only with the press; the release that follows completes the click at the
        // same point.
        pt::pressMouse(frame->getWindowHandle(), where.h, where.v, button, shift, control, alt);
        pt::releaseMouse(frame->getWindowHandle(), where.h, where.v, button);
    }
    std::string text() {
        // Sized to the field's own capacity for getText to write into.
        char buffer[TextField::textCapacity];
        field->getText(buffer);
        return buffer;
    }
    std::string boxText() {
        // Zeroed so the result is empty if the box is closed and nothing is written.
        char buffer[1024] = {};
        GetWindowTextA(field->getEditWindow(), buffer, sizeof(buffer));
        return buffer;
    }
    TextField* field = nullptr;
};

// A right press, a middle press, or a left press with any modifier must neither create the box nor
// make the field the frame's editing view; the plain left press afterwards does both.
TEST_F(TextFieldTest, OnlyALeftClickWithoutModifiersOpensTheBox) {
    struct Case {
        const char* what;
        pt::Button button;
        bool shift, control, alt;
    };
    const Case cases[] = {
        {"right", pt::Button::right, false, false, false},
        {"middle", pt::Button::middle, false, false, false},
        {"left with shift", pt::Button::left, true, false, false},
        {"left with control", pt::Button::left, false, true, false},
        {"left with alt", pt::Button::left, false, false, true},
    };
    for (const Case& c : cases) {
        pressAt(Point(50, 40), c.shift, c.control, c.alt, c.button);
        EXPECT_EQ(field->getEditWindow(), nullptr) << c.what;
        EXPECT_EQ(frame->getEditingView(), nullptr) << c.what;
    }
    pressAt(Point(50, 40));
    ASSERT_NE(field->getEditWindow(), nullptr);
    EXPECT_EQ(frame->getEditingView(), field);
}

// Bounds are inclusive here, so Rect(20, 30, 120, 50) gives a box of 101 by 21 pixels at (20, 30),
// a child of the frame's window that holds the field's text and the keyboard focus.
TEST_F(TextFieldTest, TheBoxLiesOverTheControlWithItsTextFontAndFocus) {
    pressAt(Point(50, 40));
    HWND box = field->getEditWindow();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetParent(box), frame->getWindowHandle());
    RECT placed{};
    GetWindowRect(box, &placed);
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right - placed.left, 101);
    EXPECT_EQ(placed.bottom - placed.top, 21);
    EXPECT_EQ(GetWindowLongPtrA(box, GWL_STYLE), LONG_PTR(0x50000081));
    EXPECT_EQ(boxText(), "hello");
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(SendMessageA(box, EM_GETMARGINS, 0, 0), 0) << "both inner margins are 0";

    // The box's font matches the field's normal font: a negative lfHeight asks for that character
    // height, and weight 400 is the normal weight.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA described{};
    ASSERT_EQ(GetObjectA(font, sizeof described, &described), int(sizeof described));
    EXPECT_EQ(described.lfHeight, -lookupFont(fontNormal, 0).size);
    EXPECT_EQ(described.lfWeight, 400);
    EXPECT_EQ(described.lfPitchAndFamily, 0x22);
    EXPECT_STREQ(described.lfFaceName, "Arial");
}

TEST_F(TextFieldTest, EnterKeepsTheTypedTextClosesTheBoxTellsOnceAndRedraws) {
    pressAt(Point(50, 40));
    // Counted with the box open so that the drop after Enter can be measured.
    const int objectsWhileOpen = pt::liveObjectCount();
    pt::typeText("\x01"); // select everything, so typing replaces it
    pt::typeText("world");
    EXPECT_EQ(boxText(), "world");
    EXPECT_EQ(text(), "hello") << "nothing is taken before the box closes";
    ASSERT_TRUE(pt::pressKey(VK_RETURN));

    EXPECT_EQ(field->getEditWindow(), nullptr);
    EXPECT_EQ(frame->getEditingView(), nullptr);
    EXPECT_EQ(text(), "world");
    EXPECT_EQ(listener.values.size(), 1u);
    EXPECT_LT(pt::liveObjectCount(), objectsWhileOpen) << "the box's font is deleted";
    EXPECT_EQ(field->getDrawnValue(), field->getValue()) << "redrawn as it closed";
    EXPECT_EQ(field->getValue(), 0.0f) << "editing leaves the value alone";
}

// Only a real change is reported: closing with the text still hello leaves the listener silent.
TEST_F(TextFieldTest, EnterWithoutTypingTellsNoOne) {
    pressAt(Point(50, 40));
    pt::pressKey(VK_RETURN);
    EXPECT_EQ(field->getEditWindow(), nullptr);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(text(), "hello");
}

// End moves the caret past hello so the typing appends; a press elsewhere in the frame then
// commits just as Enter does.
TEST_F(TextFieldTest, AClickElsewhereInTheFrameKeepsTheTextAsEnterDoes) {
    pressAt(Point(50, 40));
    pt::pressKey(VK_END);
    pt::typeText(" there");
    pressAt(Point(200, 150));
    EXPECT_EQ(field->getEditWindow(), nullptr);
    EXPECT_EQ(frame->getEditingView(), nullptr);
    EXPECT_EQ(text(), "hello there");
    EXPECT_EQ(listener.values.size(), 1u);
}

// Giving the focus to a sibling window of the host closes the box and commits the text, with one
// report.
TEST_F(TextFieldTest, LosingTheFocusClosesTheBox) {
    pressAt(Point(50, 40));
    pt::typeText("x");
    HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hostWindow,
                                 nullptr, nullptr, nullptr);
    SetFocus(other);
    EXPECT_EQ(field->getEditWindow(), nullptr);
    EXPECT_EQ(frame->getEditingView(), nullptr);
    EXPECT_EQ(text(), "xhello") << "the caret starts at the front";
    EXPECT_EQ(listener.values.size(), 1u);
    DestroyWindow(other);
}

// The listener calls endEditing again from inside its report, and destroying the focused box
// brings a focus loss that could close it a second time. One report, one fewer window, no focus
// left, and object and context counts back to their values from before the box opened show that
// each step ran once.
TEST_F(TextFieldTest, ClosingIsNotEnteredAgainByTheFocusLossOfTheBoxsDestruction) {
    // A listener that closes the field again from inside the report, and counts the reports.
    const int objects = pt::liveObjectCount(), contexts = pt::liveContextCount();
    pressAt(Point(50, 40));
    pt::typeText("a");
    int reports = 0;
    listener.onChange = [&](Control*) {
        ++reports;
        field->endEditing();
    };
    const std::size_t windowsBefore = pt::allWindows().size();
    field->endEditing(); // destroying the focused box sends it WM_KILLFOCUS
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(pt::allWindows().size(), windowsBefore - 1);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(text(), "ahello");
    EXPECT_EQ(pt::liveObjectCount(), objects) << "the font deleted once, nothing left";
    EXPECT_EQ(pt::liveContextCount(), contexts);
}

// A click on the open box is handled by the box and leaves it open; a press that the frame routes
// to the field keeps the same box and editing view rather than opening another.
TEST_F(TextFieldTest, ClicksOnTheOpenBoxGoToTheBoxAndAPressOnTheFieldOpensNothingNew) {
    pressAt(Point(50, 40));
    HWND box = field->getEditWindow();
    pt::pressMouse(box, 5, 5);
    pt::releaseMouse(box, 5, 5);
    EXPECT_EQ(field->getEditWindow(), box);
    // The frame gives a press inside the editing view to the field, which is already open.
    field->onMouseDown(*context, Point(50, 40));
    EXPECT_EQ(field->getEditWindow(), box);
    EXPECT_EQ(frame->getEditingView(), field);
}

// Converter used by the test: writes the text between brackets into shown, limited to 256 bytes
// including the terminator.
void bracket(const char* text, char* shown) {
    std::snprintf(shown, 256, "[%s]", text);
}

// The converter affects only drawing: the pixels change while the stored text stays hello, and the
// converted picture equals that of an unconverted field holding [hello].
TEST_F(TextFieldTest, TheConverterChangesWhatIsShownNotWhatIsStored) {
    Image plain, converted;
    field->draw(*context);
    plain = picture();
    field->setTextConverter(&bracket);
    field->draw(*context);
    converted = picture();
    EXPECT_NE(plain.pixels, converted.pixels);
    EXPECT_EQ(text(), "hello");

    // The same picture as a field whose text really has the brackets.
    field->setTextConverter(nullptr);
    field->setText("[hello]");
    field->draw(*context);
    EXPECT_EQ(picture().pixels, converted.pixels);
}

// setText makes the drawn value differ from the value so that the next drawIfChanged redraws:
// value 0 gets drawn value 1, and value 0.5 gets 0. A null text leaves both the text and the drawn
// value as drawIfChanged left them.
TEST_F(TextFieldTest, SetTextMarksForRedrawingAndANullTextChangesNothing) {
    field->drawIfChanged(*context);
    field->setText(nullptr);
    EXPECT_EQ(field->getDrawnValue(), field->getValue());
    EXPECT_EQ(text(), "hello");
    field->setText("bye");
    EXPECT_EQ(field->getDrawnValue(), 1.0f) << "value 0, so drawn value 1";
    field->setValue(0.5f);
    field->setText("again");
    EXPECT_EQ(field->getDrawnValue(), 0.0f);
}

// The constructor and setText both cut 300 characters down to 255; the open box accepts all 300,
// but committing with Enter keeps 254.
TEST_F(TextFieldTest, TextsKeepAtMost255CharactersAndTheBoxGives254Back) {
    const std::string long300(300, 'q');
    TextField made(Rect(0, 0, 10, 10), &listener, 0, long300.c_str(), nullptr, 0);
    char buffer[TextField::textCapacity];
    made.getText(buffer);
    EXPECT_EQ(std::strlen(buffer), 255u);
    field->setText(long300.c_str());
    EXPECT_EQ(text(), std::string(255, 'q'));

    field->setText("");
    pressAt(Point(50, 40));
    pt::typeText(std::string(300, 'z'));
    EXPECT_EQ(boxText().size(), 300u) << "the box itself takes them all";
    pt::pressKey(VK_RETURN);
    EXPECT_EQ(text(), std::string(254, 'z'));
}

// Deleting the frame closes the open box and commits the typed k, with one report.
TEST_F(TextFieldTest, TheFrameClosesAnOpenBoxWhenItGoes) {
    pressAt(Point(50, 40));
    pt::typeText("k");
    HWND box = field->getEditWindow();
    // The context and the device context are released before the frame they belong to is deleted.
    context.reset();
    ReleaseDC(frame->getWindowHandle(), deviceContext);
    delete frame;
    frame = nullptr;
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(listener.values.size(), 1u) << "the typed text was taken";
    // Stand-ins so that the fixture's teardown has something to release.
    frame = new Frame(Rect(0, 0, 10, 10), hostWindow, nullptr);
    deviceContext = GetDC(frame->getWindowHandle());
}

// Detaching the field and clearing the editing view come first, so the frame no longer refers to
// the field; deleting it with the box open destroys the box, and with nothing typed, nothing is
// reported.
TEST_F(TextFieldTest, AFieldDestroyedWithItsBoxOpenLeavesNoBoxBehind) {
    pressAt(Point(50, 40));
    HWND box = field->getEditWindow();
    frame->detachView(field);
    frame->setEditingView(nullptr);
    delete field;
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(listener.values.empty());
}

} // namespace
