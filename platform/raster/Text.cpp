#include "platform/raster/Text.h"

#include <algorithm>

namespace platform::raster {

FontFace& faceOf(DeviceContext& dc) {
    Font* font = dc.font ? dc.font : static_cast<Font*>(stockObject(SYSTEM_FONT));
    if (!font->face) {
        font->face = FontFace::forRequest(font->logical);
    }
    return *font->face;
}

SIZE measureText(FontFace& face, const char* text, int length) {
    SIZE size{0, face.height()};
    for (int i = 0; i < length; ++i) {
        size.cx += face.advance(static_cast<unsigned char>(text[i]));
    }
    return size;
}

void drawTextRun(DeviceContext& dc, int x, int y, const char* text, int length, const RECT* clip,
                 int underlineIndex) {
    Canvas canvas(dc);
    if (!canvas.valid()) {
        return;
    }
    FontFace& face = faceOf(dc);
    RECT area = canvas.area();
    if (clip) {
        area.left = std::max(area.left, clip->left);
        area.top = std::max(area.top, clip->top);
        area.right = std::min(area.right, clip->right);
        area.bottom = std::min(area.bottom, clip->bottom);
    }
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    auto put = [&](int px, int py, std::uint32_t value) {
        if (px >= area.left && px < area.right && py >= area.top && py < area.bottom) {
            canvas.plot(px, py, value);
        }
    };
    const SIZE size = measureText(face, text, length);
    if (dc.bkMode == OPAQUE) {
        const std::uint32_t back = canvas.value(dc.bkColor);
        for (int row = std::max(y, int(area.top));
             row < std::min(y + int(size.cy), int(area.bottom)); ++row) {
            canvas.span(std::max(x, int(area.left)), std::min(x + int(size.cx), int(area.right)),
                        row, back);
        }
    }
    const std::uint32_t ink = canvas.value(dc.textColor);
    const int baseline = y + face.ascent();
    int penX = x;
    for (int i = 0; i < length; ++i) {
        const Glyph& glyph = face.glyph(static_cast<unsigned char>(text[i]));
        const int gx = penX + glyph.left, gy = baseline - glyph.top;
        for (int row = 0; row < glyph.height; ++row) {
            const std::uint8_t* cover = glyph.coverage.data() + std::size_t(row) * glyph.width;
            for (int col = 0; col < glyph.width; ++col) {
                if (cover[col]) {
                    put(gx + col, gy + row, ink);
                }
            }
        }
        if (i == underlineIndex) {
            for (int col = 0; col < glyph.advance; ++col) {
                put(penX + col, baseline + 1, ink);
            }
        }
        penX += glyph.advance;
    }
}

} // namespace platform::raster
