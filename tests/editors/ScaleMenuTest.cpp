// The size menu of a right click on the editor's background: it offers 100 % to 300 % and
// Auto, marks the current choice, and a choice resizes the editor at its next idle.
#include "tests/editors/EditorFixture.h"

#include <string>

#include "framework/gui/Scale.h"
#include "framework/gui/controls/PopupList.h"

using namespace editortest;

namespace {

class ScaleMenuTest : public EditorTest {
protected:
    // Presses at a point of the editor's logical coordinates (the window's are device pixels).
    void rightClick(int x, int y) {
        const double scale = editor()->getScale();
        platform::testing::pressMouse(frameWindow(), toDevice(x, scale), toDevice(y, scale),
                                      platform::testing::Button::right);
    }
    void leftClick(int x, int y) {
        const double scale = editor()->getScale();
        platform::testing::pressMouse(frameWindow(), toDevice(x, scale), toDevice(y, scale));
    }
    PopupList* menu() { return editor()->getScaleMenu(); }
    // The middle of an entry of the shown menu.
    Point entryCentre(std::int32_t entry) {
        const Rect& box = menu()->getBox();
        return {box.left + PopupList::entryWidth / 2,
                box.top + 1 + entry * PopupList::entryHeight + PopupList::entryHeight / 2};
    }
};

TEST_P(ScaleMenuTest, ARightClickOnTheBackgroundOffersTheSizesWithAutoMarked) {
    ASSERT_EQ(open(), 1);
    paint();
    rightClick(3, 3);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(menu()->isShown());
    EXPECT_EQ(editor()->getFrame()->getExclusiveView(), menu());
    // The box fits the frame even for a click in its corner.
    const Rect& box = menu()->getBox();
    const Rect& area = editor()->getFrame()->getSize();
    EXPECT_GE(box.left, area.left);
    EXPECT_LE(box.right, area.right);
    EXPECT_LE(box.bottom, area.bottom);
    EXPECT_EQ(menu()->entryAt(entryCentre(7)), 7); // Auto
}

TEST_P(ScaleMenuTest, OnAControlOrWithTheLeftButtonThereIsNoMenu) {
    ASSERT_EQ(open(), 1);
    paint();
    VerticalSlider* slider = slidersLeftToRight().front();
    rightClick(slider->getSize().left + 5, slider->getHandlePosition() + 5);
    EXPECT_TRUE(menu() == nullptr || !menu()->isShown());
    leftClick(3, 3);
    EXPECT_TRUE(menu() == nullptr || !menu()->isShown());
}

TEST_P(ScaleMenuTest, EachEntrySetsTheChoiceAndAPressElsewhereChangesNothing) {
    struct Case {
        std::int32_t entry;
        double chosen; // 0: Auto
        double scale;
    };
    const Case cases[] = {{4, 2.0, 2.0}, {1, 1.25, 1.25}, {6, 3.0, 3.0}, {2, 1.5, 1.5},
                          {5, 2.5, 2.5}, {3, 1.75, 1.75}, {0, 1.0, 1.0}, {7, 0.0, 1.0}};
    ASSERT_EQ(open(), 1);
    paint();
    std::int32_t logicalWidth = 0;
    std::int32_t logicalHeight = 0;
    ASSERT_TRUE(editor()->getSize(logicalWidth, logicalHeight));
    for (const Case& c : cases) {
        rightClick(3, 3);
        ASSERT_TRUE(menu() != nullptr && menu()->isShown()) << c.entry;
        const Point at = entryCentre(c.entry);
        leftClick(at.h, at.v);
        EXPECT_FALSE(menu()->isShown()) << c.entry;
        EXPECT_EQ(editor()->getFrame()->getExclusiveView(), nullptr) << c.entry;
        EXPECT_EQ(editor()->userChoice(), c.chosen) << c.entry;
        EXPECT_EQ(editor()->getScale(), c.scale) << c.entry;
        // Remembered for the user.
        const char* saved[] = {"scale=1\n", "scale=1.25\n", "scale=1.5\n", "scale=1.75\n",
                               "scale=2\n", "scale=2.5\n",  "scale=3\n",   "scale=auto\n"};
        EXPECT_EQ(config.readSettings(), saved[c.entry]) << c.entry;
        idle(); // reopens at the new size
        ASSERT_NE(editor()->getFrame(), nullptr) << c.entry;
        std::int32_t w = 0;
        std::int32_t h = 0;
        ASSERT_TRUE(editor()->getSize(w, h));
        EXPECT_EQ(w, toDevice(logicalWidth, c.scale)) << c.entry;
        EXPECT_EQ(h, toDevice(logicalHeight, c.scale)) << c.entry;
        paint();

        // Opened again, the menu marks the choice; a press outside its box closes it and
        // keeps the choice.
        rightClick(3, 3);
        ASSERT_TRUE(menu()->isShown());
        const Rect box = menu()->getBox();
        leftClick(box.right + 2 < logicalWidth ? box.right + 2 : box.left - 2, box.top + 2);
        EXPECT_FALSE(menu()->isShown()) << c.entry;
        EXPECT_EQ(editor()->userChoice(), c.chosen) << c.entry;
    }
    EXPECT_TRUE(automation().empty());
}

TEST_P(ScaleMenuTest, TheMenuIsDrawnAtTheEditorsScale) {
    // Its outline covers the device pixels of its logical outline, its inside is white, and
    // every entry has text in it. The pictures are left in the test's output folder.
    for (double scale : {1.0, 1.5, 2.0, 3.0}) {
        editor()->setUserChoice(scale);
        if (editor()->getFrame() == nullptr) {
            ASSERT_EQ(open(), 1);
        }
        idle();
        paint();
        rightClick(40, 40);
        ASSERT_TRUE(menu() != nullptr && menu()->isShown()) << scale;
        const platform::testing::Image picture = platform::testing::windowPicture(frameWindow());
        platform::testing::savePng(picture, std::string(EDITOR_TEST_OUTPUT_DIR) + "/menu-" +
                                                GetParam() + "-" +
                                                std::to_string(int(scale * 100)) + ".png");
        const Rect box = menu()->getBox();
        const auto at = [&](int x, int y) { return picture.at(x, y) & 0xFFFFFF; };
        const int left = toDevice(box.left, scale);
        const int top = toDevice(box.top, scale);
        const int right = toDevice(box.right + 1, scale) - 1;
        const int bottom = toDevice(box.bottom + 1, scale) - 1;
        EXPECT_EQ(at(left, top), 0u) << scale;
        EXPECT_EQ(at(right, bottom), 0u) << scale;
        EXPECT_EQ(at(left + toDevice(2, scale), top + toDevice(2, scale)), 0xFFFFFFu) << scale;
        for (std::int32_t entry = 0; entry < 8; ++entry) {
            int dark = 0;
            const int rowTop = toDevice(box.top + 1 + entry * PopupList::entryHeight, scale);
            const int rowBottom =
                toDevice(box.top + 1 + (entry + 1) * PopupList::entryHeight, scale);
            for (int y = rowTop; y < rowBottom; ++y) {
                for (int x = toDevice(box.left + 14, scale); x < right; ++x) {
                    dark += (at(x, y) & 0xFF) < 128 ? 1 : 0;
                }
            }
            EXPECT_GT(dark, int(10 * scale * scale)) << scale << " entry " << entry;
        }
        leftClick(box.left - 2 > 0 ? box.left - 2 : box.right + 2, box.top);
        EXPECT_FALSE(menu()->isShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, ScaleMenuTest, ::testing::ValuesIn(editortest::listedPlugins()),
                         pluginName);

} // namespace
