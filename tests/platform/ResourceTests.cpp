// Bitmap resources registered by a library and found by module and id.
#include "platform/Resources.h"
#include "platform/testing/Testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Little-endian, as BMP headers store their fields.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// A BMP file of the given pixels (0x00RRGGBB, rows from the top), 24 bits or 8 with a palette.
std::vector<unsigned char> bmp(int width, int height, const std::vector<std::uint32_t>& pixels,
                               int bits, bool topDown = false) {
    // An 8-bit file gets a palette of the distinct pixel values in first-seen order, so the six
    // colours of `picture` take indexes 0 to 5.
    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        for (auto p : pixels) {
            bool known = false;
            for (auto q : palette) {
                known = known || q == p;
            }
            if (!known) {
                palette.push_back(p);
            }
        }
    }
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits need 9 bytes and take 12,
    // while at 8 bits they need 3 and take 4.
    const int stride = ((width * bits + 31) / 32) * 4;
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 54 for 24 bits, 78 with the six-colour palette.
    const std::uint32_t offset = 14 + 40 + std::uint32_t(palette.size()) * 4;
    std::vector<unsigned char> out{'B', 'M'};
    // For 3x2 at 24 bits, the file size is 54 + 12 * 2 = 78.
    put32(out, offset + std::uint32_t(stride * height));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    // A negative height marks rows stored from the top.
    put32(out, std::uint32_t(topDown ? -height : height));
    put16(out, 1);
    put16(out, std::uint16_t(bits));
    // The header then gives no compression, the image size, 2835 pixels per metre both ways, the
    // palette length as colours used, and 0 important colours.
    put32(out, 0);
    put32(out, std::uint32_t(stride * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, std::uint32_t(palette.size()));
    put32(out, 0);
    // 0x00RRGGBB written low byte first gives a palette entry's blue, green, red, zero order.
    for (auto p : palette) {
        put32(out, p);
    }
    for (int row = 0; row < height; ++row) {
        // Bottom-up files store the last picture row first.
        const int y = topDown ? row : height - 1 - row;
        std::vector<unsigned char> line;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * width + x];
            if (bits == 24) {
                // Blue, green, red: the low byte of 0x00RRGGBB goes first.
                line.push_back(static_cast<unsigned char>(p));
                line.push_back(static_cast<unsigned char>(p >> 8));
                line.push_back(static_cast<unsigned char>(p >> 16));
            } else {
                std::size_t index = 0;
                // The palette was built from these same pixels, so the search always finds a
                // match.
                while (palette[index] != p) {
                    ++index;
                }
                line.push_back(static_cast<unsigned char>(index));
            }
        }
        // Zero bytes pad the row out to the stride.
        line.resize(std::size_t(stride), 0);
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// Turns a number into a module handle. Each test uses different numbers so that its registrations
// stay apart from the others'.
HINSTANCE module(std::uintptr_t value) {
    return reinterpret_cast<HINSTANCE>(value);
}

// A 3x2 picture, top row first, compared with what the loaded bitmap holds.
const std::vector<std::uint32_t> picture = {0xFF0000, 0x00FF00, 0x0000FF,
                                            0x123456, 0xFFFFFF, 0x000000};

struct BmpCase {
    const char* name;
    int bits;
    bool topDown;
};

void PrintTo(const BmpCase& c, std::ostream* os) {
    *os << c.name;
}

class BitmapResources : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BitmapResources, LoadWithTheirSizeAndPixels) {
    const auto data = bmp(3, 2, picture, GetParam().bits, GetParam().topDown);
    registerBitmapResource(module(0x5000), 128, data.data(), data.size());
    HBITMAP bitmap = LoadBitmapA(module(0x5000), MAKEINTRESOURCEA(128));
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    // A full-size result shows the handle describes a bitmap.
    ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), int(sizeof description));
    EXPECT_EQ(description.bmWidth, 3);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(platform::testing::bitmapPixels(bitmap).pixels, picture);
    DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapResources,
                         ::testing::Values(BmpCase{"TrueColour", 24, false},
                                           BmpCase{"Palette", 8, false},
                                           BmpCase{"TrueColourTopDown", 24, true}),
                         [](const ::testing::TestParamInfo<BmpCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BitmapResourceLookup, BuiltInDataIsReadWhereItLiesAndCopiedDataIsNot) {
    // The copying registration keeps its own bytes; the built-in one reads the caller's, so a
    // change to them shows in the next load.
    auto copied = bmp(3, 2, picture, 24);
    auto builtIn = bmp(3, 2, picture, 24);
    registerBitmapResource(module(0x9100), 128, copied.data(), copied.size());
    registerBuiltInBitmapResource(module(0x9100), 129, builtIn.data(), builtIn.size());
    // The last 12-byte row holds the picture's top row, and 8 bytes from the end is its offset 4.
    // That is the green byte of the second pixel (0x00FF00), which the flip below turns to black.
    const std::size_t firstPixel = copied.size() - 8; // inside the last stored row
    copied[firstPixel] ^= 0xFF;
    builtIn[firstPixel] ^= 0xFF;
    HBITMAP fromCopy = LoadBitmapA(module(0x9100), MAKEINTRESOURCEA(128));
    HBITMAP fromBuiltIn = LoadBitmapA(module(0x9100), MAKEINTRESOURCEA(129));
    ASSERT_NE(fromCopy, nullptr);
    ASSERT_NE(fromBuiltIn, nullptr);
    EXPECT_EQ(platform::testing::bitmapPixels(fromCopy).pixels, picture);
    EXPECT_NE(platform::testing::bitmapPixels(fromBuiltIn).pixels, picture);
    DeleteObject(fromCopy);
    DeleteObject(fromBuiltIn);
    unregisterBitmapResources(module(0x9100));
    // Unregistering removes the built-in registration as well.
    EXPECT_EQ(LoadBitmapA(module(0x9100), MAKEINTRESOURCEA(129)), nullptr);
}

TEST(BitmapResourceLookup, AnUnloadedModuleLeavesOnlyTheOthersBitmaps) {
    const auto data = bmp(3, 2, picture, 24);
    registerBitmapResource(module(0x9000), 128, data.data(), data.size());
    registerBitmapResource(module(0x9000), 129, data.data(), data.size());
    registerBitmapResource(module(0x9001), 128, data.data(), data.size());
    unregisterBitmapResources(module(0x9000));
    EXPECT_EQ(LoadBitmapA(module(0x9000), MAKEINTRESOURCEA(128)), nullptr);
    EXPECT_EQ(LoadBitmapA(module(0x9000), MAKEINTRESOURCEA(129)), nullptr);
    HBITMAP kept = LoadBitmapA(module(0x9001), MAKEINTRESOURCEA(128));
    EXPECT_NE(kept, nullptr);
    DeleteObject(kept);
}

TEST(BitmapResourceLookup, NeedsTheModuleAndTheId) {
    const auto data = bmp(3, 2, picture, 24);
    registerBitmapResource(module(0x6000), 129, data.data(), data.size());
    EXPECT_EQ(LoadBitmapA(module(0x6001), MAKEINTRESOURCEA(129)), nullptr);
    EXPECT_EQ(LoadBitmapA(module(0x6000), MAKEINTRESOURCEA(130)), nullptr);
    // A name string does not find a resource registered by number.
    EXPECT_EQ(LoadBitmapA(module(0x6000), "BITMAP129"), nullptr);
    // Only the low 16 bits of an id name the resource.
    HBITMAP bitmap = LoadBitmapA(module(0x6000), MAKEINTRESOURCEA(129 + 0x10000));
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
}

TEST(BitmapResourceLookup, EachLoadIsANewBitmap) {
    const auto data = bmp(3, 2, picture, 24);
    registerBitmapResource(module(0x7000), 128, data.data(), data.size());
    HBITMAP a = LoadBitmapA(module(0x7000), MAKEINTRESOURCEA(128));
    HBITMAP b = LoadBitmapA(module(0x7000), MAKEINTRESOURCEA(128));
    // Two loads give different handles, and deleting one leaves the other readable.
    EXPECT_NE(a, b);
    DeleteObject(a);
    EXPECT_EQ(platform::testing::bitmapPixels(b).width, 3);
    DeleteObject(b);
}

TEST(BitmapResourceLookup, DamagedDataLoadsNothing) {
    auto data = bmp(3, 2, picture, 24);
    // Cutting four bytes leaves less pixel data than the header promises.
    const std::vector<unsigned char> truncated(data.begin(), data.end() - 4);
    registerBitmapResource(module(0x8000), 128, truncated.data(), truncated.size());
    EXPECT_EQ(LoadBitmapA(module(0x8000), MAKEINTRESOURCEA(128)), nullptr);
    // Without the BM signature the data is no bitmap file.
    data[0] = 'X';
    registerBitmapResource(module(0x8000), 129, data.data(), data.size());
    EXPECT_EQ(LoadBitmapA(module(0x8000), MAKEINTRESOURCEA(129)), nullptr);
    // Ten bytes are fewer than the 14-byte file header.
    registerBitmapResource(module(0x8000), 130, data.data(), 10);
    EXPECT_EQ(LoadBitmapA(module(0x8000), MAKEINTRESOURCEA(130)), nullptr);
}

} // namespace
