#include "framework/gui/DrawContext.h"

#include <cstring>
#include <new>

#include "framework/gui/FontTable.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"

namespace gui {

namespace {

// Shapes drawn "without outline" select the null pen for the one call.
class NullPenScope {
public:
    explicit NullPenScope(HDC dc) : dc(dc), previous(SelectObject(dc, GetStockObject(NULL_PEN))) {}
    ~NullPenScope() {
        if (previous != nullptr) {
            SelectObject(dc, previous);
        }
    }
    NullPenScope(const NullPenScope&) = delete;
    NullPenScope& operator=(const NullPenScope&) = delete;

private:
    HDC dc;
    HGDIOBJ previous;
};

// The points in the system's form, at the device corners of their logical pixels; small lists
// stay on the stack.
class PointList {
public:
    PointList(const Point* points, std::int32_t count, double scale) {
        if (points == nullptr || count <= 0) {
            return;
        }
        data = count <= std::int32_t(sizeof(local) / sizeof(local[0]))
                   ? local
                   : new (std::nothrow) POINT[std::size_t(count)];
        if (data == nullptr) {
            return;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            data[i].x = toDevice(points[i].h, scale);
            data[i].y = toDevice(points[i].v, scale);
        }
        size = count;
    }
    ~PointList() {
        if (data != local) {
            delete[] data;
        }
    }
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;

    const POINT* points() const { return data; }
    int count() const { return size; }

private:
    POINT local[32];
    POINT* data = nullptr;
    int size = 0;
};

} // namespace

DrawContext::DrawContext(Frame* frame, HDC deviceContext, HWND window)
    : DrawContext(frame, deviceContext, window, frame != nullptr ? frame->getScale() : 1.0) {}

DrawContext::DrawContext(Frame* frame, HDC deviceContext, HWND window, double scale)
    : deviceContext(deviceContext), window(window), frame(frame), scale(nearestScale(scale)),
      scaled(this->scale != 1.0) {
    if (deviceContext == nullptr) {
        return;
    }
    priorBrush = GetCurrentObject(deviceContext, OBJ_BRUSH);
    priorPen = GetCurrentObject(deviceContext, OBJ_PEN);
    priorFont = GetCurrentObject(deviceContext, OBJ_FONT);
    SetBkMode(deviceContext, TRANSPARENT);
    setLineColor(lineColor);
    setLineStyle(lineStyle);
    setFillColor(fillColor);
    setTextColor(textColor);
}

DrawContext::~DrawContext() {
    if (deviceContext != nullptr) {
        if (priorBrush != nullptr) {
            SelectObject(deviceContext, priorBrush);
        }
        if (priorPen != nullptr) {
            SelectObject(deviceContext, priorPen);
        }
        if (priorFont != nullptr) {
            SelectObject(deviceContext, priorFont);
        }
    }
    if (brush != nullptr) {
        DeleteObject(brush);
    }
    if (pen != nullptr) {
        DeleteObject(pen);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
}

std::int32_t DrawContext::toDevice(std::int32_t logical) const {
    return gui::toDevice(logical, scale);
}

void DrawContext::setLineColor(Color color) {
    lineColor = color;
    rebuildPen();
}

void DrawContext::setLineStyle(std::int32_t style) {
    lineStyle = style;
    systemPenStyle = style == lineDotted ? PS_DOT : PS_SOLID;
    rebuildPen();
}

void DrawContext::setLineWidth(std::int32_t width) {
    lineWidth = width;
    rebuildPen();
}

void DrawContext::rebuildPen() {
    if (deviceContext == nullptr) {
        return;
    }
    LOGPEN description{};
    description.lopnStyle = UINT(systemPenStyle);
    // A width of 0 or 1 is one pixel at 1; at a scale, one logical pixel. A dotted pen stays
    // as it is: the system draws a wider one solid.
    description.lopnWidth.x = scaled && lineStyle != lineDotted
                                  ? gui::toDevice(lineWidth > 1 ? lineWidth : 1, scale)
                                  : lineWidth;
    description.lopnWidth.y = 0;
    description.lopnColor = systemColor(lineColor);
    HPEN newPen = CreatePenIndirect(&description);
    if (newPen == nullptr) {
        return; // the previous pen stays in use
    }
    SelectObject(deviceContext, newPen);
    if (pen != nullptr) {
        DeleteObject(pen);
    }
    pen = newPen;
}

void DrawContext::setFillColor(Color color) {
    fillColor = color;
    if (deviceContext == nullptr) {
        return;
    }
    SetBkColor(deviceContext, systemColor(color));
    LOGBRUSH description{};
    description.lbStyle = BS_SOLID;
    description.lbColor = systemColor(color);
    description.lbHatch = 0;
    HBRUSH newBrush = CreateBrushIndirect(&description);
    if (newBrush == nullptr) {
        return; // the previous brush stays selected and owned
    }
    SelectObject(deviceContext, newBrush);
    if (brush != nullptr) {
        DeleteObject(brush);
    }
    brush = newBrush;
}

void DrawContext::setTextColor(Color color) {
    textColor = color;
    if (deviceContext != nullptr) {
        SetTextColor(deviceContext, systemColor(color));
    }
}

void DrawContext::selectFont(std::int32_t fontId, std::int32_t size) {
    if (deviceContext == nullptr) {
        return;
    }
    FontDescription found = lookupFont(fontId, size);
    LOGFONTA description{};
    // A character height, not a cell height; the rasteriser draws the glyphs at the scaled
    // size itself.
    description.lfHeight = -(scaled ? gui::toDevice(found.size, scale) : found.size);
    description.lfWidth = 0;
    description.lfEscapement = 0;
    description.lfOrientation = 0;
    description.lfWeight = found.weight;
    description.lfItalic = 0;
    description.lfUnderline = 0;
    description.lfStrikeOut = 0;
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_STRING_PRECIS;
    description.lfClipPrecision = CLIP_STROKE_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = found.pitchAndFamily;
    std::strncpy(description.lfFaceName, found.face, LF_FACESIZE - 1);
    HFONT newFont = CreateFontIndirectA(&description);
    if (newFont == nullptr) {
        return; // the previous font stays in use
    }
    SelectObject(deviceContext, newFont);
    if (font != nullptr) {
        DeleteObject(font);
    }
    font = newFont;
}

void DrawContext::fillBlock(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom, Color color) {
    if (deviceContext == nullptr || left >= right || top >= bottom) {
        return;
    }
    RECT area{toDevice(left), toDevice(top), toDevice(right), toDevice(bottom)};
    HBRUSH solid = CreateSolidBrush(systemColor(color));
    if (solid == nullptr) {
        return; // out of memory: this block stays undrawn
    }
    FillRect(deviceContext, &area, solid);
    DeleteObject(solid);
}

POINT DrawContext::centreOf(const Point& point) const {
    // The middle of the device block of the logical pixel, rounded toward its start.
    const std::int32_t h = toDevice(point.h);
    const std::int32_t v = toDevice(point.v);
    return POINT{h + (toDevice(point.h + 1) - h - 1) / 2, v + (toDevice(point.v + 1) - v - 1) / 2};
}

void DrawContext::scaledSegment(const Point& a, const Point& b) {
    if (a == b) {
        return;
    }
    if (thinSolidLines() && (a.h == b.h || a.v == b.v)) {
        // The logical pixels from a up to b, b left out, as device blocks.
        if (a.v == b.v) {
            const std::int32_t first = a.h < b.h ? a.h : b.h + 1;
            const std::int32_t last = a.h < b.h ? b.h - 1 : a.h;
            fillBlock(first, a.v, last + 1, a.v + 1, lineColor);
        } else {
            const std::int32_t first = a.v < b.v ? a.v : b.v + 1;
            const std::int32_t last = a.v < b.v ? b.v - 1 : a.v;
            fillBlock(a.h, first, a.h + 1, last + 1, lineColor);
        }
        return;
    }
    const POINT from = centreOf(a);
    const POINT to = centreOf(b);
    MoveToEx(deviceContext, from.x, from.y, nullptr);
    LineTo(deviceContext, to.x, to.y);
}

void DrawContext::moveTo(const Point& point) {
    penPosition = point;
    if (scaled) {
        const POINT device = centreOf(point);
        MoveToEx(deviceContext, device.x, device.y, nullptr);
        return;
    }
    MoveToEx(deviceContext, point.h, point.v, nullptr);
}

void DrawContext::lineTo(const Point& point) {
    if (scaled) {
        scaledSegment(penPosition, point);
        penPosition = point;
        const POINT device = centreOf(point);
        MoveToEx(deviceContext, device.x, device.y, nullptr);
        return;
    }
    penPosition = point;
    LineTo(deviceContext, point.h, point.v);
}

void DrawContext::drawPolyline(const Point* points, std::int32_t count) {
    if (scaled) {
        if (points == nullptr || count <= 0) {
            return;
        }
        // Each segment leaves out its end pixel, which the next one starts with: the
        // polyline's pixels as at 1.
        for (std::int32_t i = 1; i < count; ++i) {
            scaledSegment(points[i - 1], points[i]);
        }
        return;
    }
    PointList list(points, count, 1.0);
    if (list.count() > 0) {
        Polyline(deviceContext, list.points(), list.count());
    }
}

void DrawContext::fillPolygon(const Point* points, std::int32_t count) {
    PointList list(points, count, scale);
    if (list.count() > 0) {
        NullPenScope noOutline(deviceContext);
        Polygon(deviceContext, list.points(), list.count());
    }
}

void DrawContext::drawRect(const Rect& rect) {
    // The path returns to its start, so every corner is drawn although each line leaves out
    // its own end pixel.
    const Point corners[5] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom},
                              {rect.left, rect.top}};
    drawPolyline(corners, 5);
}

void DrawContext::fillRect(const Rect& rect) {
    HBRUSH current =
        brush != nullptr ? brush : static_cast<HBRUSH>(GetCurrentObject(deviceContext, OBJ_BRUSH));
    // The system fills exclude the right and bottom edges; moving the top-left corner in by
    // one keeps the outline's pixels free on all four sides.
    RECT area{toDevice(rect.left + 1), toDevice(rect.top + 1), toDevice(rect.right),
              toDevice(rect.bottom)};
    FillRect(deviceContext, &area, current);
}

void DrawContext::drawEllipse(const Rect& rect) {
    const int startH = toDevice(rect.left + rect.width() / 2);
    Arc(deviceContext, toDevice(rect.left), toDevice(rect.top), toDevice(rect.right + 1),
        toDevice(rect.bottom + 1), startH, toDevice(rect.top), startH, toDevice(rect.top));
}

void DrawContext::fillEllipse(const Rect& rect) {
    NullPenScope noOutline(deviceContext);
    Ellipse(deviceContext, toDevice(rect.left + 1), toDevice(rect.top + 1), toDevice(rect.right),
            toDevice(rect.bottom));
}

void DrawContext::drawArc(const Rect& rect, const Point& start, const Point& end) {
    Arc(deviceContext, toDevice(rect.left), toDevice(rect.top), toDevice(rect.right + 1),
        toDevice(rect.bottom + 1), toDevice(start.h), toDevice(start.v), toDevice(end.h),
        toDevice(end.v));
}

void DrawContext::fillPie(const Rect& rect, const Point& start, const Point& end) {
    NullPenScope noOutline(deviceContext);
    Pie(deviceContext, toDevice(rect.left + 1), toDevice(rect.top + 1), toDevice(rect.right),
        toDevice(rect.bottom), toDevice(start.h), toDevice(start.v), toDevice(end.h),
        toDevice(end.v));
}

void DrawContext::drawPixel(const Point& point, Color color) {
    if (scaled) {
        // The logical pixel's device block, a few pixels: no brush needed.
        for (std::int32_t y = toDevice(point.v); y < toDevice(point.v + 1); ++y) {
            for (std::int32_t x = toDevice(point.h); x < toDevice(point.h + 1); ++x) {
                SetPixel(deviceContext, x, y, systemColor(color));
            }
        }
        return;
    }
    SetPixel(deviceContext, point.h, point.v, systemColor(color));
}

void DrawContext::drawText(const char* text, const Rect& rect, bool opaque,
                           std::int32_t alignment) {
    if (text == nullptr) {
        return;
    }
    SetBkMode(deviceContext, opaque ? OPAQUE : TRANSPARENT);
    RECT area{toDevice(rect.left), toDevice(rect.top), toDevice(rect.right), toDevice(rect.bottom)};
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (alignment == alignCenter) {
        format |= DT_CENTER;
    } else if (alignment == alignRight) {
        format |= DT_RIGHT;
    } else {
        format |= DT_LEFT;
        // One logical pixel in.
        area.left = toDevice(rect.left + 1);
    }
    DrawTextA(deviceContext, text, -1, &area, format);
    SetBkMode(deviceContext, TRANSPARENT);
}

std::int32_t DrawContext::getButtonState() {
    // A negative key state means "down at this moment", independent of the message queue.
    std::int32_t state = 0;
    if (GetAsyncKeyState(VK_LBUTTON) < 0) {
        state |= buttonLeft;
    }
    if (GetAsyncKeyState(VK_MBUTTON) < 0) {
        state |= buttonMiddle;
    }
    if (GetAsyncKeyState(VK_RBUTTON) < 0) {
        state |= buttonRight;
    }
    if (GetAsyncKeyState(VK_SHIFT) < 0) {
        state |= modifierShift;
    }
    if (GetAsyncKeyState(VK_CONTROL) < 0) {
        state |= modifierControl;
    }
    if (GetAsyncKeyState(VK_MENU) < 0) {
        state |= modifierAlt;
    }
    return state;
}

std::int32_t DrawContext::getEventState() {
    return eventStateKnown ? eventState : getButtonState();
}

void DrawContext::getMousePosition(Point& where) {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    MapWindowPoints(nullptr, window, &cursor, 1);
    where(gui::toLogical(cursor.x, scale), gui::toLogical(cursor.y, scale));
}

} // namespace gui
