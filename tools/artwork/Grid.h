#pragma once

#include "framework/gui/Scale.h"
#include "tools/artwork/Shapes.h"
#include "tools/artwork/Typeface.h"

#include <cmath>

namespace artwork {

// The device pixels a picture is painted in for one editor factor. The designs give their
// geometry in logical pixels, the editor's layout numbers; the editor draws at the factor
// through gui::toDevice, so every edge the editor places (a slider, a display, the window)
// maps through the same formula here and the artwork meets the controls at every factor.
struct Grid {
    double factor = 1;

    // The device column or row a logical coordinate starts at.
    int at(int logical) const { return gui::toDevice(logical, factor); }
    // The same for a coordinate that may lie between pixels (toDevice's rounding, kept
    // fractional where there is a fraction left after it).
    double edge(double logical) const { return std::floor(logical * factor + 0.5); }
    // A distance: a radius, a bevel's width, a shadow's reach.
    double length(double logical) const { return logical * factor; }

    Box box(const Box& logical) const {
        return {edge(logical.x0), edge(logical.y0), edge(logical.x1), edge(logical.y1)};
    }

    // A text style set at the device size: the same letters, scaled.
    TextStyle text(TextStyle logical) const {
        logical.size *= factor;
        logical.tracking *= factor;
        return logical;
    }

    // Calls paint(x, y) for every device pixel of the logical rectangle x0 .. x1 - 1,
    // y0 .. y1 - 1: a hand-set logical pixel covers toDevice(x) .. toDevice(x + 1) - 1.
    template <typename Paint> void cells(int x0, int y0, int x1, int y1, Paint paint) const {
        for (int y = at(y0); y < at(y1); ++y) {
            for (int x = at(x0); x < at(x1); ++x) {
                paint(x, y);
            }
        }
    }
    template <typename Paint> void cell(int x, int y, Paint paint) const {
        cells(x, y, x + 1, y + 1, paint);
    }
};

} // namespace artwork
