// PNG pictures through libpng: written as 8-bit RGB, not interlaced, no chunks beyond the
// image; read from any PNG libpng reads, as 8-bit RGB.
#pragma once

#include <string>

#include "fileformats/Pixels.h"

namespace fileformats {

enum class PngResult { written, cannotOpen, cannotEncode, cannotWrite };

// Writes a width by height picture. The compression level is zlib's (0 to 9); -1 leaves
// libpng's default. A size below 1 by 1 writes nothing and reports cannotEncode.
PngResult writePng(const std::string& path, int width, int height, const PixelSource& pixel,
                   int compressionLevel = -1);

// False, with the picture left empty, when the file cannot be read as a picture.
bool readPng(const std::string& path, Picture& picture);

} // namespace fileformats
