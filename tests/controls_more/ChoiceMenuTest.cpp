// The choice menu: its entries (separators, insertion and removal keeping the current entry,
// the limits), the menu it shows (items, check marks, where it opens), choosing, choosing the
// current entry again, and a menu closed without a choice.
#include <string>

#include "framework/gui/controls/ChoiceMenu.h"
#include "platform/testing/MenuScript.h"
#include "tests/controls/ControlFixture.h"

using namespace controlstest;
namespace pt = platform::testing;

namespace {

class ChoiceMenuTest : public ControlsTest {
protected:
    // Both the menu script and the record of shown menus are cleared before every test, so a
    // choice scripted or a menu recorded by an earlier test cannot reach this one.
    void SetUp() override {
        ControlsTest::SetUp();
        pt::clearMenuScript();
        pt::clearShownMenus();
        // The host window sits at the screen's origin; move it so that screen and window
        // coordinates differ.
        SetWindowPos(hostWindow, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // A scripted choice or dismissal that a test never used is dropped here, before the base
    // teardown runs.
    void TearDown() override {
        pt::clearMenuScript();
        ControlsTest::TearDown();
    }
    // Every menu made here covers (20, 30) to (120, 50) of the window, has tag 3 and reports to
    // the fixture's listener. With the host at (100, 50), the menu's lower left corner is at
    // screen (120, 100), which the position checks rely on.
    ChoiceMenu* make(std::int32_t style = 0, Bitmap* openBackground = nullptr) {
        return attach(
            new ChoiceMenu(Rect(20, 30, 120, 50), &listener, 3, nullptr, openBackground, style));
    }
    // The input state carries (150, 90), which is window point (50, 40) on the screen once the
    // host sits at (100, 50). The release is scripted after the press, so later calls see a
    // released button.
    void leftClick(ChoiceMenu& menu) {
        pt::setInput(held(Point(150, 90)));
        menu.onMouseDown(*context, Point(50, 40));
        pt::setInput(released(Point(150, 90)));
    }
    // The buffer starts as "untouched", so a test can tell whether getCurrentEntry wrote into it.
    // With no current entry the text comes back unchanged.
    static std::string current(ChoiceMenu& menu) {
        char buffer[ChoiceMenu::entryCapacity] = "untouched";
        menu.getCurrentEntry(buffer);
        return buffer;
    }
    // Reads entries from index 0 upward until getEntry returns false, so the result is the whole
    // list in order, separators included.
    static std::vector<std::string> entries(ChoiceMenu& menu) {
        std::vector<std::string> result;
        char buffer[ChoiceMenu::entryCapacity];
        for (std::int32_t i = 0; menu.getEntry(i, buffer); ++i) {
            result.push_back(buffer);
        }
        return result;
    }
};

// Inserting "zero" at index 0 moves the current index from 0 to 1, so the same text, "one", stays
// current.
TEST_F(ChoiceMenuTest, InsertionAndRemovalKeepTheCurrentText) {
    ChoiceMenu* menu = make();
    EXPECT_EQ(menu->getCurrentEntry(nullptr), -1);
    EXPECT_EQ(current(*menu), "untouched") << "no current entry leaves the buffer alone";
    ASSERT_TRUE(menu->addEntry("one"));
    ASSERT_TRUE(menu->addEntry("two", -1));
    ASSERT_TRUE(menu->addEntry("three"));
    EXPECT_EQ(menu->getCurrentEntry(nullptr), 0) << "the first entry added becomes current";
    ASSERT_TRUE(menu->addEntry("zero", 0));
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{"zero", "one", "two", "three"}));
    EXPECT_EQ(menu->getCurrentEntry(nullptr), 1);
    EXPECT_EQ(current(*menu), "one");
    ASSERT_TRUE(menu->addEntry("end", 4)) << "an index equal to the count appends";
    // There are five entries now, so index 6 is above the count and is refused.
    EXPECT_FALSE(menu->addEntry("beyond", 6));
    EXPECT_EQ(menu->getEntryCount(), 5) << "an index above the count changes nothing";

    // One removal: which entry is current before, which index is removed, and which entry must be
    // current after.
    struct Case {
        std::int32_t currentBefore, removed;
        std::int32_t currentAfter;
    };
    // Of four entries: removing the current one makes the one before it current, and removing
    // entry 0 while it is current leaves none.
    const Case cases[] = {{0, 0, -1}, {1, 1, 0}, {2, 0, 1}, {1, 3, 1}, {3, 3, 2}};
    // Traced cases: {2, 0, 1} removes an entry before the current one, which shifts "c" from index
    // 2 to 1. {1, 3, 1} removes one after it and leaves the index alone. {3, 3, 2} removes the
    // current last entry, and entry 2 takes its place.
    for (const Case& c : cases) {
        // Each case starts from the same four entries, a to d.
        menu->removeAllEntries();
        for (const char* text : {"a", "b", "c", "d"}) {
            menu->addEntry(text);
        }
        ASSERT_TRUE(menu->setCurrentEntry(c.currentBefore));
        ASSERT_TRUE(menu->removeEntry(c.removed));
        EXPECT_EQ(menu->getEntryCount(), 3);
        EXPECT_EQ(menu->getCurrentEntry(nullptr), c.currentAfter)
            << "current " << c.currentBefore << ", removed " << c.removed;
    }
    // After the last case three entries remain, so both 3 and -1 are out of range.
    EXPECT_FALSE(menu->removeEntry(3));
    EXPECT_FALSE(menu->removeEntry(-1));
    // The current index goes from 2 to 1, then to 0. The third removal takes entry 0 while it is
    // current, which leaves none.
    menu->removeEntry(0);
    menu->removeEntry(0);
    menu->removeEntry(0);
    EXPECT_EQ(menu->getCurrentEntry(nullptr), -1);
}

TEST_F(ChoiceMenuTest, SeparatorsAreShownAsLinesAndNeverChosenAsCurrent) {
    ChoiceMenu* menu = make();
    // "-" is the separator text.
    menu->addEntry("-");
    EXPECT_EQ(menu->getCurrentEntry(nullptr), 0) << "even a separator, when it comes first";
    menu->removeAllEntries();
    menu->addEntry("left");
    menu->addEntry("-");
    menu->addEntry("right");
    // Index 1 is the separator and 3 is past the three entries. Each refusal leaves entry 0
    // current.
    EXPECT_FALSE(menu->setCurrentEntry(1));
    EXPECT_FALSE(menu->setCurrentEntry(3));
    EXPECT_FALSE(menu->setCurrentEntry(-1));
    EXPECT_EQ(menu->getCurrentEntry(nullptr), 0);

    pt::scriptMenuChoice(1); // the separator's place: nothing can be chosen there
    leftClick(*menu);
    const auto shown = pt::shownMenus();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].items.size(), 3u);
    EXPECT_FALSE(shown[0].items[0].separator);
    EXPECT_EQ(shown[0].items[0].text, "left");
    EXPECT_TRUE(shown[0].items[1].separator);
    EXPECT_EQ(shown[0].items[2].text, "right");
    // The third item carries command 2, the same index a scripted choice names.
    EXPECT_EQ(shown[0].items[2].command, 2u);
    // A choice at the separator's place changes nothing and reports nothing.
    EXPECT_EQ(menu->getCurrentEntry(nullptr), 0);
    EXPECT_TRUE(listener.values.empty());
}

TEST_F(ChoiceMenuTest, ChoosingMakesTheEntryCurrentAndTellsTheListener) {
    ChoiceMenu* menu = make();
    for (const char* text : {"sine", "square", "saw"}) {
        menu->addEntry(text);
    }
    pt::scriptMenuChoice(2);
    leftClick(*menu);
    EXPECT_EQ(current(*menu), "saw");
    EXPECT_EQ(listener.values.size(), 1u);
    // After a choice, no view is left being edited, the control holds no open menu and the
    // platform has no menu left alive.
    EXPECT_EQ(frame->getEditingView(), nullptr);
    EXPECT_EQ(menu->getOpenMenu(), nullptr);
    EXPECT_EQ(pt::liveMenuCount(), 0);
    EXPECT_EQ(menu->getDrawnValue(), menu->getValue()) << "redrawn";

    // The same entry, "saw", is chosen again while it is already current.
    pt::scriptMenuChoice(2);
    leftClick(*menu);
    EXPECT_EQ(listener.values.size(), 2u) << "choosing the current entry again still tells";

    const auto shown = pt::shownMenus();
    ASSERT_EQ(shown.size(), 2u);
    // The frame's window owns the menu, and no flags are passed. x is the host's 100 plus the
    // control's left edge of 20, and y is the host's 50 plus the control's bottom of 50.
    EXPECT_EQ(shown[0].owner, frame->getWindowHandle());
    EXPECT_EQ(shown[0].flags, 0u);
    EXPECT_EQ(shown[0].x, 100 + 20);
    EXPECT_EQ(shown[0].y, 50 + 50) << "below the control";
    // The second menu is checked, so the marks are absent even when a current entry exists.
    for (const auto& item : shown[1].items) {
        EXPECT_FALSE(item.checked) << "no marks without styleMarkCurrent";
    }
}

TEST_F(ChoiceMenuTest, MarkCurrentAndOpenAtTop) {
    // With both styles, the current entry gets a check mark and the menu's top is placed at the
    // control's top: 50 + 30.
    ChoiceMenu* menu = make(styleMarkCurrent | styleOpenAtTop);
    for (const char* text : {"a", "b", "c"}) {
        menu->addEntry(text);
    }
    menu->setCurrentEntry(1);
    // A dismissal still records the shown menu, so its items can be inspected.
    pt::scriptMenuDismissal();
    leftClick(*menu);
    const auto shown = pt::shownMenus();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].y, 50 + 30) << "its top at the control's top";
    std::vector<bool> checked;
    for (const auto& item : shown[0].items) {
        checked.push_back(item.checked);
    }
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
}

TEST_F(ChoiceMenuTest, ADismissedMenuTellsNoOneAndItsClickNeverReachesTheFrame) {
    ChoiceMenu* menu = make();
    menu->addEntry("a");
    menu->addEntry("b");
    // The dismissing click is at screen (300, 200), which is window (200, 150), outside the
    // control.
    pt::scriptMenuDismissalByClick(POINT{100 + 200, 50 + 150});
    leftClick(*menu);
    EXPECT_EQ(menu->getCurrentEntry(nullptr), 0);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(frame->getEditingView(), nullptr);
    // No left, right or middle button message may be waiting for the frame's window, so the click
    // that closed the menu is not handled again as a press on the frame.
    MSG waiting{};
    EXPECT_FALSE(PeekMessageA(&waiting, frame->getWindowHandle(), WM_LBUTTONDOWN, WM_MBUTTONUP,
                              PM_NOREMOVE));
    EXPECT_EQ(pt::liveMenuCount(), 0);
}

TEST_F(ChoiceMenuTest, OnlyALeftClickWithoutModifiersShowsTheMenu) {
    ChoiceMenu* menu = make();
    menu->addEntry("a");
    // A right press, then left presses that each hold one of the three modifiers.
    const InputState presses[] = {
        [] {
            InputState s;
            s.right = true;
            return s;
        }(),
        held(Point(50, 40), true, false, false),
        held(Point(50, 40), false, true, false),
        held(Point(50, 40), false, false, true),
    };
    for (const InputState& press : presses) {
        pt::setInput(press);
        menu->onMouseDown(*context, Point(50, 40));
    }
    EXPECT_TRUE(pt::shownMenus().empty());
    // A control that does not accept the mouse ignores even a plain left click.
    menu->setAcceptsMouse(false);
    leftClick(*menu);
    EXPECT_TRUE(pt::shownMenus().empty());
}

// Looks at the window's picture when its menu loop starts, while the menu is up.
struct Peek {
    // Installed as the frame window's procedure for one test. On WM_ENTERMENULOOP, sent as the
    // menu loop starts, it stores the pixel at (25, 35), inside the control, into *seen. Every
    // message is then passed on to the previous procedure, so the window keeps working.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERMENULOOP) {
            *seen = pt::windowPicture(window).at(25, 35);
        }
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    // Static, because a window procedure gets no object. It holds the procedure that
    // SetWindowLongPtrA returned, so it can be called and later put back.
    static inline WNDPROC previous = nullptr;
    static inline std::uint32_t* seen = nullptr;
};

TEST_F(ChoiceMenuTest, TheOpenBackgroundIsShownWhileOpenAndReplacedAfterwards) {
    // The open background is one flat colour, so a single pixel shows whether it is on screen.
    Bitmap* open = makeBitmap(7401, 100, 20, [](int, int) { return 0x2050A0u; });
    ChoiceMenu* menu = make(0, open);
    menu->addEntry("item");
    // The closed look is drawn first, so the pixel read during the menu shows what the click
    // itself drew.
    menu->draw(*context);
    std::uint32_t duringMenu = 0;
    // seen must point somewhere before the procedure is installed, because the procedure writes
    // through it.
    Peek::seen = &duringMenu;
    Peek::previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        frame->getWindowHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Peek::procedure)));
    pt::scriptMenuDismissal();
    leftClick(*menu);
    // The previous procedure is restored right after the click, so no later message reaches Peek
    // while seen points at a local that is about to go away.
    SetWindowLongPtrA(frame->getWindowHandle(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(Peek::previous));
    EXPECT_EQ(duringMenu, 0x2050A0u);
    EXPECT_EQ(picture().at(25, 35), 0x000000u) << "redrawn in its own look after a dismissal";
    open->release();
}

TEST_F(ChoiceMenuTest, WithoutACurrentEntryAnEmptyTextIsDrawn) {
    ChoiceMenu* empty = make();
    // A second menu of the same size at (20, 60) to (120, 80), with tag 0, holding a single entry
    // whose text is empty.
    ChoiceMenu* blank =
        attach(new ChoiceMenu(Rect(20, 60, 120, 80), &listener, 0, nullptr, nullptr, 0));
    blank->addEntry("");
    empty->draw(*context);
    blank->draw(*context);
    const Image shown = picture();
    // The two rectangles are compared pixel by pixel, so a menu with no current entry must look
    // exactly like one whose current entry is empty.
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x <= 100; ++x) {
            ASSERT_EQ(shown.at(20 + x, 30 + y), shown.at(20 + x, 60 + y)) << x << "," << y;
        }
    }
}

TEST_F(ChoiceMenuTest, EntriesAreLimitedInNumberAndLength) {
    ChoiceMenu* menu = make();
    // maximumEntries is shown below to be 128.
    for (int i = 0; i < ChoiceMenu::maximumEntries; ++i) {
        ASSERT_TRUE(menu->addEntry(std::to_string(i).c_str()));
    }
    EXPECT_FALSE(menu->addEntry("one too many"));
    // A full menu also refuses an insertion at the front.
    EXPECT_FALSE(menu->addEntry("one too many", 0));
    EXPECT_EQ(menu->getEntryCount(), 128);
    menu->removeAllEntries();
    EXPECT_EQ(menu->getEntryCount(), 0);
    EXPECT_EQ(menu->getCurrentEntry(nullptr), -1);
    // A 400-character text is kept as its first 255 characters, and a null text becomes an empty
    // entry.
    menu->addEntry(std::string(400, 'w').c_str());
    menu->addEntry(nullptr);
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{std::string(255, 'w'), ""}));
}

} // namespace
