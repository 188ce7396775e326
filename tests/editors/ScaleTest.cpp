// The editors at a scale: the size they report and open at, gestures that give the values of
// the same logical gestures at 1, the handle's edges at fractional scales, and an editor
// whose library lacks a scaled bitmap opening at 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/gui/Scale.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/ScaledArtwork.h"
#include "tests/support/HeadlessEditor.h"

namespace {

using editortest::InputState;
using editortest::pointer;

const double scalesAbove1[] = {1.25, 1.5, 1.75, 2.0};

class EditorScaleTest : public editortest::EditorTest {
protected:
    void SetUp() override {
        // Only the bitmaps of the plug-in made here (all three register under one handle).
        unregisterBitmapResources(editortest::thisModule());
        EditorTest::SetUp();
        editortest::fillInScaledArtwork();
    }

    std::intptr_t openAt(double scale) {
        editor()->setScale(scale);
        return open();
    }

    // The last device pixel of a logical pixel: the far side of its block.
    static int farDevice(int logical, double scale) {
        return gui::toDevice(logical + 1, scale) - 1;
    }
};

TEST_P(EditorScaleTest, TheEditorReportsAndOpensAtItsDeviceSize) {
    std::int32_t logicalWidth = 0;
    std::int32_t logicalHeight = 0;
    ASSERT_TRUE(editor()->getSize(logicalWidth, logicalHeight));
    for (double scale : scalesAbove1) {
        editor()->setScale(scale);
        ERect* rect = nullptr;
        ASSERT_EQ(record()->dispatcher(record(), effEditGetRect, 0, 0, &rect, 0.0f), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, gui::toDevice(logicalWidth, scale)) << scale;
        EXPECT_EQ(rect->bottom - rect->top, gui::toDevice(logicalHeight, scale)) << scale;

        ASSERT_EQ(open(), 1) << scale;
        EXPECT_EQ(editor()->getFrame()->getScale(), scale);
        RECT client{};
        GetClientRect(frameWindow(), &client);
        EXPECT_EQ(client.right, rect->right - rect->left) << scale;
        EXPECT_EQ(client.bottom, rect->bottom - rect->top) << scale;
        // The layout stays logical.
        EXPECT_EQ(editor()->getFrame()->getSize().width(), logicalWidth);
        EXPECT_EQ(editor()->getBackgroundBitmap()->getDeviceWidth(),
                  gui::toDevice(logicalWidth, scale));
        close();
    }
}

struct Gesture {
    const char* name;
    // Logical offsets from the press, five pixels into the handle.
    std::vector<InputState> then;
    bool alt = false;
};

InputState shifted(InputState state) {
    state.shift = true;
    return state;
}

std::vector<Gesture> gestures() {
    return {
        {"down and back up", {pointer(0, 30), pointer(0, 18), pointer(0, 18, false)}},
        {"to the top", {pointer(0, -400), pointer(0, -400, false)}},
        {"a pixel at a time", {pointer(0, 1), pointer(0, 2), pointer(0, 3), pointer(0, 3, false)}},
        {"fine with Shift",
         {pointer(0, 10), shifted(pointer(0, 10)), shifted(pointer(0, 50)),
          shifted(pointer(0, -27)), shifted(pointer(0, -27, false))}},
        {"Alt-click", {pointer(0, 0, false)}, true},
    };
}

struct Edit {
    std::int32_t index;
    float value;
    bool operator==(const Edit&) const = default;
};

TEST_P(EditorScaleTest, GesturesGiveTheValuesOfTheSameLogicalGesturesAt1) {
    for (const Gesture& gesture : gestures()) {
        std::vector<Edit> at1;
        for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            ASSERT_EQ(openAt(scale), 1);
            paint();
            std::vector<Edit> edits;
            for (VerticalSlider* slider : slidersLeftToRight()) {
                const std::int32_t p = slider->getTag();
                hostSets(p, 0.3183f); // no slider's resting value

                idle();
                host.calls.clear();
                // The press and every position on the far side of its device block, so that
                // only the mapping back to logical pixels can give the same values.
                const int x = slider->getSize().left + 5;
                const int y = slider->getHandlePosition() + 5;
                std::vector<InputState> script;
                InputState press = pointer(farDevice(x, scale), farDevice(y, scale));
                press.alt = gesture.alt;
                script.push_back(press);
                for (InputState state : gesture.then) {
                    state.cursor = {farDevice(x + state.cursor.x, scale),
                                    farDevice(y + state.cursor.y, scale)};
                    script.push_back(state);
                }
                platform::testing::scriptInput(script);
                platform::testing::pressMouse(frameWindow(), press.cursor.x, press.cursor.y);
                const auto automated = automation();
                ASSERT_FALSE(automated.empty()) << gesture.name << " at " << scale;
                for (const HostCall& call : automated) {
                    edits.push_back({call.index, call.opt});
                }
            }
            close();
            if (scale == 1.0) {
                at1 = edits;
            } else {
                EXPECT_EQ(edits, at1) << gesture.name << " at " << scale;
            }
        }
    }
}

struct EdgeCase {
    const char* name;
    // The logical pixel pressed, from the handle's top-left corner, and which side of its
    // device block.
    int dx;
    int dy;
    bool farSide;
    bool grips;
};

TEST_P(EditorScaleTest, AtFractionalScalesTheHandleGripsToItsLogicalEdges) {
    // The handle takes presses on its logical pixels and on its far edges (as at 1): in
    // device pixels, from the block of its top-left pixel to the block of the pixel beyond
    // its far corner.
    ASSERT_EQ(open(), 1);
    VerticalSlider* first = slidersLeftToRight().front();
    const int w = first->getHandle()->getWidth();
    const int h = first->getHandle()->getHeight();
    close();
    const EdgeCase cases[] = {
        {"above", 3, -1, true, false},
        {"top edge", 3, 0, false, true},
        {"bottom edge", 3, h, true, true},
        {"below", 3, h + 1, false, false},
        {"left edge", 0, 4, false, true},
        {"right edge", w, 4, true, true},
        {"beyond right", w + 1, 4, false, false},
    };
    for (double scale : {1.25, 1.5, 1.75}) {
        ASSERT_EQ(openAt(scale), 1);
        paint();
        for (const EdgeCase& c : cases) {
            VerticalSlider* slider = slidersLeftToRight().front();
            host.calls.clear();
            const int x = slider->getSize().left + c.dx;
            const int y = slider->getHandlePosition() + c.dy;
            const int deviceX = c.farSide ? farDevice(x, scale) : gui::toDevice(x, scale);
            const int deviceY = c.farSide ? farDevice(y, scale) : gui::toDevice(y, scale);
            platform::testing::scriptInput(
                {pointer(deviceX, deviceY), pointer(deviceX, deviceY, false)});
            platform::testing::pressMouse(frameWindow(), deviceX, deviceY);
            EXPECT_EQ(!host.callsOf(audioMasterBeginEdit).empty(), c.grips)
                << c.name << " at " << scale << " (device " << deviceX << "," << deviceY << ")";
        }
        close();
    }
}

struct MissingCase {
    const char* name;
    // The scaled bitmaps (ids) that stay registered.
    std::vector<std::int32_t> kept;
    bool opensScaled;
};

TEST_P(EditorScaleTest, WithoutAllThreeBitmapsAtItsScaleTheEditorOpensAt1) {
    std::int32_t width1 = 0;
    std::int32_t height1 = 0;
    ASSERT_TRUE(editor()->getSize(width1, height1));
    const platform::testing::Image at1 = snapshot::pictureOfEditor(*effect, 1.0);
    const MissingCase cases[] = {
        {"all three", {4128, 4129, 4130}, true},
        {"no background", {4129, 4130}, false},
        {"no handle", {4128, 4129}, false},
        {"none", {}, false},
        {"the wrong scale's", {3128, 3129, 3130}, false},
    };
    for (const MissingCase& c : cases) {
        // A new effect, as the library being loaded with only these bitmaps.
        effect.reset();
        unregisterBitmapResources(editortest::thisModule());
        effect.reset(editortest::pluginNamed(GetParam()).make(host.callback()));
        ASSERT_NE(effect, nullptr);
        editortest::fillInScaledArtwork();
        editortest::keepOnlyBaseArtwork(c.kept);

        editor()->setScale(2.0);
        std::int32_t w = 0;
        std::int32_t h = 0;
        ASSERT_TRUE(editor()->getSize(w, h));
        EXPECT_EQ(w, c.opensScaled ? 2 * width1 : width1) << c.name;
        EXPECT_EQ(h, c.opensScaled ? 2 * height1 : height1) << c.name;
        ASSERT_EQ(open(), 1) << c.name;
        EXPECT_EQ(editor()->getFrame()->getScale(), c.opensScaled ? 2.0 : 1.0) << c.name;
        close();
        if (!c.opensScaled) {
            const platform::testing::Image picture = snapshot::pictureOfEditor(*effect);
            EXPECT_EQ(picture.pixels, at1.pixels) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorScaleTest, ::testing::Values("tarvik", "ombrel", "quisel"),
                         editortest::pluginName);

} // namespace
