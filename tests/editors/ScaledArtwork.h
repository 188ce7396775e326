// The plug-ins' bitmaps at the editor scales, as the tests see them: the ones the plug-in
// registered, or only some of them, as in a library that lacks the others.
#pragma once

#include <cstdint>
#include <vector>

#include "fileformats/Bmp.h"
#include "framework/effect/editors/SliderPanelLayout.h"
#include "platform/ModuleHandle.h"
#include "platform/Resources.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"

namespace editortest {

inline constexpr std::int32_t editorBitmapIds[3] = {
    effect::bitmapBackground, effect::bitmapSliderTrack, effect::bitmapSliderHandle};

inline HINSTANCE thisModule() {
    return static_cast<HINSTANCE>(moduleHandle);
}

// The registered bitmap of the id, as pixels; empty when there is none.
inline platform::testing::Image registeredBitmap(std::int32_t id) {
    HBITMAP bitmap = LoadBitmapA(thisModule(), MAKEINTRESOURCEA(id));
    if (bitmap == nullptr) {
        return {};
    }
    platform::testing::Image image = platform::testing::bitmapPixels(bitmap);
    DeleteObject(bitmap);
    return image;
}

inline void registerImage(std::int32_t id, int width, int height,
                          const fileformats::PixelSource& pixel) {
    const std::vector<std::uint8_t> file = fileformats::encodeBmp24(width, height, pixel);
    registerBitmapResource(thisModule(), id, file.data(), file.size());
}

// Leaves only the 1x bitmaps registered, and of the scaled ones those the ids name.
inline void keepOnlyBaseArtwork(const std::vector<std::int32_t>& scaledToKeep = {}) {
    std::vector<std::pair<std::int32_t, platform::testing::Image>> kept;
    for (std::int32_t id : editorBitmapIds) {
        kept.emplace_back(id, registeredBitmap(id));
    }
    for (std::int32_t id : scaledToKeep) {
        kept.emplace_back(id, registeredBitmap(id));
    }
    unregisterBitmapResources(thisModule());
    for (const auto& [id, image] : kept) {
        if (image.width > 0) {
            registerImage(id, image.width, image.height,
                          [&image](int x, int y) { return image.at(x, y); });
        }
    }
}

} // namespace editortest
