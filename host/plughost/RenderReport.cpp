/*
 * Gathers per-channel level statistics from the written output and prints the render's closing
 * report. ChannelStatistics::add is fed every written sample. printLevels turns each channel's
 * peak and sum of squares into levels with their dBFS values. finiteOutputStatus turns any
 * non-finite samples into the command's failure status.
 */
#include "host/plughost/RenderReport.h"

#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plughost {

namespace {

// A level of 0.5 prints as 0.500000 (-6.02 dBFS). Zero takes the other branch, since log10(0) is
// not finite.
std::string levelText(double level) {
    char text[64];
    if (level > 0.0) {
        std::snprintf(text, sizeof text, "%.6f (%.2f dBFS)", level, 20.0 * std::log10(level));
    } else {
        std::snprintf(text, sizeof text, "%.6f (-inf dBFS)", level);
    }
    return text;
}

} // namespace

// Non-finite samples are counted but kept out of the peak and the sum, so that a single NaN cannot
// hide the levels of the rest.
void ChannelStatistics::add(float sample) {
    if (!std::isfinite(sample)) {
        ++nonFinite;
        return;
    }
    peak = std::max(peak, std::fabs(sample));
    sumOfSquares += static_cast<double>(sample) * static_cast<double>(sample);
}

void printLevels(const StereoStatistics& statistics, std::int64_t framesDone, int sampleRate,
                 double processingSeconds) {
    // Uses the file's rate, not the rate the plug-in was told, because the frames are counted in
    // the written file.
    const double audioSeconds = static_cast<double>(framesDone) / sampleRate;
    std::printf("frames        %lld (%.3f s)\n", static_cast<long long>(framesDone), audioSeconds);
    const char* names[2] = {"left", "right"};
    for (std::size_t c = 0; c < 2; ++c) {
        const ChannelStatistics& s = statistics[c];
        // Divides by every frame, non-finite ones included. Four samples of 0.5 give a sum of 1.0
        // and an RMS of sqrt(0.25) = 0.5.
        const double rms =
            framesDone > 0 ? std::sqrt(s.sumOfSquares / static_cast<double>(framesDone)) : 0.0;
        std::printf("%-13s peak %s, RMS %s%s\n", names[c], levelText(s.peak).c_str(),
                    levelText(rms).c_str(), s.nonFinite > 0 ? ", NOT FINITE samples" : "");
    }
    // Skipped for an empty render or an unmeasured time, which would otherwise divide by zero.
    if (framesDone > 0 && processingSeconds > 0.0) {
        std::printf("speed         %.2f ns per sample, %.1f x real time\n",
                    processingSeconds * 1e9 / static_cast<double>(framesDone),
                    audioSeconds / processingSeconds);
    }
}

int finiteOutputStatus(const StereoStatistics& statistics, std::int64_t framesDone,
                       const std::string& outputPath) {
    const std::int64_t nonFinite = statistics[0].nonFinite + statistics[1].nonFinite;
    if (nonFinite == 0) {
        return exitSuccess;
    }
    // Flushes the report on stdout first, so that it comes before this error when both streams
    // share a terminal.
    std::fflush(stdout);
    // Two channels are written, so the total is twice the frame count.
    reportError(std::to_string(nonFinite) + " of " + std::to_string(2 * framesDone) +
                " output samples are not finite (NaN or infinite); " + outputPath + " holds them");
    return exitFailure;
}

} // namespace plughost
