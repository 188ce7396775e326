/*
 * Writes uncompressed bitmap files into a byte vector. bmpHeaders lays out the 14-byte file header
 * and the 40-byte info header, sizing the file with bmpRowBytes. encodeBmp24 appends the pixel
 * rows after them, bottom row first, taking each pixel from the caller's function. writeFileBytes
 * then puts any such vector on disk.
 */
#include "fileformats/Bmp.h"

#include <cstdio>

namespace fileformats {

namespace {

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;

// Little-endian: the low byte goes first, as every multi-byte field of the format needs; bits
// above the lower 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// Rounds each row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, 16 bytes.
std::uint32_t bmpRowBytes(int width, int bitsPerPixel) {
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31) /
            32) *
           4;
}

std::vector<std::uint8_t> bmpHeaders(int width, int height, int bitsPerPixel,
                                     std::uint32_t paletteEntries, std::int32_t pixelsPerMetre) {
    const std::uint32_t imageSize =
        bmpRowBytes(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
    // Pixel data starts after both headers and a palette of four bytes per entry; with no palette
    // that is 54.
    const std::uint32_t offset = fileHeaderSize + infoHeaderSize + paletteEntries * 4;
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageSize);
    put32(out, 0);
    put32(out, offset);
    put32(out, infoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // positive: bottom-up
    put16(out, 1);                                  // planes
    put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, static_cast<std::uint32_t>(pixelsPerMetre));
    put32(out, static_cast<std::uint32_t>(pixelsPerMetre));
    put32(out, paletteEntries);
    put32(out, 0); // all colours important
    return out;
}

std::vector<std::uint8_t> encodeBmp24(int width, int height, const PixelSource& pixel,
                                      std::int32_t pixelsPerMetre) {
    std::vector<std::uint8_t> out = bmpHeaders(width, height, 24, 0, pixelsPerMetre);
    const std::uint32_t stride = bmpRowBytes(width, 24);
    // Rows go out from the last one up, because a positive height marks the file bottom-up while
    // the source numbers its rows from the top.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = pixel(x, y);
            // 0x00RRGGBB goes out as blue, green, red.
            out.push_back(static_cast<std::uint8_t>(rgb));
            out.push_back(static_cast<std::uint8_t>(rgb >> 8));
            out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        }
        // Pads from the row's 3 * width bytes up to the stride: one zero byte for a 5-pixel row.
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as failure.
    return std::fclose(file) == 0 && written;
}

} // namespace fileformats
