// Where the picture writers take their pixels from: a function of the position, top-down,
// giving 0x00RRGGBB.
#pragma once

#include <cstdint>
#include <functional>

namespace fileformats {

using PixelSource = std::function<std::uint32_t(int x, int y)>;

} // namespace fileformats
