// The picture writers: the exact bytes of a BMP (the Windows shot and the committed bitmaps
// are written this way) and a PNG read back through libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fileformats/Bmp.h"
#include "fileformats/Png.h"

namespace {

std::uint32_t picture(int x, int y) {
    return std::uint32_t(0x10 * x + 1) << 16 | std::uint32_t(0x20 * y + 2) << 8 | 0x33;
}

TEST(Bmp, TwentyFourBitRowsAreStoredBottomUpAndPaddedToFourBytes) {
    const std::vector<std::uint8_t> file = fileformats::encodeBmp24(3, 2, picture, 2835);
    // clang-format off
    const std::vector<std::uint8_t> expected = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // 3 x 2, 24 bits, BI_RGB
        24, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,               // image size, resolution
        0, 0, 0, 0, 0, 0, 0, 0,                                        // no palette
        0x33, 0x22, 0x01, 0x33, 0x22, 0x11, 0x33, 0x22, 0x21, 0, 0, 0, // row y = 1 first, padded
        0x33, 0x02, 0x01, 0x33, 0x02, 0x11, 0x33, 0x02, 0x21, 0, 0, 0, // row y = 0
    };
    // clang-format on
    EXPECT_EQ(file, expected);
    // Without a resolution, as the shot and the test fixtures write it.
    const std::vector<std::uint8_t> plain = fileformats::encodeBmp24(3, 2, picture);
    EXPECT_EQ(plain[38] | plain[39] | plain[42] | plain[43], 0);
}

TEST(Png, PicturesComeBackPixelForPixelAtEveryCompression) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "fileformats_picture.png").string();
    for (int level : {-1, 0, 9}) {
        ASSERT_EQ(fileformats::writePng(path, 5, 3, picture, level),
                  fileformats::PngResult::written);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
        ASSERT_EQ(image.width, 5u);
        ASSERT_EQ(image.height, 3u);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const png_byte* p = &pixels[std::size_t(y * 5 + x) * 3];
                EXPECT_EQ(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2],
                          picture(x, y))
                    << x << "," << y << " at level " << level;
            }
        }
    }
    std::remove(path.c_str());
    EXPECT_EQ(fileformats::writePng(path, 0, 3, picture), fileformats::PngResult::cannotEncode);
    EXPECT_EQ(fileformats::writePng(path + ".missing/x.png", 5, 3, picture),
              fileformats::PngResult::cannotOpen);
}

} // namespace
