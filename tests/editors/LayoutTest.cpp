// Each editor's layout as the host's user sees it: which parameter each slider moves, where
// the controls are (the description's columns and rows, the frame the size of the effect's
// golden picture), what the displays read and where the reset gesture returns.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/editors/EditorFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/HeadlessEditor.h"

namespace {

struct Layout {
    int width = 0;
    int height = 0;
    int sliderTop = 0;
    int displayTop = 0;
    // Left to right.
    std::vector<std::int32_t> parameters;
    std::vector<float> resetValues;
};

// What the displays of these editors read with every value at 0.5, left to right: their units
// and scales as their users know them.
const std::map<std::string, std::vector<std::string>> textsAtHalf{
    {"tarvik", {"0.50", "50%", "50%", "50%", "50%", "5.00", "50%", "250.0", "50%"}},
    {"ombrel", {"250.0", "50%", "50%", "0.50", "50%", "5.00", "50%"}},
    {"quisel", {"20.00", "50%", "5.00", "50%", "50%"}},
};

class LayoutTest : public editortest::EditorTest {
protected:
    // The layout the effect's description and its picture at 1 give.
    Layout expected() {
        const effect::ListedEffect& listed = editortest::listedNamed(GetParam());
        const effect::EffectInfo& info = listed.parts.info;
        Layout layout;
        layout.sliderTop = info.sliderTop;
        layout.displayTop = info.displayTop;
        for (const effect::SliderPanelColumn& column : info.columns) {
            layout.parameters.push_back(column.parameter);
            layout.resetValues.push_back(column.defaultValue);
        }
        std::string missing;
        const std::string picture = test_support::goldenPictureOrWhy(listed, "", missing);
        EXPECT_FALSE(picture.empty()) << missing;
        if (!picture.empty()) {
            const platform::testing::Image golden = headless::readPicture(picture);
            layout.width = golden.width;
            layout.height = golden.height;
        }
        return layout;
    }
};

TEST_P(LayoutTest, ControlsSitInTheirColumnsInScreenOrder) {
    const Layout layout = expected();
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(editor()->getFrame()->getSize(), Rect(0, 0, layout.width, layout.height));

    const std::vector<VerticalSlider*> sliders = slidersLeftToRight();
    const std::vector<ValueDisplay*> displays = displaysLeftToRight();
    ASSERT_EQ(sliders.size(), layout.parameters.size());
    for (std::size_t k = 0; k < sliders.size(); ++k) {
        const int left = 31 + 34 * int(k);
        EXPECT_EQ(sliders[k]->getTag(), layout.parameters[k]) << "slider " << k;
        EXPECT_EQ(sliders[k]->getSize(),
                  Rect(left, layout.sliderTop, left + 16, layout.sliderTop + 160))
            << "slider " << k;
        EXPECT_EQ(sliders[k]->getDefaultValue(), layout.resetValues[k]) << "slider " << k;
        EXPECT_EQ(displays[k], editor()->getDisplay(layout.parameters[k])) << "display " << k;
        EXPECT_EQ(displays[k]->getSize(),
                  Rect(left - 8, layout.displayTop, left + 22, layout.displayTop + 14))
            << "display " << k;
    }
}

TEST_P(LayoutTest, SlidersTravelTheWholeTrack) {
    const Layout layout = expected();
    ASSERT_EQ(open(), 1);
    paint();
    for (VerticalSlider* slider : slidersLeftToRight()) {
        hostSets(slider->getTag(), 1.0f);
        idle();
        EXPECT_EQ(slider->getHandlePosition(), layout.sliderTop);
        hostSets(slider->getTag(), 0.0f);
        idle();
        EXPECT_EQ(slider->getHandlePosition(), layout.sliderTop + 160 - 12 - 1);
    }
}

TEST_P(LayoutTest, DisplaysReadTheirUnitsAtHalf) {
    snapshot::setAllParameters(*effect, 0.5f);
    ASSERT_EQ(open(), 1);
    std::vector<std::string> opened;
    for (ValueDisplay* display : displaysLeftToRight()) {
        opened.push_back(textOf(display));
    }
    if (const auto known = textsAtHalf.find(GetParam()); known != textsAtHalf.end()) {
        EXPECT_EQ(opened, known->second);
    }

    // The same scale when the host changes a value with the editor open.
    snapshot::setAllParameters(*effect, 0.0f);
    idle();
    snapshot::setAllParameters(*effect, 0.5f);
    idle();
    std::vector<std::string> texts;
    for (ValueDisplay* display : displaysLeftToRight()) {
        texts.push_back(textOf(display));
    }
    EXPECT_EQ(texts, opened);
}

// Every text a display can show fits inside its border: across each parameter's whole range,
// on a grid that holds both ends and the widest texts of every display. A text that does not
// fit loses its first and last characters, and "250.0" reads as 50.0.
TEST_P(LayoutTest, EveryValueTextFitsItsDisplay) {
    ASSERT_EQ(open(), 1);
    paint();
    for (ValueDisplay* display : displaysLeftToRight()) {
        const std::int32_t p = [&] {
            for (std::int32_t q = 0; q < parameterCount(); ++q) {
                if (editor()->getDisplay(q) == display) {
                    return q;
                }
            }
            return -1;
        }();
        ASSERT_GE(p, 0);
        std::vector<std::string> texts;
        for (int step = 0; step <= 1000; ++step) {
            hostSets(p, float(step) / 1000.0f);
            idle();
            texts.push_back(textOf(display));
        }
        // Inside the one-pixel border.
        const int room = display->getSize().width() - 2;
        HDC dc = GetDC(frameWindow());
        {
            DrawContext context(editor()->getFrame(), dc, frameWindow());
            context.selectFont(display->getFontId(), 0);
            int widest = 0;
            std::string widestText;
            for (const std::string& text : texts) {
                SIZE extent{};
                ASSERT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent));
                if (extent.cx > widest) {
                    widest = extent.cx;
                    widestText = text;
                }
            }
            EXPECT_LE(widest, room) << "parameter " << p << ": \"" << widestText << "\" is "
                                    << widest << " pixels wide";
        }
        ReleaseDC(frameWindow(), dc);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, LayoutTest, ::testing::ValuesIn(editortest::listedPlugins()),
                         editortest::pluginName);

class TarvikEditorTest : public editortest::EditorTest {};

TEST_P(TarvikEditorTest, AtacShowsThirtyPercentWhenMovedAndWhenReplayed) {
    ASSERT_EQ(open(), 1);
    paint();
    VerticalSlider* atac = editor()->getSlider(3);
    HDC dc = GetDC(frameWindow());
    {
        DrawContext context(editor()->getFrame(), dc, frameWindow());
        atac->setValue(0.3f);
        editor()->valueChanged(context, atac);
    }
    ReleaseDC(frameWindow(), dc);
    ASSERT_FALSE(automation().empty());
    EXPECT_EQ(automation().back().index, 3);
    idle();
    EXPECT_EQ(textOf(editor()->getDisplay(3)), "30%");

    hostSets(3, 0.0f);
    hostSets(3, 0.3f);
    idle();
    EXPECT_EQ(textOf(editor()->getDisplay(3)), "30%");
    EXPECT_EQ(editor()->getDisplay(3)->getDrawnValue(), 0.3f);
}

TEST_P(TarvikEditorTest, ProgramSwitchesReachTheOpenEditor) {
    hostSets(7, 0.1f); // program 0's delay size
    ASSERT_EQ(open(), 1);
    record()->dispatcher(record(), effSetProgram, 0, 1, nullptr, 0.0f);
    idle();
    EXPECT_EQ(editor()->getSlider(7)->getValue(), 0.5f);
    EXPECT_EQ(textOf(editor()->getDisplay(7)), "250.0");
    record()->dispatcher(record(), effSetProgram, 0, 0, nullptr, 0.0f);
    idle();
    EXPECT_EQ(textOf(editor()->getDisplay(7)), "50.00");
}

INSTANTIATE_TEST_SUITE_P(Tarvik, TarvikEditorTest, ::testing::Values("tarvik"),
                         editortest::pluginName);

} // namespace
