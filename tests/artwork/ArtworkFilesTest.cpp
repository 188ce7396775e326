#include "tests/artwork/BitmapFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace artwork_tests {
namespace {

// The effects of this build's list (<build>/effects/effects.tsv): name, lower-case name, kind,
// source folder, summary, a line each.
std::vector<Effect> listedEffects() {
    std::vector<Effect> effects;
    std::ifstream in(EFFECTS_TSV);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos;
             start = tab + 1, tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        if (fields.size() == 5) {
            effects.push_back({fields[1], fields[3]});
        }
    }
    return effects;
}

const std::vector<Effect> effects = listedEffects();

class ArtworkFiles : public testing::Test {
protected:
    const std::vector<Case> cases = allCases(effects);
};

TEST_F(ArtworkFiles, HaveTheEditorsSizesAndDepthsAtEveryScale) {
    ASSERT_FALSE(effects.empty()) << "no effects in " << EFFECTS_TSV;
    // Every picture at every factor, for each effect.
    ASSERT_EQ(cases.size(), effects.size() * 3 * gui::editorScales.size());
    // A few sizes worked out by hand, so that the table is not only the formula again.
    struct Known {
        const char* file;
        int width;
        int height;
    };
    for (const Known& k :
         {Known{"tarvik/background-175.bmp", 613, 508}, Known{"tarvik/track-125.bmp", 20, 200},
          Known{"ombrel/handle-175.bmp", 25, 21}, Known{"quisel/background-150.bmp", 323, 405},
          Known{"quisel/background-200.bmp", 430, 540},
          Known{"tarvik/background-300.bmp", 1050, 870},
          Known{"ombrel/background-250.bmp", 713, 725}, Known{"quisel/handle-250.bmp", 35, 30},
          Known{"ombrel/track-300.bmp", 48, 480}}) {
        SCOPED_TRACE(k.file);
        BitmapFile bitmap;
        parse(
            readFile(resources("plugins/" + std::filesystem::path(k.file).parent_path().string()) /
                     std::filesystem::path(k.file).filename()),
            bitmap);
        EXPECT_EQ(bitmap.width, k.width);
        EXPECT_EQ(bitmap.height, k.height);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c));
        BitmapFile bitmap;
        parse(readFile(committed(c)), bitmap);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(bitmap.bitsPerPixel, c.bitsPerPixel);
    }
}

// Masked drawing leaves white pixels out; the handle must be drawn whole at every scale, and
// no pixel of it may come near white, where a display with fewer colour bits would round it
// to the key.
TEST_F(ArtworkFiles, HandlesHaveNoPixelNearWhite) {
    for (const Case& c : cases) {
        if (!c.handle) {
            continue;
        }
        SCOPED_TRACE(name(c));
        BitmapFile bitmap;
        parse(readFile(committed(c)), bitmap);
        ASSERT_EQ(bitmap.pixels.size(), static_cast<size_t>(c.width) * c.height);
        for (const Pixel& p : bitmap.pixels) {
            EXPECT_FALSE(p.r > 240 && p.g > 240 && p.b > 240)
                << int(p.r) << "," << int(p.g) << "," << int(p.b);
        }
    }
}

// The generator draws every effect's bitmaps from the design in its folder; an effect it draws
// none for has no design there.
TEST_F(ArtworkFiles, GeneratorReproducesThemByteForByte) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("artwork_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    const std::string command =
        std::string("\"") + ARTWORK_PROGRAM + "\" --out \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const Effect& effect : effects) {
        EXPECT_TRUE(std::filesystem::exists(out / effect.folder / "resources" / "background.bmp"))
            << missingArtwork(effect);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c));
        const Bytes drawn = readFile(out / c.folder / "resources" / c.file);
        if (drawn.empty()) {
            continue; // reported above
        }
        EXPECT_TRUE(drawn == readFile(committed(c)))
            << "regenerate with the regenerate_artwork target";
    }
    std::filesystem::remove_all(out);
}

} // namespace
} // namespace artwork_tests
