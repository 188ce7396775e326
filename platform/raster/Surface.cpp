#include "platform/raster/Surface.h"

#include <algorithm>

namespace platform::raster {

Surface::Surface(int w, int h, int bpp, std::uint32_t fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), bitsPerPixel(bpp),
      pixels(std::size_t(width) * std::size_t(height), fill) {}

void Surface::resize(int newWidth, int newHeight, std::uint32_t fill) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    std::vector<std::uint32_t> next(std::size_t(newWidth) * std::size_t(newHeight), fill);
    const int w = std::min(width, newWidth), h = std::min(height, newHeight);
    for (int y = 0; y < h; ++y) {
        std::copy_n(row(y), w, next.data() + std::size_t(y) * std::size_t(newWidth));
    }
    pixels.swap(next);
    width = newWidth;
    height = newHeight;
    changedAll();
}

namespace {

bool touches(const RECT& a, const RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RECT joined(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

long long area(const RECT& r) {
    return static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
}

} // namespace

void Damage::add(const RECT& rect) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return;
    }
    for (int i = 0; i < count_; ++i) {
        if (touches(rects_[std::size_t(i)], rect)) {
            rects_[std::size_t(i)] = joined(rects_[std::size_t(i)], rect);
            settle(i);
            return;
        }
    }
    if (count_ < capacity) {
        rects_[std::size_t(count_++)] = rect;
        return;
    }
    int best = 0;
    long long bestGrowth = -1;
    for (int i = 0; i < count_; ++i) {
        const RECT& r = rects_[std::size_t(i)];
        const long long growth = area(joined(r, rect)) - area(r);
        if (bestGrowth < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    rects_[std::size_t(best)] = joined(rects_[std::size_t(best)], rect);
    settle(best);
}

void Damage::settle(int index) {
    bool joinedOne = true;
    while (joinedOne) {
        joinedOne = false;
        for (int i = 0; i < count_; ++i) {
            if (i != index && touches(rects_[std::size_t(i)], rects_[std::size_t(index)])) {
                rects_[std::size_t(index)] =
                    joined(rects_[std::size_t(index)], rects_[std::size_t(i)]);
                // The last one takes the freed place; the one that moved keeps its index.
                rects_[std::size_t(i)] = rects_[std::size_t(--count_)];
                if (index == count_) {
                    index = i;
                }
                joinedOne = true;
                break;
            }
        }
    }
}

} // namespace platform::raster
