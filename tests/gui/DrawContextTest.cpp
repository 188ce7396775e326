// The draw context's pixel rules, its text placement, what it leaves selected in the device
// context, and the input queries that mouse tracking relies on.
#include <gtest/gtest.h>

#include "framework/gui/DrawContext.h"
#include "framework/gui/FontTable.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui;

using namespace guitest;
using platform::testing::InputState;

namespace {

// Pixels read back from an Image are 0xRRGGBB values, so red is 0xFF0000 here. An untouched
// MemorySurface reads as black.
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t green = 0x00FF00;

// The pixel tests draw into a MemorySurface and read it back through pixels(); GuiTest is the
// shared base from the support header.
class DrawContextTest : public GuiTest {};

struct FillCase {
    Rect rect;
};

// fillRect paints only the pixels strictly inside the rectangle. For (3, 4, 8, 6) that is x 4 to 7
// on row 5, four pixels; for (5, 5, 6, 6) no x lies strictly between 5 and 6, so nothing is
// painted.
TEST_F(DrawContextTest, FillRectLeavesTheOutlinePixelsFree) {
    const FillCase cases[] = {{{0, 0, 10, 10}}, {{3, 4, 8, 6}}, {{5, 5, 6, 6}}, {{2, 9, 17, 19}}};
    for (const FillCase& c : cases) {
        MemorySurface surface(20, 20);
        {
            // Each context lives only in the inner block, so the pixels are read after it has been
            // destroyed and has handed the device context's objects back, as the device-context
            // test below checks.
            DrawContext context(nullptr, surface.get(), nullptr);
            context.setFillColor(colorRed);
            context.fillRect(c.rect);
        }
        const Image image = surface.pixels();
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // The strict comparisons leave out all four edges, which drawRect paints.
                const bool inside =
                    x > c.rect.left && x < c.rect.right && y > c.rect.top && y < c.rect.bottom;
                ASSERT_EQ(image.at(x, y), inside ? red : black)
                    << x << "," << y << " of " << c.rect.left << "," << c.rect.top;
            }
        }
    }
}

// drawRect paints both end columns and rows, right and bottom included, and leaves the interior
// alone: for (2, 3, 12, 9) the edges are x = 2 and 12 and y = 3 and 9, and the green fill shows on
// x 3 to 11 and y 4 to 8.
TEST_F(DrawContextTest, DrawRectCoversAllFourEdgesAndNothingOfTheFill) {
    const Rect rect(2, 3, 12, 9);
    MemorySurface surface(16, 16);
    {
        DrawContext context(nullptr, surface.get(), nullptr);
        context.setFillColor(colorGreen);
        context.fillRect(rect);
        context.setLineColor(colorWhite);
        context.drawRect(rect);
    }
    const Image image = surface.pixels();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool within =
                x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
            const bool edge =
                within && (x == rect.left || x == rect.right || y == rect.top || y == rect.bottom);
            ASSERT_EQ(image.at(x, y), edge ? white : (within ? green : black)) << x << "," << y;
        }
    }
}

// A line from (2, 3) to (12, 3) in the default white lights x 2 to 11, ten pixels, and leaves out
// the end point (12, 3).
TEST_F(DrawContextTest, LinesLeaveOutTheirEndPixel) {
    MemorySurface surface(16, 8);
    {
        DrawContext context(nullptr, surface.get(), nullptr);
        context.moveTo(Point(2, 3));
        context.lineTo(Point(12, 3));
    }
    const Image image = surface.pixels();
    // countColor counts over a half-open range, here x 2 to 11 on row 3; counting the whole
    // surface then shows that no other pixel was lit.
    EXPECT_EQ(countColor(image, 2, 3, 12, 4, white), 10);
    EXPECT_EQ(image.at(12, 3), black);
    EXPECT_EQ(image.at(1, 3), black);
    EXPECT_EQ(countColor(image, 0, 0, 16, 8, white), 10);
}

// Width 3 on a horizontal line at y = 5 lights rows 4, 5 and 6 of column 8, so that column holds
// three white pixels.
TEST_F(DrawContextTest, LineWidthAndDottedStyleReachThePen) {
    MemorySurface wide(20, 10);
    {
        DrawContext context(nullptr, wide.get(), nullptr);
        context.setLineWidth(3);
        context.moveTo(Point(2, 5));
        context.lineTo(Point(18, 5));
    }
    EXPECT_EQ(countColor(wide.pixels(), 8, 0, 9, 10, white), 3);

    MemorySurface dotted(40, 4);
    {
        DrawContext context(nullptr, dotted.get(), nullptr);
        context.setLineStyle(lineDotted);
        EXPECT_EQ(context.getLineStyle(), lineDotted);
        context.moveTo(Point(0, 1));
        context.lineTo(Point(40, 1));
    }
    // A dotted pen over 40 pixels has to leave gaps yet still light some pixels; the counts check
    // only that, not the dot pattern.
    const int lit = countColor(dotted.pixels(), 0, 1, 40, 2, white);
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 40);
}

// Ellipses follow the same edge rules as rectangles: the outline reaches right 14 and bottom 10
// inclusive, while the fill stays within x 3 to 13 and y 3 to 9, inside the outline's pixels.
TEST_F(DrawContextTest, EllipsesKeepTheirRectangleRules) {
    const Rect rect(2, 2, 14, 10);
    MemorySurface outline(16, 12);
    {
        DrawContext context(nullptr, outline.get(), nullptr);
        context.drawEllipse(rect);
    }
    // The outline touches all four edges of the rectangle, right and bottom included.
    const Bounds drawn = boundsOfNot(outline.pixels(), black);
    // boundsOfNot reports the inclusive extent of every pixel that differs from the given colour,
    // so these are pixel positions and not rectangle coordinates.
    EXPECT_EQ(drawn.left, 2);
    EXPECT_EQ(drawn.top, 2);
    EXPECT_EQ(drawn.right, 14);
    EXPECT_EQ(drawn.bottom, 10);

    MemorySurface filled(16, 12);
    {
        DrawContext context(nullptr, filled.get(), nullptr);
        context.setFillColor(colorRed);
        context.fillEllipse(rect);
    }
    // The fill stays inside the outline's rectangle and draws no outline of its own.
    const Image image = filled.pixels();
    const Bounds inside = boundsOfNot(image, black);
    EXPECT_GE(inside.left, 3);
    EXPECT_GE(inside.top, 3);
    EXPECT_LE(inside.right, 13);
    EXPECT_LE(inside.bottom, 9);
    EXPECT_EQ(countColor(image, 0, 0, 16, 12, white), 0);
    EXPECT_GT(countColor(image, 0, 0, 16, 12, red), 0);
}

// fillPolygon draws no outline, so the filled triangle holds no white; drawPolyline lights its
// edges in white, such as (10, 2) on the top edge, and leaves the inside point (5, 5) black.
TEST_F(DrawContextTest, PolygonsFillWithoutOutlineAndPolylinesDrawOne) {
    const Point triangle[] = {{2, 2}, {17, 2}, {2, 17}};
    MemorySurface filled(20, 20);
    {
        DrawContext context(nullptr, filled.get(), nullptr);
        context.setFillColor(colorGreen);
        context.fillPolygon(triangle, 3);
    }
    EXPECT_EQ(countColor(filled.pixels(), 0, 0, 20, 20, white), 0);
    EXPECT_EQ(filled.pixels().at(5, 5), green);

    MemorySurface lines(20, 20);
    {
        DrawContext context(nullptr, lines.get(), nullptr);
        context.drawPolyline(triangle, 3);
    }
    const Image image = lines.pixels();
    EXPECT_EQ(image.at(2, 2), white);
    EXPECT_EQ(image.at(10, 2), white);
    EXPECT_EQ(image.at(5, 5), black);
}

TEST_F(DrawContextTest, DrawPixelSetsOnePixel) {
    MemorySurface surface(8, 8);
    {
        DrawContext context(nullptr, surface.get(), nullptr);
        context.drawPixel(Point(3, 4), colorMagenta);
    }
    const Image image = surface.pixels();
    EXPECT_EQ(image.at(3, 4), 0xFF00FFu);
    // 63 is the 8 by 8 surface's 64 pixels less the one set by drawPixel.
    EXPECT_EQ(countColor(image, 0, 0, 8, 8, black), 63);
}

struct AlignmentCase {
    std::int32_t alignment;
    const char* name;
};

// The box (10, 4, 110, 24) has its centre at x 60 and y 14; each alignment is drawn on a fresh
// surface and the ink's bounds are compared against the box.
TEST_F(DrawContextTest, TextIsPlacedByItsAlignment) {
    const Rect box(10, 4, 110, 24);
    const AlignmentCase cases[] = {
        {alignLeft, "left"}, {5, "unknown"}, {alignCenter, "centre"}, {alignRight, "right"}};
    Bounds found[4];
    for (int i = 0; i < 4; ++i) {
        MemorySurface surface(120, 28);
        {
            DrawContext context(nullptr, surface.get(), nullptr);
            context.selectFont(fontNormal);
            context.drawText("Hg", box, false, cases[i].alignment);
        }
        found[i] = boundsOfNot(surface.pixels(), black);
        // Stops at an alignment that drew nothing, before the position checks read meaningless
        // bounds.
        ASSERT_LE(found[i].left, found[i].right) << cases[i].name << ": nothing drawn";
        // One line, vertically centred: the ink sits around the middle of the box.
        EXPECT_GE(found[i].top, box.top) << cases[i].name;
        EXPECT_LT(found[i].bottom, box.bottom) << cases[i].name;
        EXPECT_NEAR((found[i].top + found[i].bottom) / 2.0, (box.top + box.bottom) / 2.0, 4.0)
            << cases[i].name;
    }
    // Left alignment starts one pixel in from the box's left edge; any unknown value does
    // the same.
    EXPECT_GE(found[0].left, box.left + 1);
    EXPECT_LE(found[0].left, box.left + 3);
    EXPECT_EQ(found[1].left, found[0].left);
    EXPECT_EQ(found[1].right, found[0].right);
    // The text's ink width from the left-aligned run; the right-aligned run must keep it, so
    // alignment only shifts the text.
    const int width = found[0].right - found[0].left;
    EXPECT_NEAR((found[2].left + found[2].right) / 2.0, (box.left + box.right) / 2.0, 2.0);
    EXPECT_LE(found[3].right, box.right - 1);
    EXPECT_GE(found[3].right, box.right - 3);
    EXPECT_EQ(found[3].right - found[3].left, width);
}

// Opaque text fills its cells with the fill colour, blue, under yellow ink, and the context sets
// the background mode back to transparent after drawing.
TEST_F(DrawContextTest, OpaqueTextFillsItsCellsAndLeavesTheModeTransparent) {
    MemorySurface surface(60, 20);
    {
        DrawContext context(nullptr, surface.get(), nullptr);
        context.setFillColor(colorBlue);
        context.setTextColor(colorYellow);
        context.selectFont(fontBold);
        context.drawText("ab", Rect(0, 0, 60, 20), true, alignLeft);
        EXPECT_EQ(GetBkMode(surface.get()), TRANSPARENT);
    }
    const Image image = surface.pixels();
    EXPECT_GT(countColor(image, 0, 0, 60, 20, 0x0000FF), 0);
    EXPECT_GT(countColor(image, 0, 0, 60, 20, 0xFFFF00), 0);
}

// Text wider than its rectangle is cut off at it: ink stays within x 5 to 24 and y 2 to 17, so the
// right and bottom coordinates are excluded.
TEST_F(DrawContextTest, TextIsClippedToItsRectangle) {
    MemorySurface surface(60, 20);
    {
        DrawContext context(nullptr, surface.get(), nullptr);
        context.selectFont(fontLarge);
        context.drawText("WWWWWWWW", Rect(5, 2, 25, 18), false, alignLeft);
    }
    const Bounds drawn = boundsOfNot(surface.pixels(), black);
    EXPECT_GE(drawn.left, 5);
    EXPECT_LE(drawn.right, 24);
    EXPECT_GE(drawn.top, 2);
    EXPECT_LE(drawn.bottom, 17);
}

// A pen, a brush, opaque mode and the current font are put into the device context first, so it
// can be checked that the context swaps in its own settings while alive and restores exactly these
// when destroyed.
TEST_F(DrawContextTest, TheDeviceContextGetsItsObjectsBackAndNothingLeaks) {
    MemorySurface surface(10, 10);
    HDC dc = surface.get();
    HPEN priorPen = CreatePen(PS_SOLID, 1, 0x123456);
    HBRUSH priorBrush = CreateSolidBrush(0x654321);
    SelectObject(dc, priorPen);
    SelectObject(dc, priorBrush);
    HGDIOBJ priorFont = GetCurrentObject(dc, OBJ_FONT);
    SetBkMode(dc, OPAQUE);
    // Counted after the prior pen and brush exist, so any difference comes from the context alone.
    const int objectsBefore = platform::testing::liveObjectCount();
    {
        DrawContext context(nullptr, dc, nullptr);
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        EXPECT_EQ(GetTextColor(dc), 0xFFFFFFu);
        EXPECT_EQ(GetBkColor(dc), 0x000000u);
        EXPECT_NE(GetCurrentObject(dc, OBJ_PEN), priorPen);
        EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), priorBrush);
        // Changing the settings three times over must leave only one pen, brush and font alive, so
        // each set replaces and deletes the object it had made before.
        for (int i = 0; i < 3; ++i) {
            context.setLineColor(colorRed);
            context.setLineWidth(2 + i);
            context.setLineStyle(lineDotted);
            context.setFillColor(colorGreen);
            context.selectFont(fontSmall);
            context.selectFont(fontSymbol, 20);
        }
        // The device context's background colour follows the fill colour, which opaque text uses
        // for its cells.
        EXPECT_EQ(GetBkColor(dc), 0x00FF00u);
        // Only the last pen, brush and font are alive besides what was there before.
        EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore + 3);
        EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), priorFont);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), priorPen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), priorBrush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), priorFont);
    EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore);
    // Stock objects are selected first because GDI objects should not be deleted while they are
    // still selected into a device context.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(priorPen);
    DeleteObject(priorBrush);
}

// Without a device context the getters report the defaults (white lines and text, black fill,
// width 1) and the setters only store values; the object count shows no GDI object is created.
TEST_F(DrawContextTest, AContextWithoutDeviceContextOnlyStoresItsSettings) {
    const int objectsBefore = platform::testing::liveObjectCount();
    {
        DrawContext context(nullptr, nullptr, nullptr);
        EXPECT_EQ(context.getDeviceContext(), nullptr);
        EXPECT_EQ(context.getLineColor(), colorWhite);
        EXPECT_EQ(context.getFillColor(), colorBlack);
        EXPECT_EQ(context.getTextColor(), colorWhite);
        EXPECT_EQ(context.getLineWidth(), 1);
        context.setFillColor(colorRed);
        context.setLineColor(colorBlue);
        context.setLineWidth(4);
        context.setTextColor(colorCyan);
        context.selectFont(fontLarge);
        EXPECT_EQ(context.getFillColor(), colorRed);
        EXPECT_EQ(context.getLineColor(), colorBlue);
        EXPECT_EQ(context.getLineWidth(), 4);
        EXPECT_EQ(context.getTextColor(), colorCyan);
        EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore);
    }
    EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore);
}

struct ButtonCase {
    InputState input;
    std::int32_t expected;
};

// Builds an InputState with the given buttons and modifier keys held and the cursor left at its
// default.
InputState held(bool left, bool middle, bool right, bool shift, bool control, bool alt) {
    InputState state;
    state.left = left;
    state.middle = middle;
    state.right = right;
    state.shift = shift;
    state.control = control;
    state.alt = alt;
    return state;
}

// Each held input adds its own bit: left 1, middle 2, right 4, shift 8, control 16, alt 32. For
// example left with shift gives 1 + 8 = 9, and everything held gives 63.
TEST_F(DrawContextTest, ButtonStateCombinesButtonsAndModifiers) {
    const ButtonCase cases[] = {
        {held(false, false, false, false, false, false), 0},
        {held(true, false, false, false, false, false), 1},
        {held(true, false, false, true, false, false), 9},
        {held(true, false, false, false, false, true), 33},
        {held(false, false, true, false, false, false), 4},
        {held(false, true, false, false, false, false), 2},
        {held(false, false, false, false, true, false), 16},
        {held(true, true, true, true, true, true), 63},
    };
    DrawContext context(nullptr, nullptr, nullptr);
    for (const ButtonCase& c : cases) {
        platform::testing::setInput(c.input);
        EXPECT_EQ(context.getButtonState(), c.expected);
    }
}

// The host's client area starts at screen position (120, 80), so the cursor at (150, 95) becomes
// (30, 15).
TEST_F(DrawContextTest, MousePositionIsInTheWindowsClientCoordinates) {
    HostWindow host(200, 100, 120, 80);
    InputState state;
    state.cursor = POINT{150, 95};
    platform::testing::setInput(state);
    DrawContext context(nullptr, nullptr, host.get());
    Point where(-1, -1);
    context.getMousePosition(where);
    EXPECT_EQ(where, Point(30, 15));

    state.cursor = POINT{100, 60}; // left of and above the window
    platform::testing::setInput(state);
    context.getMousePosition(where);
    // A cursor above and left of the window gives negative coordinates (100 - 120, 60 - 80), with
    // no clamping to the window.
    EXPECT_EQ(where, Point(-20, -20));
}

} // namespace
