/*
 * Draws into an RGB pixel grid, keeping beside it a flag for each pixel that records whether
 * anything was drawn there. Shapes are given as signed distance functions, negative inside. shape
 * turns the distance at each pixel centre into coverage and blends the colour in by it, which
 * antialiases every edge over about one pixel. After drawing, keyUntouched can turn undrawn pixels
 * white, and bmp encodes the grid as a 24-bit BMP.
 */
#include "tools/gallery/Canvas.h"

#include "fileformats/Bmp.h"

#include <algorithm>
#include <cmath>

namespace gallery {

// Blends each 8-bit channel of packed 0xRRGGBB values separately, with rounding. Halfway from
// 0x000000 to 0xFFFFFF gives 127.5, which rounds to 0x80 in each channel.
Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [&](int shift) {
        const double from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
        return Rgb(std::lround(from + (to - from) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

double roundedBox(double x, double y, double left, double top, double right, double bottom,
                  double radius) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // These are the half-extents of the box shrunk by the radius; the distance to that inner box,
    // minus the radius, gives the rounded corners.
    const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    // Outside the inner box the distance is Euclidean to its nearest point; inside it, the min
    // term gives the negative distance to the nearest side.
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double circle(double x, double y, double cx, double cy, double radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

double segment(double x, double y, double x0, double y0, double x1, double y1, double halfWidth) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = dx * dx + dy * dy;
    // Projects the point onto the segment and clamps it to the ends, so the shape is a capsule
    // with round caps; a zero-length segment becomes a disc.
    const double t =
        length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - halfWidth;
}

// The fill colour does not count as drawn, so keyUntouched treats it as background.
Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, fill),
      touched_(std::size_t(width) * height, false) {}

void Canvas::set(int x, int y, Rgb color) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[index(x, y)] = color;
        touched_[index(x, y)] = true;
    }
}

void Canvas::shape(const Distance& distance, Rgb color, int left, int top, int right, int bottom,
                   double opacity) {
    // Clips the box to the canvas; right and bottom are exclusive.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Coverage at a pixel centre is full at distance -0.5 or less, half at 0, and none at
            // 0.5 or more.
            const double coverage = std::clamp(0.5 - distance(x + 0.5, y + 0.5), 0.0, 1.0);
            if (coverage > 0) {
                pixels_[index(x, y)] = mix(pixels_[index(x, y)], color, coverage * opacity);
                touched_[index(x, y)] = true;
            }
        }
    }
}

void Canvas::fillRect(int left, int top, int right, int bottom, Rgb color) {
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
            set(x, y, color);
        }
    }
}

void Canvas::verticalGradient(int left, int top, int right, int bottom, Rgb from, Rgb to) {
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
        // The colour uses the unclipped rows, so a gradient partly off the canvas keeps its slope.
        // The first row gets from, the row at bottom - 1 gets to, and a one-row band uses from.
        const Rgb color =
            mix(from, to, bottom - top > 1 ? double(y - top) / (bottom - top - 1) : 0);
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
            set(x, y, color);
        }
    }
}

void Canvas::roundRect(double left, double top, double right, double bottom, double radius,
                       Rgb color, double opacity) {
    // The box is padded by one pixel before and two after, because edge coverage reaches half a
    // pixel outside and int() truncates.
    shape([=](double x, double y) { return roundedBox(x, y, left, top, right, bottom, radius); },
          color, int(left) - 1, int(top) - 1, int(right) + 2, int(bottom) + 2, opacity);
}

void Canvas::disc(double cx, double cy, double radius, Rgb color, double opacity) {
    shape([=](double x, double y) { return circle(x, y, cx, cy, radius); }, color,
          int(cx - radius) - 1, int(cy - radius) - 1, int(cx + radius) + 2, int(cy + radius) + 2,
          opacity);
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, Rgb color,
                  double opacity) {
    const double h = width / 2;
    shape([=](double x, double y) { return segment(x, y, x0, y0, x1, y1, h); }, color,
          int(std::min(x0, x1) - h) - 1, int(std::min(y0, y1) - h) - 1,
          int(std::max(x0, x1) + h) + 2, int(std::max(y0, y1) + h) + 2, opacity);
}

void Canvas::paste(const Canvas& other, int x, int y) {
    // Pixels are copied through set, so they are clipped to this canvas and count as drawn.
    for (int j = 0; j < other.height(); ++j) {
        for (int i = 0; i < other.width(); ++i) {
            set(x + i, y + j, other.at(i, j));
        }
    }
}

void Canvas::keyUntouched() {
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        if (!touched_[i]) {
            pixels_[i] = 0xFFFFFF;
        } else if (pixels_[i] == 0xFFFFFF) {
            pixels_[i] = 0xFEFEFE; // a drawn white must not vanish as the key colour
        }
    }
}

std::vector<unsigned char> Canvas::bmp() const {
    return fileformats::encodeBmp24(width_, height_, [&](int x, int y) { return at(x, y); });
}

} // namespace gallery
