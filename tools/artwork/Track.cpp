#include "tools/artwork/Painters.h"

#include <algorithm>
#include <cmath>

namespace artwork {

Canvas paintTrack(const Design& design, const Grid& grid) {
    const Rgb groove = design.palette.groove;
    const int width = grid.at(trackWidth);
    const int height = grid.at(trackHeight);
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        // Where the pixel's centre lies along the track, in logical pixels.
        const double logicalY = (y + 0.5) / grid.factor;
        for (int x = 0; x < width; ++x) {
            // The floor of the groove: darker towards the walls, lit a little from above.
            const double across = (x + 0.5) / width - 0.5;
            const double along = static_cast<double>(y) / (height - 1);
            double f = (1.06 - 0.9 * across * across) * (1.04 - 0.08 * along);
            // The upper wall casts a short shadow onto the floor.
            f *= 1 - 0.35 * std::exp(-(logicalY - 1) / 2.0);
            canvas.set(x, y, scale(groove, f));
        }
    }
    // The slot the handle's stem runs in, rounded at both ends: the hand-set columns and rows
    // below are logical pixels.
    const int slotTop = 4;
    const int slotBottom = trackHeight - 5;
    for (int y = slotTop; y <= slotBottom; ++y) {
        const double end = (y == slotTop || y == slotBottom) ? 0.55 : 1.0;
        grid.cells(7, y, 9, y + 1, [&](int dx, int dy) {
            canvas.blend(dx, dy, {6, 7, 8}, 0.85 * end);
        });
        grid.cell(6, y, [&](int dx, int dy) { canvas.shade(dx, dy, 1 - 0.22 * end); });
        grid.cell(9, y,
                  [&](int dx, int dy) { canvas.blend(dx, dy, scale(groove, 1.9), 0.5 * end); });
    }
    // The cut's edges: in shadow at the top and left, catching the light at the bottom and
    // right.
    grid.cells(0, 0, 1, trackHeight, [&](int x, int y) { canvas.set(x, y, scale(groove, 0.5)); });
    grid.cells(1, 0, 2, trackHeight,
               [&](int x, int y) { canvas.blend(x, y, scale(groove, 0.6), 0.5); });
    grid.cells(trackWidth - 1, 0, trackWidth, trackHeight,
               [&](int x, int y) { canvas.set(x, y, mix(groove, design.palette.face, 0.45)); });
    grid.cells(0, 0, trackWidth, 1, [&](int x, int y) { canvas.set(x, y, scale(groove, 0.45)); });
    grid.cells(1, trackHeight - 1, trackWidth, trackHeight,
               [&](int x, int y) { canvas.set(x, y, mix(groove, design.palette.face, 0.5)); });
    // Whole channel steps keep the palette small.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb8 q = quantize(canvas.get(x, y));
            canvas.set(
                x, y,
                {static_cast<double>(q.r), static_cast<double>(q.g), static_cast<double>(q.b)});
        }
    }
    return canvas;
}

} // namespace artwork
