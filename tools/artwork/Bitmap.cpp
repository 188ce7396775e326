/*
 * Turns a canvas into the bytes of an uncompressed BMP file, either as 24-bit pixels handed one at
 * a time to the fileformats encoder or as 8-bit indices into a palette built from the picture's
 * own colours. Both paths quantize each pixel and pack it as red, green, blue in the low 24 bits
 * before encoding, so the two formats agree on every colour.
 */
#include "tools/artwork/Bitmap.h"

#include <map>

#include "fileformats/Bmp.h"

namespace artwork {

namespace {

// 72 pixels per inch, the usual value of paint programs.
constexpr std::int32_t pixelsPerMetre = 2835;

std::uint32_t packed(Rgb8 c) {
    // Red lands in bits 16 to 23 and blue in the low byte; for example, (1, 2, 3) packs to 66051.
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

} // namespace

std::vector<std::uint8_t> encodeBmp24(const Canvas& canvas) {
    return fileformats::encodeBmp24(
        canvas.width(), canvas.height(),
        [&](int x, int y) { return packed(quantize(canvas.get(x, y))); }, pixelsPerMetre);
}

std::vector<std::uint8_t> encodeBmp8(const Canvas& canvas) {
    // Ordered by packed value, so palette indices rise with red first, then green, then blue; the
    // mapped index is a placeholder until the palette is written.
    std::map<std::uint32_t, std::uint8_t> palette;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            palette.emplace(packed(quantize(canvas.get(x, y))), 0);
            // Checked after every insert, so the 257th distinct colour stops the scan and returns
            // an empty vector rather than a file.
            if (palette.size() > 256) {
                return {};
            }
        }
    }
    std::vector<std::uint8_t> out =
        fileformats::bmpHeaders(canvas.width(), canvas.height(), 8, 256, pixelsPerMetre);
    std::uint8_t next = 0;
    for (auto& [colour, index] : palette) {
        index = next++;
        // RGBQUAD: blue, green, red, reserved.
        out.push_back(static_cast<std::uint8_t>(colour));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        out.push_back(0);
    }
    // Fills the unused entries with zero bytes so the table always holds the 256 entries the
    // header announces; 10 colours leave 246 × 4 = 984 zero bytes.
    out.resize(out.size() + (256 - palette.size()) * 4, 0);
    const std::uint32_t stride = fileformats::bmpRowBytes(canvas.width(), 8);
    // BMP stores the bottom row first.
    for (int y = canvas.height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width(); ++x) {
            out.push_back(palette.at(packed(quantize(canvas.get(x, y)))));
        }
        // Zero bytes bring each row up to the four-byte stride; a width of 30 gets two.
        for (std::uint32_t pad = static_cast<std::uint32_t>(canvas.width()); pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

} // namespace artwork
