#include "tools/artwork/Painters.h"

#include <algorithm>
#include <utility>

namespace artwork {

Canvas paintHandle(const Design& design, const Grid& grid) {
    const Rgb cap = design.palette.cap;
    const Rgb groove = design.palette.groove;
    const int w = handleWidth;
    const int h = handleHeight;
    const int width = grid.at(w);
    const int height = grid.at(h);
    // Brightness of each row: a cap with a lit upper face and a shaded lower face, parted by
    // the centre line at row 5 that points at the scale. The rows, columns and corners set
    // by hand below are logical pixels; the rounding along the length is per device pixel.
    static constexpr double rows[handleHeight] = {1.46, 1.30, 1.20, 1.14, 1.07, 0.0,
                                                  1.42, 0.98, 0.92, 0.86, 0.72, 0.44};
    Canvas canvas(width, height);
    for (int row = 0; row < h; ++row) {
        grid.cells(0, row, w, row + 1, [&](int x, int y) {
            // Rounded along its length too: the ends turn away from the light.
            const double u = (x + 0.5) / width - 0.5;
            canvas.set(x, y, scale(cap, rows[row] * (1 - 0.3 * u * u)));
        });
    }
    grid.cells(1, 5, w - 1, 6, [&](int x, int y) { canvas.set(x, y, design.palette.capMark); });
    // Fine grip ribs on both faces.
    for (int row : {3, 8}) {
        grid.cells(2, row, w - 2, row + 1, [&](int x, int y) { canvas.shade(x, y, 0.9); });
    }
    // Side bevels: lit left edge, shaded right edge.
    const auto bevel = [&](int column, double factor) {
        grid.cells(column, 0, column + 1, h,
                   [&](int x, int y) { canvas.set(x, y, scale(canvas.get(x, y), factor)); });
    };
    bevel(0, 1.15);
    bevel(w - 2, 0.9);
    bevel(w - 1, 0.62);
    // Corners rounded by blending with the groove the handle always runs over; masked
    // drawing cannot leave them out without a key-coloured pixel.
    for (auto [cx, cy] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        grid.cell(cx, cy, [&](int x, int y) {
            canvas.set(x, y, mix(canvas.get(x, y), scale(groove, 0.8), 0.6));
        });
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = canvas.get(x, y);
            const Rgb8 q = quantize({std::min(c.r, handleCeiling), std::min(c.g, handleCeiling),
                                     std::min(c.b, handleCeiling)});
            canvas.set(
                x, y,
                {static_cast<double>(q.r), static_cast<double>(q.g), static_cast<double>(q.b)});
        }
    }
    return canvas;
}

} // namespace artwork
