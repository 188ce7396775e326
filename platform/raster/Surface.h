// A pixel buffer: 32-bit colour (0x00RRGGBB) or one bit per pixel. One-bit pixels are kept one
// word each, 0 or 0xFFFFFF, so that the bitwise raster operations treat both kinds alike.
#pragma once

#include "platform/api/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform::raster {

constexpr std::uint32_t monoZero = 0x000000;
constexpr std::uint32_t monoOne = 0xFFFFFF;
constexpr std::uint32_t pixelMask = 0xFFFFFF;

inline std::uint32_t pixelFromColor(COLORREF color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

inline COLORREF colorFromPixel(std::uint32_t pixel) {
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// The one-bit value that a colour becomes when drawn on a monochrome surface: the nearer of
// black and white.
inline std::uint32_t monoFromColor(COLORREF color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return toWhite < toBlack ? monoOne : monoZero;
}

// The parts of a surface changed since whoever shows it last took them: a few rectangles. One
// that touches or overlaps a rectangle already there joins it, and when all places are taken
// the new one joins the rectangle it grows least, so two small changes far apart stay two small
// rectangles and no change is ever left out.
class Damage {
public:
    static constexpr int capacity = 8;

    // Adds the rectangle (left and top inside, right and bottom outside); an empty one is no
    // change.
    void add(const RECT& rect);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    int count() const { return count_; }
    const RECT& operator[](int index) const { return rects_[std::size_t(index)]; }

private:
    // Joins the rectangle at the index with every other one it touches, until none does.
    void settle(int index);

    std::array<RECT, capacity> rects_{};
    int count_ = 0;
};

struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    std::vector<std::uint32_t> pixels;
    // Windows' surfaces record what drawing changes, for the backend that puts them on a screen;
    // bitmaps' surfaces do not.
    bool tracksDamage = false;
    Damage damage;

    Surface() = default;
    Surface(int width, int height, int bitsPerPixel, std::uint32_t fill = 0);

    bool mono() const { return bitsPerPixel == 1; }
    std::uint32_t* row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
    const std::uint32_t* row(int y) const {
        return pixels.data() + std::size_t(y) * std::size_t(width);
    }
    // The device value of a colour on this surface.
    std::uint32_t deviceValue(COLORREF color) const {
        return mono() ? monoFromColor(color) : pixelFromColor(color);
    }
    // Resizes, keeping the pixels that stay inside and filling new ones.
    void resize(int newWidth, int newHeight, std::uint32_t fill);
    // Records that drawing changed the rectangle (when the surface tracks damage).
    void changed(const RECT& rect) {
        if (tracksDamage) {
            damage.add(rect);
        }
    }
    // Records that every pixel changed.
    void changedAll() { changed(RECT{0, 0, width, height}); }
};

} // namespace platform::raster
