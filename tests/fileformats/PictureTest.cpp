// The picture writers: the exact bytes of a BMP (the Windows shot and the committed bitmaps
// are written this way) and a PNG read back.
#include <gtest/gtest.h>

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
        fileformats::Picture back;
        ASSERT_TRUE(fileformats::readPng(path, back));
        ASSERT_EQ(back.width, 5);
        ASSERT_EQ(back.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(back.at(x, y), picture(x, y)) << x << "," << y << " at level " << level;
            }
        }
    }
    std::remove(path.c_str());
    EXPECT_EQ(fileformats::writePng(path, 0, 3, picture), fileformats::PngResult::cannotEncode);
    EXPECT_EQ(fileformats::writePng(path + ".missing/x.png", 5, 3, picture),
              fileformats::PngResult::cannotOpen);
    fileformats::Picture none;
    EXPECT_FALSE(fileformats::readPng(path + ".missing/x.png", none));
}

} // namespace
