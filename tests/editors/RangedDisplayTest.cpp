// The slider panel's displays of parameters whose value texts map onto a range: the number of
// the range they show along it and beyond it, and values typed in the range's terms, over a
// small effect of the tests' own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Frame.h"
#include "framework/gui/controls/TextField.h"
#include "framework/gui/controls/ValueDisplay.h"
#include "platform/ModuleHandle.h"
#include "platform/testing/Keystrokes.h"
#include "platform/testing/Testing.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "tests/editor_scale/ScaleTestSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/RangedEffect.h"

using namespace effect;
using namespace gui;
using namespace rangedtest;

namespace {

constexpr SliderPanelLayout layout = sliderPanelLayoutOf(rangedtest::description.info());

// The editor's calls straight onto the core; counts the edits.
class CoreController final : public EditController {
public:
    explicit CoreController(RangedEffect& core) : core(core) {}
    float parameterValue(std::int32_t index) override { return core.getParameter(index); }
    void beginEdit(std::int32_t) override { ++begun; }
    void performEdit(std::int32_t index, float value) override {
        ++performed;
        core.setParameter(index, value);
    }
    void endEdit(std::int32_t) override { ++ended; }
    bool valueOfText(std::int32_t index, const char* text, float& value) override {
        return core.parameterValueOfText(index, text, value);
    }

    RangedEffect& core;
    int begun = 0;
    int performed = 0;
    int ended = 0;
};

class RangedDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::resetInput();
        platform::testing::setSleepFree(true);
        plugins::registerTarvikBitmaps(static_cast<HINSTANCE>(moduleHandle));
        editor = std::make_unique<SliderPanelEditor>(controller, layout);
        editor->setScale(1.0);
        ASSERT_EQ(editor->open(hostWindow.parent()), 1);
        platform::testing::paint(editor->getFrame()->getWindowHandle());
    }
    void TearDown() override {
        editor.reset();
        platform::testing::resetInput();
    }

    void show(std::int32_t p, float value) {
        core.setParameter(p, value);
        editor->update();
    }
    std::string shown(std::int32_t p) {
        char text[valueTextCapacity];
        editor->getDisplay(p)->makeText(text);
        return text;
    }
    // Types over the parameter's display and presses Enter; the entry goes at the next idle.
    void typeInto(std::int32_t p, const std::string& text) {
        const Rect& r = editor->getDisplay(p)->getSize();
        platform::testing::doubleClick(editor->getFrame()->getWindowHandle(),
                                       (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_NE(editor->getValueEntry(), nullptr);
        platform::testing::typeText(text);
        platform::testing::pressKey(VK_RETURN);
        editor->idle();
        EXPECT_EQ(editor->getValueEntry(), nullptr);
    }

    scaletest::ScratchConfig config;
    RangedEffect core;
    CoreController controller{core};
    guitest::HostWindow hostWindow{800, 600};
    std::unique_ptr<SliderPanelEditor> editor;
};

TEST_F(RangedDisplayTest, ShowsTheNumberOfTheRange) {
    struct Case {
        std::int32_t parameter;
        float value;
        const char* text;
        float number; // the display's value
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {rateHz, 0.0f, "0.10", 0.1f},
        {rateHz, 0.5f, "1.00", 1.0f},
        {rateHz, 1.0f, "10.00", 10.0f},
        {cutoffHz, 0.0f, "20.00", 20.0f},
        {cutoffHz, 0.5f, "632.5", 632.455532f},
        {cutoffHz, 1.0f, "20000", 20000.0f},
        {timeMs, 0.0f, "20.00", 20.0f},
        {timeMs, 0.5f, "260.0", 260.0f},
        {timeMs, 1.0f, "500.0", 500.0f},
        {gainDb, 0.0f, "-60.00", -60.0f},
        {gainDb, 0.75f, "-6.00", -6.0f},
        {gainDb, 1.0f, "12.00", 12.0f},
        // A host's value beyond 0..1 shows beyond the range, in five characters.
        {rateHz, -1.0f, "0.00", 0.001f},
        {cutoffHz, 3.0f, "2e+10", 2e10f},
        {timeMs, 2.0f, "980.0", 980.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parameter) + " at " + std::to_string(c.value));
        show(c.parameter, c.value);
        EXPECT_EQ(shown(c.parameter), c.text);
        EXPECT_NEAR(editor->getDisplay(c.parameter)->getValue(), c.number,
                    std::fabs(c.number) * 1e-6f);
    }
    show(rateHz, nan);
    EXPECT_EQ(shown(rateHz), "--");
}

// What a display shows, typed in while it shows another value, is that value to the text's
// precision: the display shows the same text again.
TEST_F(RangedDisplayTest, ItsTextTypedBackShowsTheSame) {
    for (std::int32_t p = 0; p < editor->getParameterCount(); ++p) {
        for (int step = 0; step <= 8; ++step) {
            const float value = static_cast<float>(step) / 8.0f;
            show(p, value);
            const std::string text = shown(p);
            SCOPED_TRACE(std::to_string(p) + " '" + text + "'");
            show(p, 1.0f - value / 2.0f);
            controller.performed = 0;
            typeInto(p, text);
            EXPECT_EQ(controller.performed, 1);
            EXPECT_EQ(shown(p), text);
            EXPECT_NEAR(core.getParameter(p), value, 3e-3f);
        }
    }
}

TEST_F(RangedDisplayTest, ATypedNumberIsOfTheRange) {
    struct Case {
        std::int32_t parameter;
        const char* text;
        float value; // -1: no edit
    };
    const Case cases[] = {
        {rateHz, "1", 0.5f},
        {rateHz, "10", 1.0f},
        {rateHz, "0.1", 0.0f},
        {cutoffHz, "2000", 2.0f / 3.0f},
        {timeMs, "140", 0.25f},
        {gainDb, "-6", 0.75f},
        // Percent is still part of the slider's travel.
        {rateHz, "25%", 0.25f},
        // With a unit, the parameter's own reading, as a host's is.
        {rateHz, "2 Hz", 0.650515f},
        {gainDb, "-60 dB", 0.0f},
        // Beyond the range: taken at its ends; 0 Hz is the bottom of a logarithmic range.
        {rateHz, "0", 0.0f},
        {rateHz, "-3", 0.0f},
        {cutoffHz, "1e6", 1.0f},
        {timeMs, "-5", 0.0f},
        // No value: nothing changes.
        {rateHz, "nan", -1.0f},
        {timeMs, "slow", -1.0f},
        {cutoffHz, "1e999", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parameter) + " '" + c.text + "'");
        show(c.parameter, 0.375f);
        controller.begun = controller.performed = controller.ended = 0;
        typeInto(c.parameter, c.text);
        if (c.value < 0.0f) {
            EXPECT_EQ(controller.begun + controller.performed + controller.ended, 0);
            EXPECT_EQ(core.getParameter(c.parameter), 0.375f);
            continue;
        }
        EXPECT_EQ(controller.begun, 1);
        EXPECT_EQ(controller.performed, 1);
        EXPECT_EQ(controller.ended, 1);
        EXPECT_NEAR(core.getParameter(c.parameter), c.value, 1e-5f);
    }
}

} // namespace
