/*
 * Draws antialiased rounded rectangles on a canvas. A signed distance to the rounded box gives
 * each pixel's covered share, and the fill, shade, recess and raise routines scan the box plus a
 * margin, weighting their effect by that share. Recess and raise derive walls, lips and bevels
 * from the same box shifted or inset by unit, so the difference of two coverages picks out a strip
 * about unit wide along chosen sides.
 */
#include "tools/artwork/Shapes.h"

#include <algorithm>
#include <cmath>

namespace artwork {

// Signed distance from the point to the rounded box's edge; negative inside.
static double distance(const Box& box, double radius, double px, double py) {
    const double cx = (box.x0 + box.x1) / 2;
    const double cy = (box.y0 + box.y1) / 2;
    // The half-size of the straight part between the corner arcs; box 0..10 with radius 2 gives
    // centre 5 and hx 3.
    const double hx = (box.x1 - box.x0) / 2 - radius;
    const double hy = (box.y1 - box.y0) / 2 - radius;
    const double qx = std::fabs(px - cx) - hx;
    const double qy = std::fabs(py - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double inside = std::min(std::max(qx, qy), 0.0);
    // In that box, pixel 9's centre 9.5 gives qx 1.5 and distance -0.5, fully inside; pixel 10's
    // centre 10.5 gives +0.5, fully outside.
    return outside + inside - radius;
}

double coverage(const Box& box, double radius, int x, int y) {
    // An empty or inverted box, such as one inset past its middle, covers nothing.
    if (box.x1 <= box.x0 || box.y1 <= box.y0) {
        return 0;
    }
    // Pixel-wide ramp across the edge; for straight edges this is the exact covered area.
    const double d = distance(box, radius, x + 0.5, y + 0.5);
    // Distances from -0.5 to 0.5 ramp linearly from full to no cover.
    return std::clamp(0.5 - d, 0.0, 1.0);
}

template <typename Paint>
static void forBox(Canvas& canvas, const Box& box, double margin, Paint paint) {
    // The margin lets the antialiased rim be reached; the bounds are clamped so pixels off the
    // canvas are never touched.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0 - margin)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0 - margin)));
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(box.x1 + margin)));
    const int y1 = std::min(canvas.height(), static_cast<int>(std::ceil(box.y1 + margin)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            paint(x, y);
        }
    }
}

void shadeBox(Canvas& canvas, const Box& box, double radius, double factor) {
    forBox(canvas, box, 1, [&](int x, int y) {
        const double c = coverage(box, radius, x, y);
        if (c > 0) {
            // Coverage blends the factor toward 1; half coverage with factor 0.8 shades by 0.9.
            canvas.shade(x, y, 1 + (factor - 1) * c);
        }
    });
}

void fillBox(Canvas& canvas, const Box& box, double radius, Rgb colour, double opacity) {
    forBox(canvas, box, 1, [&](int x, int y) {
        canvas.blend(x, y, colour, opacity * coverage(box, radius, x, y));
    });
}

void recess(Canvas& canvas, const Box& box, double radius, const RecessLook& look, double unit) {
    const Box wall = box.moved(1.5 * unit, 1.5 * unit);
    const Box softWall = box.moved(3 * unit, 3 * unit);
    const Box lip = box.moved(unit, unit);
    const Box ring = box.inset(unit);
    // The extra unit of margin reaches the lip, which lies a unit beyond the box's lower and right
    // edges.
    forBox(canvas, box, 1 + unit, [&](int x, int y) {
        const double inside = coverage(box, radius, x, y);
        if (inside > 0) {
            canvas.shade(x, y, 1 + (look.floorShade - 1) * inside);
            // Inside the box but outside its copy moved down and right: a strip along the upper
            // and left walls, 1.5 units wide here and 3 for the softer shadow.
            const double nearWall = inside * (1 - coverage(wall, radius, x, y));
            const double farWall = inside * (1 - coverage(softWall, radius, x, y));
            canvas.shade(x, y, 1 - look.wallShadow * (0.7 * nearWall + 0.3 * farWall));
            // Box coverage minus the coverage of the box inset by unit leaves a line unit wide all
            // round.
            const double edge = inside - coverage(ring, std::max(radius - unit, 0.0), x, y);
            canvas.blend(x, y, look.outlineColour, look.outline * edge);
        }
        // The shifted lip's cover outside the box: a strip past the lower and right edges.
        const double lit = coverage(lip, radius, x, y) * (1 - inside);
        canvas.blend(x, y, look.highlight, look.lipHighlight * lit);
    });
}

void raise(Canvas& canvas, const Box& box, double radius, double light, double dark, double unit) {
    const Box upper = box.moved(unit, unit);
    const Box lower = box.moved(-unit, -unit);
    forBox(canvas, box, 1, [&](int x, int y) {
        const double inside = coverage(box, radius, x, y);
        if (inside <= 0) {
            return;
        }
        // Shifting down and right exposes the top and left strip; the opposite shift below exposes
        // the bottom and right strip.
        const double lit = inside * (1 - coverage(upper, radius, x, y));
        const double shaded = inside * (1 - coverage(lower, radius, x, y));
        canvas.shade(x, y, 1 + light * lit - dark * shaded);
    });
}

} // namespace artwork
