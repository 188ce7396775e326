// Windows device-independent bitmap files: BITMAPFILEHEADER, BITMAPINFOHEADER, uncompressed
// (BI_RGB), rows bottom-up and padded to four bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileformats/Pixels.h"

namespace fileformats {

// The two headers of a bottom-up picture whose palette (paletteEntries colours, written by the
// caller after the headers) and pixel rows follow. The resolution fields hold pixelsPerMetre.
std::vector<std::uint8_t> bmpHeaders(int width, int height, int bitsPerPixel,
                                     std::uint32_t paletteEntries, std::int32_t pixelsPerMetre);

// The bytes of one row of bitsPerPixel pixels, padding included.
std::uint32_t bmpRowBytes(int width, int bitsPerPixel);

// A whole 24-bit file.
std::vector<std::uint8_t> encodeBmp24(int width, int height, const PixelSource& pixel,
                                      std::int32_t pixelsPerMetre = 0);

// Writes the bytes to a file; false when they could not all be written.
bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace fileformats
