// What a window's surface records as changed: the rectangles a backend puts on a screen
// instead of the whole window. Every pixel that drawing changes must lie inside them (a change
// left out stays off the screen), and they must stay near what was drawn.
#include "platform/raster/Surface.h"
#include "platform/testing/Testing.h"
#include "platform/windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::raster::Damage;

// Right and bottom are exclusive edges, so a rectangle equal to outer counts as inside.
bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Treats the pixel at (x, y) as the 1x1 rectangle {x, y, x+1, y+1} and checks it against each
// damage rectangle in turn.
bool covered(const Damage& damage, int x, int y) {
    for (int k = 0; k < damage.count(); ++k) {
        if (inside(RECT{x, y, x + 1, y + 1}, damage[k])) {
            return true;
        }
    }
    return false;
}

struct DamageCase {
    const char* name;
    std::vector<RECT> added;
    std::vector<RECT> expected; // in order
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

// Seven small squares ten pixels apart along the top, then `more`.
std::vector<RECT> squaresApartThen(std::initializer_list<RECT> more) {
    // Squares at x = 0, 10, ..., 60, each 2x2, with eight-pixel gaps that keep them from joining.
    std::vector<RECT> rects;
    for (int k = 0; k < 7; ++k) {
        rects.push_back({10 * k, 0, 10 * k + 2, 2});
    }
    rects.insert(rects.end(), more);
    return rects;
}

class Damages : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damages, KeepApartWhatIsApartAndJoinWhatTouches) {
    Damage damage;
    for (const RECT& r : GetParam().added) {
        damage.add(r);
    }
    // The count is asserted first because the loop below indexes expected by the damage's own
    // count.
    ASSERT_EQ(damage.count(), int(GetParam().expected.size()));
    for (int k = 0; k < damage.count(); ++k) {
        const RECT& want = GetParam().expected[std::size_t(k)];
        EXPECT_EQ(damage[k].left, want.left) << k;
        EXPECT_EQ(damage[k].top, want.top) << k;
        EXPECT_EQ(damage[k].right, want.right) << k;
        EXPECT_EQ(damage[k].bottom, want.bottom) << k;
    }
}

// Zero width (5 to 5) and negative width (3 to 2) both add nothing. The bridge {5,5,45,6} overlaps
// the squares at 0 and 40, so they become {0,0,50,10}, while the one at 80 stays apart. In the
// last case, {73,1,75,3} touches nothing, and its union with {70,0,72,2} is {70,0,75,3}.
INSTANTIATE_TEST_SUITE_P(
    Cases, Damages,
    ::testing::Values(
        DamageCase{"EmptyRectanglesAreNoChange", {{5, 5, 5, 9}, {3, 4, 2, 8}}, {}},
        DamageCase{"FarApartStayApart",
                   {{0, 0, 10, 10}, {50, 0, 60, 10}},
                   {{0, 0, 10, 10}, {50, 0, 60, 10}}},
        DamageCase{"OverlappingJoin", {{0, 0, 10, 10}, {5, 5, 20, 12}}, {{0, 0, 20, 12}}},
        DamageCase{"EdgeToEdgeJoin", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        DamageCase{"ContainedAddsNothing", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        DamageCase{"ABridgeJoinsAllItTouches",
                   {{0, 0, 10, 10}, {40, 0, 50, 10}, {80, 0, 90, 10}, {5, 5, 45, 6}},
                   {{0, 0, 50, 10}, {80, 0, 90, 10}}},
        // Eight places taken, then a ninth near the last: the two join.
        DamageCase{"APlaceTooManyJoinsTheNearest",
                   squaresApartThen({{70, 0, 72, 2}, {73, 1, 75, 3}}),
                   squaresApartThen({{70, 0, 75, 3}})}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A window of memory to draw on, its damage forgotten before each drawing.
class WindowDamage : public ::testing::Test {
protected:
    // A visible 120x80 popup. Clearing its damage drops what creating and showing it recorded, so
    // each test sees only its own drawing.
    void SetUp() override {
        window = CreateWindowExA(0, "STATIC", "drawn", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        surface().damage.clear();
    }
    void TearDown() override { DestroyWindow(window); }

    platform::raster::Surface& surface() {
        // The platform's record of the window, found by its handle, holds the surface whose damage
        // the tests read.
        return *platform::windowing::findWindow(window)->surface;
    }

    HWND window = nullptr;
};

// Neither shown nor cleared, the new window must already hold one rectangle covering all of its
// 30x20 pixels.
TEST_F(WindowDamage, ANewWindowIsAllChanged) {
    HWND fresh = CreateWindowExA(0, "STATIC", "new", WS_POPUP, 0, 0, 30, 20, nullptr, nullptr,
                                 nullptr, nullptr);
    const Damage& damage = platform::windowing::findWindow(fresh)->surface->damage;
    ASSERT_EQ(damage.count(), 1);
    EXPECT_TRUE(inside(RECT{0, 0, 30, 20}, damage[0]));
    DestroyWindow(fresh);
}

struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
    RECT within; // where the drawing may change pixels: the damage must stay inside it
};

void PrintTo(const Drawing& d, std::ostream* out) {
    *out << d.name;
}

class DrawingDamage : public WindowDamage, public ::testing::WithParamInterface<Drawing> {};

// Compares whole-window pictures taken before and after the drawing. Every changed pixel must be
// covered, and every damage rectangle must lie within the case's bounds.
TEST_P(DrawingDamage, CoversEveryChangedPixelAndLittleMore) {
    const auto before = platform::testing::windowPicture(window);
    HDC dc = GetDC(window);
    GetParam().draw(dc);
    ReleaseDC(window, dc);
    const auto after = platform::testing::windowPicture(window);
    const Damage& damage = surface().damage;
    int changed = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (after.at(x, y) != before.at(x, y)) {
                ++changed;
                EXPECT_TRUE(covered(damage, x, y)) << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 0) << "the drawing changed nothing, so the case shows nothing";
    for (int k = 0; k < damage.count(); ++k) {
        EXPECT_TRUE(inside(damage[k], GetParam().within))
            << damage[k].left << "," << damage[k].top << " " << damage[k].right << ","
            << damage[k].bottom;
    }
}

// Restores the old brush before deleting the new one, since a brush must not be deleted while
// selected.
void withBrush(HDC dc, COLORREF color, const std::function<void(HDC)>& draw) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    draw(dc);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// PatternBlitPastTheEdge asks for 40x40 at (110,70) in a 120x80 window, so the damage must be
// clipped to the 10x10 corner that remains.
INSTANTIATE_TEST_SUITE_P(
    Primitives, DrawingDamage,
    ::testing::Values(
        Drawing{"FillRect",
                [](HDC dc) {
                    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                    RECT r{10, 12, 30, 20};
                    FillRect(dc, &r, red);
                    DeleteObject(red);
                },
                {10, 12, 30, 20}},
        Drawing{"BlitFromAMemoryBitmap",
                [](HDC dc) {
                    HDC memory = CreateCompatibleDC(dc);
                    HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 8);
                    HGDIOBJ old = SelectObject(memory, bitmap);
                    // The black fill here goes into the memory bitmap and must record nothing.
                    // Only the 16x8 copy at (40,30) reaches the window.
                    PatBlt(memory, 0, 0, 16, 8, BLACKNESS);
                    BitBlt(dc, 40, 30, 16, 8, memory, 0, 0, SRCCOPY);
                    SelectObject(memory, old);
                    DeleteObject(bitmap);
                    DeleteDC(memory);
                },
                {40, 30, 56, 38}},
        Drawing{"PatternBlitPastTheEdge",
                [](HDC dc) { PatBlt(dc, 110, 70, 40, 40, BLACKNESS); },
                {110, 70, 120, 80}},
        Drawing{"DiagonalLine",
                [](HDC dc) {
                    // LineTo leaves out its end point (25,15), so x stays below 25; the bound's
                    // bottom of 16 still admits row 15.
                    MoveToEx(dc, 5, 5, nullptr);
                    LineTo(dc, 25, 15);
                },
                {5, 5, 25, 16}},
        Drawing{"Ellipse",
                [](HDC dc) {
                    withBrush(dc, RGB(0, 0, 255), [](HDC d) { Ellipse(d, 60, 10, 90, 30); });
                },
                {60, 10, 90, 30}},
        Drawing{"Polygon",
                [](HDC dc) {
                    // The bounds are one past the largest vertex coordinates, 100 and 70.
                    const POINT points[] = {{70, 40}, {100, 60}, {75, 70}};
                    withBrush(dc, RGB(0, 255, 0), [&](HDC d) { Polygon(d, points, 3); });
                },
                {70, 40, 101, 71}},
        Drawing{"SetPixel", [](HDC dc) { SetPixel(dc, 3, 70, RGB(1, 2, 3)); }, {3, 70, 4, 71}},
        Drawing{"Text",
                [](HDC dc) {
                    // Glyph sizes depend on the font, so the bound is a generous box right of and
                    // below the text origin.
                    SetTextColor(dc, RGB(0, 0, 0));
                    SetBkMode(dc, TRANSPARENT);
                    TextOutA(dc, 20, 40, "Wq", 2);
                },
                {20, 40, 60, 70}}),
    [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

// Drawing into a memory context made from the window's DC must record nothing on the window's
// surface.
TEST_F(WindowDamage, DrawingIntoABitmapLeavesTheWindowUnchanged) {
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 16, 8, BLACKNESS);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    EXPECT_TRUE(surface().damage.empty());
}

TEST_F(WindowDamage, APaintChangesOnlyThePartItWasAskedFor) {
    // Validating first discards whatever update is pending, so the update region holds only
    // `part`.
    ValidateRect(window, nullptr);
    const RECT part{4, 6, 12, 10};
    InvalidateRect(window, &part, FALSE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    // Fills the whole window, but BeginPaint clips drawing to the 8x4 part. The damage must stay
    // within it and still reach its corners (4,6) and (11,9).
    PatBlt(dc, 0, 0, 120, 80, BLACKNESS);
    EndPaint(window, &paint);
    ASSERT_EQ(surface().damage.count(), 1);
    EXPECT_TRUE(inside(surface().damage[0], part));
    EXPECT_TRUE(covered(surface().damage, 4, 6));
    EXPECT_TRUE(covered(surface().damage, 11, 9));
}

TEST_F(WindowDamage, AGrownWindowIsAllChanged) {
    // Growing from 120x80 to 150x90 must damage the new area up to its far corner (149,89).
    SetWindowPos(window, nullptr, 0, 0, 150, 90, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_FALSE(surface().damage.empty());
    EXPECT_TRUE(covered(surface().damage, 0, 0));
    EXPECT_TRUE(covered(surface().damage, 149, 89));
}

} // namespace
