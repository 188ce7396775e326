// The files the Windows tests pass between the two builds: float WAV audio and BMP pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileformats/Pixels.h"

namespace windows_tests {

struct Audio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
};

bool writeFloatWav(const std::string& path, const Audio& audio);
// 32-bit float WAV only; other chunks are skipped. False on anything else.
bool readFloatWav(const std::string& path, Audio& audio);

using Picture = fileformats::Picture; // 0x00RRGGBB, rows from the top

// Uncompressed 24- or 32-bit BMP files, rows in either order.
bool readBmp(const std::string& path, Picture& picture);

} // namespace windows_tests
