// Reading the committed BMP files and the table of every editor bitmap at every scale, for
// the tests of the files and of the libraries that embed them.
#pragma once

#include "framework/gui/Scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace artwork_tests {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t le32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::uint16_t le16(const Bytes& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Pixel {
    std::uint8_t r, g, b;
};

// The parts of a Windows bitmap file the editor's loader relies on.
struct BitmapFile {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::vector<Pixel> pixels; // top row first
};

// Parses an uncompressed bottom-up bitmap; a malformed one fails the calling test.
inline void parse(const Bytes& file, BitmapFile& out) {
    ASSERT_GE(file.size(), 54u);
    ASSERT_EQ(file[0], 'B');
    ASSERT_EQ(file[1], 'M');
    ASSERT_EQ(le32(file, 2), file.size()) << "bfSize";
    ASSERT_EQ(le32(file, 14), 40u) << "BITMAPINFOHEADER";
    out.width = static_cast<std::int32_t>(le32(file, 18));
    out.height = static_cast<std::int32_t>(le32(file, 22));
    ASSERT_GT(out.height, 0) << "rows bottom-up";
    ASSERT_EQ(le16(file, 26), 1) << "planes";
    out.bitsPerPixel = le16(file, 28);
    ASSERT_EQ(le32(file, 30), 0u) << "BI_RGB";
    const std::uint32_t colours = le32(file, 46);
    const std::uint32_t paletteEntries = out.bitsPerPixel == 8 ? (colours == 0 ? 256 : colours) : 0;
    ASSERT_LE(paletteEntries, 256u);
    const std::uint32_t offset = le32(file, 10);
    ASSERT_EQ(offset, 54 + paletteEntries * 4);
    const std::uint32_t stride = ((out.width * out.bitsPerPixel + 31) / 32) * 4;
    ASSERT_EQ(file.size(), offset + static_cast<size_t>(stride) * out.height);
    ASSERT_TRUE(out.bitsPerPixel == 8 || out.bitsPerPixel == 24);

    out.pixels.clear();
    for (std::int32_t y = 0; y < out.height; ++y) {
        const size_t row = offset + static_cast<size_t>(out.height - 1 - y) * stride;
        for (std::int32_t x = 0; x < out.width; ++x) {
            if (out.bitsPerPixel == 24) {
                const size_t at = row + static_cast<size_t>(x) * 3;
                out.pixels.push_back({file[at + 2], file[at + 1], file[at]});
            } else {
                const std::uint8_t index = file[row + static_cast<size_t>(x)];
                ASSERT_LT(index, paletteEntries);
                const size_t at = 54 + static_cast<size_t>(index) * 4;
                out.pixels.push_back({file[at + 2], file[at + 1], file[at]});
            }
        }
    }
}

// An effect whose editor bitmaps are checked: its name in lower case and its source folder
// from the project root ("plugins/<name>").
struct Effect {
    std::string lower;
    std::string folder;
};

// One bitmap at its logical size: the background's size is the editor's size, which each
// effect's design chooses; track and handle set the slider geometry, the same for all.
struct Picture {
    const char* name;
    int resourceId; // at the factor 1
    int width;      // 0: the effect's background, as its factor-1 file says
    int height;
    int bitsPerPixel;
};

inline const Picture pictures[] = {
    {"background", 128, 0, 0, 24},
    {"track", 129, 16, 160, 8},
    {"handle", 130, 14, 12, 8},
};

// The file of each picture at each editor factor, at the size the editor draws it:
// background.bmp at 1, background-125.bmp at 1.25 and so on, toDevice of the logical size, and
// its resource id, the picture's own plus 1000 for each step of the factor.
struct Case {
    std::string plugin; // lower case
    std::string folder;
    std::string file;
    int width;
    int height;
    int bitsPerPixel;
    bool handle;
    int resourceId;
};

inline std::filesystem::path resources(const std::string& folder) {
    return std::filesystem::path(SOURCE_ROOT) / folder / "resources";
}

// What an effect without its bitmaps is told: where its design goes and what draws them.
inline std::string missingArtwork(const Effect& effect) {
    return "no editor bitmaps in " + effect.folder + "/resources: write its design as " +
           effect.folder +
           "/resources/Design.cpp (as the other effects do) and draw them with "
           "cmake --build <build folder> --target regenerate_artwork";
}

// Every picture of the effects at every scale; an effect whose factor-1 background cannot be
// read fails the calling test with missingArtwork.
inline std::vector<Case> allCases(const std::vector<Effect>& effects) {
    std::vector<Case> cases;
    for (const Effect& effect : effects) {
        const Bytes background = readFile(resources(effect.folder) / "background.bmp");
        if (background.size() < 54) {
            ADD_FAILURE() << missingArtwork(effect);
            continue;
        }
        const auto width = static_cast<int>(le32(background, 18));
        const auto height = static_cast<int>(le32(background, 22));
        for (const double scale : gui::editorScales) {
            const std::string suffix =
                scale == 1 ? "" : "-" + std::to_string(static_cast<int>(scale * 100));
            for (const Picture& p : pictures) {
                const int w = p.width == 0 ? width : p.width;
                const int h = p.height == 0 ? height : p.height;
                cases.push_back({effect.lower, effect.folder, std::string(p.name) + suffix + ".bmp",
                                 gui::toDevice(w, scale), gui::toDevice(h, scale), p.bitsPerPixel,
                                 std::string(p.name) == "handle",
                                 p.resourceId + 1000 * gui::scaleIndex(scale)});
            }
        }
    }
    return cases;
}

inline std::filesystem::path committed(const Case& c) {
    return resources(c.folder) / c.file;
}

inline std::string name(const Case& c) {
    return c.folder + "/" + c.file;
}

} // namespace artwork_tests
