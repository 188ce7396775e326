// The editors at a scale: the size they report and open at, gestures that give the values of
// the same logical gestures at 1, the handle's edges at fractional scales, and an editor
// whose library lacks a scaled bitmap opening at 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
            EXPECT_TRUE(picture.pixels == at1.pixels) << c.name << ": not the 1x picture";
        }
    }
}

// Pictures as planes of channel values, to compare.
struct Planes {
    int width = 0;
    int height = 0;
    std::vector<double> values; // three per pixel: red, green, blue

    double& at(int x, int y, int c) { return values[(std::size_t(y) * width + x) * 3 + c]; }
    double at(int x, int y, int c) const { return values[(std::size_t(y) * width + x) * 3 + c]; }
};

Planes planesOf(const platform::testing::Image& image) {
    Planes planes{image.width, image.height,
                  std::vector<double>(std::size_t(image.width) * image.height * 3)};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                planes.at(x, y, c) = double((image.at(x, y) >> (16 - 8 * c)) & 0xFF);
            }
        }
    }
    return planes;
}

// Each 2 x 2 block averaged into one pixel.
Planes reducedByHalf(const Planes& p) {
    Planes r{p.width / 2, p.height / 2,
             std::vector<double>(std::size_t(p.width / 2) * std::size_t(p.height / 2) * 3)};
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                r.at(x, y, c) = (p.at(2 * x, 2 * y, c) + p.at(2 * x + 1, 2 * y, c) +
                                 p.at(2 * x, 2 * y + 1, c) + p.at(2 * x + 1, 2 * y + 1, c)) /
                                4.0;
            }
        }
    }
    return r;
}

// Twice the size, each pixel a 2 x 2 block; or smoothly (bilinear, pixel centres aligned).
Planes enlargedTwice(const Planes& p, bool smooth) {
    Planes e{2 * p.width, 2 * p.height, std::vector<double>(std::size_t(p.width) * p.height * 12)};
    for (int y = 0; y < e.height; ++y) {
        for (int x = 0; x < e.width; ++x) {
            const double fx = smooth ? std::clamp((x + 0.5) / 2 - 0.5, 0.0, p.width - 1.0) : x / 2;
            const double fy = smooth ? std::clamp((y + 0.5) / 2 - 0.5, 0.0, p.height - 1.0) : y / 2;
            const int x0 = int(fx);
            const int y0 = int(fy);
            const int x1 = std::min(x0 + 1, p.width - 1);
            const int y1 = std::min(y0 + 1, p.height - 1);
            const double ax = fx - x0;
            const double ay = fy - y0;
            for (int c = 0; c < 3; ++c) {
                e.at(x, y, c) = (p.at(x0, y0, c) * (1 - ax) + p.at(x1, y0, c) * ax) * (1 - ay) +
                                (p.at(x0, y1, c) * (1 - ax) + p.at(x1, y1, c) * ax) * ay;
            }
        }
    }
    return e;
}

// The mean absolute difference per channel (0 to 255).
double meanDifference(const Planes& a, const Planes& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        sum += std::fabs(a.values[i] - b.values[i]);
    }
    return sum / double(a.values.size());
}

// The share of pixels with a channel more than the limit apart.
double shareApart(const Planes& a, const Planes& b, double limit) {
    int apart = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            bool far = false;
            for (int c = 0; c < 3; ++c) {
                far = far || std::fabs(a.at(x, y, c) - b.at(x, y, c)) > limit;
            }
            apart += far ? 1 : 0;
        }
    }
    return double(apart) / (a.width * a.height);
}

// What a picture holds below the size of a 1x pixel: each pixel less the mean of its 2 x 2
// block. The root mean square of the difference of two pictures' details.
double detailDifference(const Planes& a, const Planes& b) {
    const Planes meanA = enlargedTwice(reducedByHalf(a), false);
    const Planes meanB = enlargedTwice(reducedByHalf(b), false);
    double sum = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        const double d = (a.values[i] - meanA.values[i]) - (b.values[i] - meanB.values[i]);
        sum += d * d;
    }
    return std::sqrt(sum / double(a.values.size()));
}

// The picture at 2, split into the means of its 2 x 2 blocks and the detail within them. The
// means must be the 1x picture: a mean absolute difference of at most 6 of 255 per channel
// (3.4 to 3.6 measured; the text, rasterised at each size on its own, makes most of it), and
// at most 3 % of the pixels more than 48 apart in a channel (1.3 to 1.4 %). The detail must
// be its own: an enlarged 1x picture has none (pixel-doubled) or only its interpolation's
// (smoothly enlarged), the picture drawn at 2 has text, edges and artwork finer than that: the
// root mean square of the detail's difference at least 6 (11.7 to 12.9 measured; 0 for the
// enlarged pictures themselves).
TEST_P(EditorScaleTest, ThePictureAt2IsThe1xPictureInDetailDrawnAt2NotEnlarged) {
    const Planes at1 = planesOf(snapshot::pictureOfEditor(*effect, 1.0));
    const Planes at2 = planesOf(snapshot::pictureOfEditor(*effect, 2.0));
    ASSERT_GT(at1.width, 0);
    ASSERT_EQ(at2.width, 2 * at1.width);
    ASSERT_EQ(at2.height, 2 * at1.height);

    const Planes reduced = reducedByHalf(at2);
    EXPECT_LE(meanDifference(reduced, at1), 6.0);
    EXPECT_LE(shareApart(reduced, at1, 48.0), 0.03);

    for (bool smooth : {false, true}) {
        EXPECT_GE(detailDifference(at2, enlargedTwice(at1, smooth)), 6.0)
            << (smooth ? "smoothly enlarged" : "pixel-doubled");
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorScaleTest, ::testing::ValuesIn(editortest::listedPlugins()),
                         editortest::pluginName);

} // namespace
