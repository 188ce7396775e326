// Pictures as the tree passes them around: pixels as 0x00RRGGBB, rows from the top; and where
// the picture writers take their pixels from, a function of the position.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fileformats {

using PixelSource = std::function<std::uint32_t(int x, int y)>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + x]; }
    bool operator==(const Picture&) const = default;
};

} // namespace fileformats
