// The controls that mainly show something: the filmstrip view's frames, the loop animation's
// stepping and its click, the digit display's splitting and range, the popup image with the
// frame's exclusive view, and the level meter's quantisation and fall.
#include "framework/gui/controls/DigitDisplay.h"
#include "framework/gui/controls/FilmstripView.h"
#include "framework/gui/controls/LevelMeter.h"
#include "framework/gui/controls/LoopAnimation.h"
#include "framework/gui/controls/PopupImage.h"
#include "tests/controls/ControlFixture.h"

using namespace controlstest;

namespace {

class ShowingControlsTest : public ControlsTest {};

TEST_F(ShowingControlsTest, FilmstripViewShowsTheNearestImage) {
    // shownAt reads back which source pixel of a coordinate bitmap ended up at a window point, so
    // each check tells which image was copied.
    Bitmap* strip = makeCoordinateBitmap(7301, 30, 60);
    // Five images, each 10 pixels high, drawn from source offset (2, 3), so image n starts at
    // strip row 3 + 10n. The view has no listener.
    auto* view =
        attach(new FilmstripView(Rect(10, 10, 30, 20), nullptr, 0, 5, 10, strip, Point(2, 3)));
    // The cases fit the value times 4 (five images less one), rounded to the nearest image. For
    // example, 0.1 gives 0.4 and image 0, 0.125 gives 0.5 and image 1, and 0.875 gives 3.5 and
    // image 4. A value of 1.7 is stored as 1, but -3 is stored unchanged and still shows image 0.
    const struct {
        float value, stored;
        int image;
    } cases[] = {{0.0f, 0.0f, 0},     {0.1f, 0.1f, 0}, {0.125f, 0.125f, 1}, {0.5f, 0.5f, 2},
                 {0.875f, 0.875f, 4}, {1.7f, 1.0f, 4}, {-3.0f, -3.0f, 0}};
    for (const auto& c : cases) {
        view->setValue(c.value);
        view->draw(*context);
        EXPECT_EQ(shownAt(10, 10), Point(2, 3 + c.image * 10)) << "value " << c.value;
        EXPECT_EQ(view->getValue(), c.stored);
        EXPECT_EQ(view->getDrawnValue(), c.stored);
    }
    strip->release();
}

// The values here are pixel offsets into the strip, not a 0..1 range. Each nextFrame adds the
// 10-pixel image height, and from 20 the next step wraps to 0.
TEST_F(ShowingControlsTest, LoopAnimationStepsAndWraps) {
    LoopAnimation loop(Rect(10, 10, 30, 20), &listener, 0, 4, 10, nullptr, Point(0, 0));
    std::vector<float> forward;
    for (int i = 0; i < 4; ++i) {
        loop.nextFrame();
        forward.push_back(loop.getValue());
    }
    EXPECT_EQ(forward, (std::vector<float>{10.0f, 20.0f, 0.0f, 10.0f}))
        << "the last image is never reached going forward";

    // Going back from 0 lands on 29, steps down by 10 to 19 and 9, and from 9 wraps to 29 again.
    loop.setValue(0.0f);
    std::vector<float> backward;
    for (int i = 0; i < 5; ++i) {
        loop.previousFrame();
        backward.push_back(loop.getValue());
    }
    EXPECT_EQ(backward, (std::vector<float>{29.0f, 19.0f, 9.0f, 29.0f, 19.0f}));
}

TEST_F(ShowingControlsTest, LoopAnimationDrawsOnlyWhileRunning) {
    Bitmap* strip = makeCoordinateBitmap(7302, 30, 60);
    auto* loop =
        attach(new LoopAnimation(Rect(10, 10, 30, 20), &listener, 0, 4, 10, strip, Point(1, 2)));
    const Image before = picture();
    // 20 is the offset of image 2.
    loop->setValue(20.0f);
    loop->draw(*context);
    EXPECT_EQ(picture().pixels, before.pixels);
    EXPECT_EQ(loop->getDrawnValue(), -1.0f) << "a stopped animation leaves the drawn value";

    // Once started, draw copies from strip row 22: the source offset 2 plus the value 20.
    loop->start();
    EXPECT_TRUE(loop->isRunning());
    loop->draw(*context);
    EXPECT_EQ(shownAt(10, 10), Point(1, 22));
    EXPECT_EQ(loop->getDrawnValue(), 20.0f);
    strip->release();
}

TEST_F(ShowingControlsTest, LoopAnimationClickStartsWithAReportAndStopsWithout) {
    Bitmap* strip = makeCoordinateBitmap(7303, 30, 60);
    auto* loop =
        attach(new LoopAnimation(Rect(10, 10, 30, 20), &listener, 0, 4, 10, strip, Point(0, 0)));
    // The value and the drawn value differ before the click.
    loop->setValue(20.0f);
    loop->setDrawnValue(0.0f);
    // A click on a stopped loop starts it, sets the value to 0 and reports that 0 once. The
    // drawing waits for drawIfChanged.
    click(*loop, Point(15, 15));
    EXPECT_TRUE(loop->isRunning());
    EXPECT_EQ(loop->getValue(), 0.0f);
    EXPECT_EQ(listener.values, std::vector<float>{0.0f});
    loop->drawIfChanged(*context);
    EXPECT_EQ(shownAt(10, 10), Point(0, 0)) << "the next idle pass shows image 0";

    loop->nextFrame();
    loop->drawIfChanged(*context);
    EXPECT_EQ(shownAt(10, 10), Point(0, 10));
    // The second click stops the loop and draws image 0 itself without a report, so the listener
    // still holds only the start's value.
    click(*loop, Point(15, 15));
    EXPECT_FALSE(loop->isRunning());
    EXPECT_EQ(shownAt(10, 10), Point(0, 0)) << "stopping shows image 0 at once";
    EXPECT_EQ(listener.values.size(), 1u);
    strip->release();
}

class DigitDisplayTest : public ShowingControlsTest {
protected:
    void SetUp() override {
        ShowingControlsTest::SetUp();
        // The digit strip is 8 pixels wide and 100 high: ten glyphs of 10 rows each, with digit d
        // at row 10d.
        digits = makeCoordinateBitmap(7304, 8, 100);
    }
    void TearDown() override {
        digits->release();
        ShowingControlsTest::TearDown();
    }
    DigitDisplay* make(int count, int initial = 0) {
        // Up to nine places, 10 pixels apart along y = 10. Each glyph is 8 by 10. The control's
        // own rectangle is only 5 by 5.
        const std::int32_t xs[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        const std::int32_t ys[] = {10, 10, 10, 10, 10, 10, 10, 10, 10};
        return attach(
            new DigitDisplay(Rect(0, 0, 5, 5), nullptr, 0, initial, count, xs, ys, 8, 10, digits));
    }
    // The digit drawn at each place, read back from where it was copied from.
    std::vector<int> shown(int count) const {
        std::vector<int> result;
        const Image image = picture();
        for (int i = 0; i < count; ++i) {
            // The source row copied to each place's top-left pixel, divided by the 10-row glyph
            // height, gives the digit drawn there.
            result.push_back(sourceOf(image.at(10 + 10 * i, 10)).v / 10);
        }
        return result;
    }
    Bitmap* digits = nullptr;
};

// With three digits: 42.9 shows 0 4 2 with the fraction dropped. 1500 is above 999 and shows 9 9
// 9. Both -5 and -0.9 show 0 0 0.
TEST_F(DigitDisplayTest, SplitsTheValueIntoDigitsWithinItsRange) {
    const struct {
        float value;
        std::vector<int> digits;
    } cases[] = {{42.9f, {0, 4, 2}},  {1500.0f, {9, 9, 9}}, {-5.0f, {0, 0, 0}},
                 {999.0f, {9, 9, 9}}, {7.0f, {0, 0, 7}},    {-0.9f, {0, 0, 0}}};
    DigitDisplay* display = make(3);
    EXPECT_EQ(display->getMax(), 999.0f);
    EXPECT_EQ(display->getMin(), 0.0f);
    for (const auto& c : cases) {
        display->setValue(c.value);
        display->draw(*context);
        EXPECT_EQ(shown(3), c.digits) << "value " << c.value;
    }
}

// Nine places are asked for, but only seven are kept, which gives a maximum of 9999999.
TEST_F(DigitDisplayTest, AtMostSevenDigits) {
    DigitDisplay* display = make(9, 1234567);
    EXPECT_EQ(display->getDigitCount(), 7);
    EXPECT_EQ(display->getMax(), 9999999.0f);
    display->draw(*context);
    EXPECT_EQ(shown(7), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // (80, 10) is where an eighth place would be. (80, 30) lies below every place and shows the
    // window where nothing is drawn.
    EXPECT_EQ(picture().at(80, 10), picture().at(80, 30)) << "no eighth digit is drawn";
}

TEST_F(DigitDisplayTest, TheRangeIsNeverOneTheDigitsCannotShow) {
    DigitDisplay* display = make(3, 42);
    display->setMax(50.0f);
    EXPECT_EQ(display->getMax(), 999.0f) << "a smaller maximum would make a divisor 0";
    display->setMin(-3.0f);
    EXPECT_EQ(display->getMin(), 0.0f) << "a negative minimum would give negative digits";
    display->setValue(-40.0f);
    display->draw(*context);
    EXPECT_EQ(shown(3), (std::vector<int>{0, 0, 0}));

    // A minimum of 100 lifts 5 up to 100, which is drawn as 1 0 0.
    display->setMin(100.0f);
    display->setValue(5.0f);
    display->draw(*context);
    EXPECT_EQ(shown(3), (std::vector<int>{1, 0, 0}));

    // A larger maximum fills the places from higher powers of ten, and caps each at 9.
    display->setMin(0.0f);
    display->setMax(5000.0f);
    display->setValue(4321.0f);
    // The expected digits match divisors of 500, 50 and 5: 4321 / 500 gives 8, the remainder 321 /
    // 50 gives 6, and the remainder 21 / 5 gives 4.
    display->draw(*context);
    EXPECT_EQ(shown(3), (std::vector<int>{8, 6, 4}));
}

// The value is mapped onto 0..999 and clamped: 499.5 is half way, 2000 gives 1 and -1 gives 0.
TEST_F(DigitDisplayTest, NormalizedValue) {
    DigitDisplay* display = make(3);
    const struct {
        float value, normalized;
    } cases[] = {{499.5f, 0.5f}, {2000.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        display->setValue(c.value);
        EXPECT_FLOAT_EQ(display->getNormalizedValue(), c.normalized) << "value " << c.value;
    }
}

class PopupImageTest : public ShowingControlsTest {
protected:
    void SetUp() override {
        ShowingControlsTest::SetUp();
        image = makeCoordinateBitmap(7305, 100, 100);
        // The frame's background is one flat colour, so a pixel shows whether the frame painted
        // over the image.
        background = makeBitmap(7306, 300, 200, [](int, int) { return 0x112233u; });
        frame->setBackgroundBitmap(background);
        // The popup sits at (10, 10) to (20, 20) and opens to show the 100 by 100 image at (50,
        // 50) to (150, 150).
        popup = attach(new PopupImage(Rect(10, 10, 20, 20), &listener, 0, image,
                                      Rect(50, 50, 150, 150), Point(0, 0)));
    }
    // The bitmaps are released only after the base teardown has run.
    void TearDown() override {
        ShowingControlsTest::TearDown();
        image->release();
        background->release();
    }
    // The press goes through the frame, not the control, so the frame decides which view gets it,
    // the exclusive view included.
    void pressFrame(const Point& where) {
        platform::testing::setInput(released(where));
        frame->onMouseDown(*context, where);
    }
    Bitmap* image = nullptr;
    Bitmap* background = nullptr;
    PopupImage* popup = nullptr;
};

TEST_F(PopupImageTest, ClickShowsTheImageAsTheExclusiveViewAndAClickOnItHidesIt) {
    popup->draw(*context);
    EXPECT_NE(shownAt(50, 50), Point(0, 0)) << "hidden at first";

    // While open, the popup is the frame's exclusive view and takes the image rectangle as its
    // size.
    pressFrame(Point(15, 15));
    EXPECT_EQ(popup->getValue(), 1.0f);
    EXPECT_EQ(listener.values, std::vector<float>{1.0f});
    EXPECT_EQ(frame->getExclusiveView(), popup);
    EXPECT_EQ(popup->getSize(), Rect(50, 50, 150, 150));
    EXPECT_EQ(shownAt(50, 50), Point(0, 0));
    EXPECT_EQ(shownAt(149, 149), Point(99, 99));

    pressFrame(Point(15, 15)); // outside the image: nobody gets it
    pressFrame(Point(200, 20));
    EXPECT_EQ(popup->getValue(), 1.0f);
    EXPECT_EQ(listener.values.size(), 1u);

    // A press inside the image closes the popup. It reports 0, clears the exclusive view and
    // restores the small rectangle.
    pressFrame(Point(100, 100));
    EXPECT_EQ(popup->getValue(), 0.0f);
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(frame->getExclusiveView(), nullptr);
    EXPECT_EQ(popup->getSize(), Rect(10, 10, 20, 20));
    EXPECT_EQ(picture().at(100, 100), 0x112233u) << "the frame is painted over the image";
}

TEST_F(PopupImageTest, WhenTheFrameRefusesTheValueStaysHiddenAndNothingIsReported) {
    // Another control already holds the exclusive view, so the frame refuses the popup.
    Control other(Rect(200, 100, 250, 150), nullptr, 0);
    ASSERT_TRUE(frame->setExclusiveView(&other));
    click(*popup, Point(15, 15));
    EXPECT_EQ(popup->getValue(), 0.0f);
    EXPECT_TRUE(listener.values.empty());
    EXPECT_EQ(popup->getSize(), Rect(10, 10, 20, 20));

    // Once the frame is free, the same click shows it, and the next one restores the right
    // rectangle.
    frame->setExclusiveView(nullptr);
    // These clicks go to the control directly. (100, 100) lies inside the open image.
    click(*popup, Point(15, 15));
    EXPECT_EQ(popup->getValue(), 1.0f);
    click(*popup, Point(100, 100));
    EXPECT_EQ(popup->getValue(), 0.0f);
    EXPECT_EQ(popup->getSize(), Rect(10, 10, 20, 20));
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(PopupImageTest, DoesNothingWhenItDoesNotAcceptTheMouse) {
    // A refused mouse means the frame's press changes neither the value nor the exclusive view.
    popup->setAcceptsMouse(false);
    pressFrame(Point(15, 15));
    EXPECT_EQ(popup->getValue(), 0.0f);
    EXPECT_EQ(frame->getExclusiveView(), nullptr);
}

class LevelMeterTest : public ShowingControlsTest {
protected:
    // Lit pixels are counted as those that differ from this colour.
    static constexpr std::uint32_t unlitColor = 0x400000;
    void SetUp() override {
        ShowingControlsTest::SetUp();
        // Both lit bitmaps are coordinate bitmaps, so shownAt tells where in them a lit pixel came
        // from.
        litVertical = makeCoordinateBitmap(7307, 10, 100);
        litHorizontal = makeCoordinateBitmap(7308, 100, 10);
        unlit = makeBitmap(7309, 100, 100, [](int, int) { return unlitColor; });
    }
    void TearDown() override {
        ShowingControlsTest::TearDown();
        litVertical->release();
        litHorizontal->release();
        unlit->release();
    }
    // Lit pixels along the meter's middle line.
    int litRows() const {
        const Image image = picture();
        int lit = 0;
        // Scans the 100 rows of the vertical meter at x = 15, its middle column.
        for (int y = 10; y < 110; ++y) {
            lit += image.at(15, y) != unlitColor ? 1 : 0;
        }
        return lit;
    }
    int litColumns() const {
        const Image image = picture();
        int lit = 0;
        // Scans x from 30 to 129 along y = 155, the middle row of the horizontal meter.
        for (int x = 30; x < 130; ++x) {
            lit += image.at(x, 155) != unlitColor ? 1 : 0;
        }
        return lit;
    }
    Bitmap* litVertical = nullptr;
    Bitmap* litHorizontal = nullptr;
    Bitmap* unlit = nullptr;
};

TEST_F(LevelMeterTest, LightsWholeStepsInBothOrientations) {
    // The vertical meter's rectangle is given bottom edge first: 110, then 10.
    auto* vertical = attach(new LevelMeter(Rect(10, 110, 20, 10), litVertical, unlit, 10, 0));
    auto* horizontal =
        attach(new LevelMeter(Rect(30, 150, 130, 160), litHorizontal, unlit, 10, styleHorizontal));
    EXPECT_EQ(vertical->getLitRect(), Rect(10, 10, 20, 110)) << "edges put in order";
    // With 10 steps of 10 pixels, the cases round the value to whole tenths: 0.44 lights 40
    // pixels, 0.46 lights 50, 0.04 lights none and 0.05 lights one step.
    const struct {
        float value;
        int lit;
    } cases[] = {{0.44f, 40}, {0.46f, 50}, {1.0f, 100}, {0.04f, 0}, {0.05f, 10}};
    for (const auto& c : cases) {
        for (LevelMeter* meter : {vertical, horizontal}) {
            meter->setValue(c.value);
            meter->setDrawnValue(c.value); // no fall in this test
            meter->draw(*context);
        }
        EXPECT_EQ(litRows(), c.lit) << "vertical, value " << c.value;
        EXPECT_EQ(litColumns(), c.lit) << "horizontal, value " << c.value;
    }
    // The lit part grows from the bottom, and from the left, with the bitmap in place.
    vertical->setValue(0.44f);
    vertical->setDrawnValue(0.44f);
    vertical->draw(*context);
    // At 0.44 the lit part starts at y = 70, 40 rows above the bottom at 110. It is copied from
    // the same place in the bitmap, so window row 70 shows bitmap row 60. At (30, 155) the
    // horizontal meter shows bitmap (0, 5).
    EXPECT_EQ(shownAt(10, 70), Point(0, 60));
    EXPECT_EQ(picture().at(10, 69), unlitColor);
    EXPECT_EQ(shownAt(30, 155), Point(0, 5));
}

TEST_F(LevelMeterTest, AFallingLevelDropsByTheFallStepPerRedraw) {
    for (std::int32_t style : {0, styleHorizontal}) {
        auto* meter =
            attach(new LevelMeter(style == 0 ? Rect(10, 10, 20, 110) : Rect(30, 150, 130, 160),
                                  style == 0 ? litVertical : litHorizontal, unlit, 10, style));
        // The shown level may drop by at most 0.1 per draw.
        meter->setFallStep(0.1f);
        meter->setValue(0.8f);
        meter->draw(*context);
        std::vector<int> lit;
        // Each draw with the lower value 0.2 lowers the level by only 0.1: from 0.8 to 0.7, 0.6
        // and 0.5. The value itself is replaced by the fallen level, which is also recorded as
        // drawn.
        for (int pass = 0; pass < 3; ++pass) {
            meter->setValue(0.2f);
            meter->draw(*context);
            lit.push_back(style == 0 ? litRows() : litColumns());
            EXPECT_EQ(meter->getDrawnValue(), meter->getValue());
        }
        EXPECT_EQ(lit, (std::vector<int>{70, 60, 50})) << "style " << style;
        EXPECT_NEAR(meter->getValue(), 0.5f, 1e-5);
        // A rise from 0.5 to 0.9 is not limited by the fall step.
        meter->setValue(0.9f);
        meter->draw(*context);
        EXPECT_EQ(style == 0 ? litRows() : litColumns(), 90) << "a rise shows at once";
    }
}

TEST_F(LevelMeterTest, HoldsTheValueInItsRange) {
    auto* meter = attach(new LevelMeter(Rect(10, 10, 20, 110), litVertical, unlit, 10, 0));
    // Values outside 0..1 are held at the nearest end once drawn.
    meter->setValue(1.5f);
    meter->draw(*context);
    EXPECT_EQ(meter->getValue(), 1.0f);
    meter->setValue(-0.5f);
    meter->draw(*context);
    EXPECT_EQ(meter->getValue(), 0.0f) << "the default fall step of 1 lets it drop at once";
}

TEST_F(LevelMeterTest, WithoutALitBitmapNothingIsDrawn) {
    // With no lit bitmap, draw leaves the picture unchanged even for a value of 0.5.
    auto* meter = attach(new LevelMeter(Rect(10, 10, 20, 110), nullptr, unlit, 10, 0));
    const Image before = picture();
    meter->setValue(0.5f);
    meter->draw(*context);
    EXPECT_EQ(picture().pixels, before.pixels);
}

} // namespace
