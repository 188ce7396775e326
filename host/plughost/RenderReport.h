// What render reports about its output, whatever the plug-in's format: each channel's peak and
// RMS, the speed, and a failure when any sample is not finite.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace plughost {

struct ChannelStatistics {
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    std::int64_t nonFinite = 0;

    void add(float sample);
};

using StereoStatistics = std::array<ChannelStatistics, 2>;

// The "frames", "left", "right" and "speed" lines of the summary.
void printLevels(const StereoStatistics& statistics, std::int64_t framesDone, int sampleRate,
                 double processingSeconds);

// A render with NaN or infinite samples is no render: the file stays for a look at where
// they begin, but the command fails with one line saying how many. Returns the exit status.
int finiteOutputStatus(const StereoStatistics& statistics, std::int64_t framesDone,
                       const std::string& outputPath);

} // namespace plughost
