/*
 * Writes a canvas as a PNG enlarged by a whole-number zoom, so each pixel becomes a zoom × zoom
 * block, and reports whether the file was written.
 */
#include "tools/artwork/Png.h"

#include <cstdint>

#include "fileformats/Png.h"

namespace artwork {

bool writePng(const std::string& path, const Canvas& canvas, int zoom) {
    if (zoom < 1) {
        return false;
    }
    return fileformats::writePng(
               path, canvas.width() * zoom, canvas.height() * zoom,
               [&](int x, int y) {
                   // Integer division maps zoom 3's columns 0, 1 and 2 all to source column 0.
                   const Rgb8 c = quantize(canvas.get(x / zoom, y / zoom));
                   return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
               },
               9) == fileformats::PngResult::written;
}

} // namespace artwork
