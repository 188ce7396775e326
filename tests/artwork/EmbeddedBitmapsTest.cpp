// Every listed effect's library holds its editor's bitmaps at every scale under the agreed ids: the
// build embeds them in the plug-in's core (which the VST 2, LV2 and CLAP libraries all link),
// and the platform layer loads them by module and id, each at its size and with the pixels of
// its committed file.
#include "framework/effect/editors/EffectList.h"
#include "platform/Resources.h"
#include "platform/testing/Testing.h"
#include "tests/artwork/BitmapFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace artwork_tests {
namespace {

TEST(EmbeddedBitmaps, EveryLibraryHoldsAllItsBitmapsAtEveryScale) {
    std::size_t checked = 0;
    std::size_t files = 0;
    std::uintptr_t handle = 0;
    for (const effect::ListedEffect& listed : effect::listedEffects()) {
        SCOPED_TRACE(listed.name);
        ASSERT_NE(listed.registerBitmaps, nullptr);
        const std::vector<Case> cases = allCases({{listed.lower, listed.folder}});
        files += 3 * gui::editorScales.size();
        // A stand-in module handle of the effect's own.
        handle += 0x100000;
        const auto module = reinterpret_cast<HINSTANCE>(handle);
        listed.registerBitmaps(module);
        for (const Case& c : cases) {
            SCOPED_TRACE(name(c) + " as " + std::to_string(c.resourceId));
            HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(c.resourceId));
            ASSERT_NE(bitmap, nullptr);
            BITMAP description{};
            ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description),
                      int(sizeof description));
            EXPECT_EQ(description.bmWidth, c.width);
            EXPECT_EQ(description.bmHeight, c.height);
            // The very file: a mixed-up path or a stale embedding shows in the pixels.
            BitmapFile file;
            parse(readFile(committed(c)), file);
            const platform::testing::Image image = platform::testing::bitmapPixels(bitmap);
            ASSERT_EQ(image.pixels.size(), file.pixels.size());
            for (std::size_t i = 0; i < file.pixels.size(); ++i) {
                const Pixel p = file.pixels[i];
                const std::uint32_t expected = std::uint32_t(p.r) << 16 | p.g << 8 | p.b;
                ASSERT_EQ(image.pixels[i], expected) << "pixel " << i;
            }
            DeleteObject(bitmap);
            ++checked;
        }
        unregisterBitmapResources(module);
    }
    EXPECT_EQ(checked, files);
}

} // namespace
} // namespace artwork_tests
