// What tells one slider-panel editor from another: which parameter sits where, where the
// rows of sliders and displays are, and how each display shows its parameter. Everything
// else about the editors is common (SliderPanelEditor).
#pragma once

#include <cstdint>
#include <span>

#include "framework/effect/core/Description.h"

namespace effect {

struct SliderPanelLayout {
    // Columns from left to right; there is one per parameter of the effect.
    const SliderPanelColumn* columns;
    std::int32_t columnCount;
    // Window rows of the top edges of the sliders and of the displays.
    std::int32_t sliderTop;
    std::int32_t displayTop;
    // The effect's parameter table, by index, for the displays of mapped value texts
    // (ColumnDisplay); without it each display shows what its column alone says.
    std::span<const ParameterSpec> parameters{};
};

// The layout a plug-in's description gives.
constexpr SliderPanelLayout sliderPanelLayoutOf(const EffectInfo& info) {
    return {info.columns.data(), static_cast<std::int32_t>(info.columns.size()), info.sliderTop,
            info.displayTop, info.parameters};
}

// Geometry shared by every layout, for the shipped track (16 pixels wide): columns 34 pixels
// apart, the first slider 31 pixels from the left edge and its display, 30 pixels wide,
// centred under it.
inline constexpr std::int32_t sliderPanelFirstSliderLeft = 31;
inline constexpr std::int32_t sliderPanelFirstDisplayLeft = 23;
inline constexpr std::int32_t sliderPanelColumnGap = 18;
inline constexpr std::int32_t sliderPanelDisplayWidth = 30;
inline constexpr std::int32_t sliderPanelDisplayHeight = 14;

// Resource ids of the three bitmaps every slider-panel plug-in ships.
inline constexpr int bitmapBackground = 128;
inline constexpr int bitmapSliderTrack = 129;
inline constexpr int bitmapSliderHandle = 130;

} // namespace effect
