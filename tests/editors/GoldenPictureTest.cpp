// Each editor as a new instance draws it, against the committed picture. The displays' text
// comes from the system's font rasteriser, whose output differs slightly between FreeType
// versions and font packages: inside the displays the test compares how much ink there is and
// where, outside them it compares pixels.
//
// Each editor is compared at 1 (<name>.png), 1.5 (<name>-150.png), 2 (<name>-200.png) and 3
// (<name>-300.png), which the effect keeps in its own folder's golden/.
//
// To renew the pictures after an intended change (or to make a new effect's): build the
// snapshot tool and run
//   <build>/tools/snapshot/snapshot /tmp/pictures
// then copy /tmp/pictures/<name>.png, <name>-150.png, <name>-200.png and <name>-300.png into
// the effect's golden/ folder and look at them first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "framework/gui/Scale.h"
#include "tests/editors/EditorFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/HeadlessEditor.h"

namespace {

using platform::testing::Image;

// Darkness of a pixel, 0 for white; the displays print black on white.
double inkOf(std::uint32_t rgb) {
    const double luminance =
        0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
    return 255.0 - luminance;
}

struct Ink {
    double amount = 0;
    double centreX = 0;
    double centreY = 0;
};

Ink inkInside(const Image& image, const Rect& r) {
    Ink ink;
    for (int y = r.top + 1; y < r.bottom; ++y) {
        for (int x = r.left + 1; x < r.right; ++x) {
            const double i = inkOf(image.at(x, y));
            ink.amount += i;
            ink.centreX += i * x;
            ink.centreY += i * y;
        }
    }
    if (ink.amount > 0) {
        ink.centreX /= ink.amount;
        ink.centreY /= ink.amount;
    }
    return ink;
}

class GoldenPictureTest : public editortest::EditorTest {};

struct GoldenCase {
    double scale;
    const char* suffix;
};

TEST_P(GoldenPictureTest, TheNewEditorLooksAsCommitted) {
    const GoldenCase cases[] = {{1.0, ""}, {1.5, "-150"}, {2.0, "-200"}, {3.0, "-300"}};
    for (const GoldenCase& c : cases) {
        const std::string name = GetParam() + c.suffix;
        std::string missing;
        const std::string path = test_support::goldenPictureOrWhy(
            editortest::listedNamed(GetParam()), c.suffix, missing);
        ASSERT_FALSE(path.empty()) << missing;
        const Image golden = headless::readPicture(path);
        ASSERT_GT(golden.width, 0) << "cannot read " << path;

        const Image actual = snapshot::pictureOfEditor(*effect, c.scale);
        platform::testing::savePng(actual,
                                   std::string(EDITOR_TEST_OUTPUT_DIR) + "/" + name + ".png");
        ASSERT_EQ(actual.width, golden.width) << name;
        ASSERT_EQ(actual.height, golden.height) << name;

        // The displays' device rectangles (right and bottom inclusive, as they are drawn), to
        // tell text from artwork.
        ASSERT_EQ(open(), 1);
        std::vector<Rect> displays;
        for (ValueDisplay* display : displaysLeftToRight()) {
            const Rect r = display->getSize();
            displays.emplace_back(toDevice(r.left, c.scale), toDevice(r.top, c.scale),
                                  toDevice(r.right + 1, c.scale) - 1,
                                  toDevice(r.bottom + 1, c.scale) - 1);
        }
        close();
        const headless::Difference difference =
            headless::differenceOutside(actual, golden, displays);
        // A handle one row off already changes several hundred pixels.
        EXPECT_LE(difference.differing, difference.compared / 1000)
            << name << ": " << difference.differing << " pixels differ";

        // Inside the border, which is as wide as a logical pixel.
        const int border = toDevice(1, c.scale) - 1;
        for (std::size_t k = 0; k < displays.size(); ++k) {
            const Rect inside(displays[k].left + border, displays[k].top + border,
                              displays[k].right - border, displays[k].bottom - border);
            const Ink expected = inkInside(golden, inside);
            const Ink drawn = inkInside(actual, inside);
            ASSERT_GT(expected.amount, 0) << name << " display " << k;
            EXPECT_NEAR(drawn.amount / expected.amount, 1.0, 0.25) << name << " display " << k;
            EXPECT_NEAR(drawn.centreX, expected.centreX, 1.5 * c.scale) << name << " display " << k;
            EXPECT_NEAR(drawn.centreY, expected.centreY, 1.5 * c.scale) << name << " display " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, GoldenPictureTest,
                         ::testing::ValuesIn(editortest::listedPlugins()), editortest::pluginName);

} // namespace
