/*
 * Writes and reads PNG files through libpng. writePng opens the file, makes libpng's write and
 * info structures and hands them to encode, which sends one row at a time built from the pixel
 * function. The buffer for that row lives in writePng, so libpng's error jump out of encode skips
 * no destructor. readPng uses libpng's simplified reading interface and repacks its bytes into a
 * Picture.
 */
#include "fileformats/Png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace fileformats {

namespace {

// The part that libpng may leave by its error jump: nothing here needs a destructor, so the
// jump skips none.
bool encode(png_structp png, png_infop info, std::FILE* file, int width, int height, png_byte* row,
            const PixelSource& pixel, int compressionLevel) {
    // libpng jumps back here on any error raised after this point, making setjmp return nonzero.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    if (compressionLevel >= 0) {
        png_set_compression_level(png, compressionLevel);
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            // 0x00RRGGBB is split into red, green and blue bytes, in that order.
            row[3 * x] = png_byte(p >> 16);
            row[3 * x + 1] = png_byte(p >> 8);
            row[3 * x + 2] = png_byte(p);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

PngResult writePng(const std::string& path, int width, int height, const PixelSource& pixel,
                   int compressionLevel) {
    if (width <= 0 || height <= 0) {
        return PngResult::cannotEncode;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return PngResult::cannotOpen;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(std::size_t(width) * 3);
    // When either structure could not be made, encode is never called and the result is
    // cannotEncode.
    const bool encoded = info != nullptr && encode(png, info, file, width, height, row.data(),
                                                   pixel, compressionLevel);
    // The structures are freed and the file closed whatever encode returned; a failed encode is
    // reported ahead of a failed close.
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    if (!encoded) {
        return PngResult::cannotEncode;
    }
    return closed ? PngResult::written : PngResult::cannotWrite;
}

bool readPng(const std::string& path, Picture& picture) {
    picture = Picture{};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    // Asking for RGB makes libpng convert any colour type and bit depth to three bytes per pixel;
    // PNG_IMAGE_SIZE then sizes the buffer for that format.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for rows packed one after another, top row first.
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return false;
    }
    picture.width = int(png.width);
    picture.height = int(png.height);
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Each pixel's three bytes become one 0x00RRGGBB value, in the row order Picture uses.
        picture.pixels[i] = std::uint32_t(bytes[i * 3]) << 16 |
                            std::uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    }
    return true;
}

} // namespace fileformats
