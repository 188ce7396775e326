// The files a render test hands plughost and reads back: an input whose channel 0 carries the
// test signal, and the two-channel output split into its channels.
#pragma once

#include <sndfile.h>

#include <functional>
#include <string>
#include <vector>

// A 32-bit float WAV of frames frames at rate: channel 0 carries sample(frame), every further
// channel 0.875, which must never reach the plug-in. Reports a file it cannot write.
void writeTestInput(const std::string& path, int channels, int rate, int frames,
                    const std::function<float(int)>& sample);

struct StereoOutput {
    SF_INFO info{};
    std::vector<float> left;
    std::vector<float> right;
};

// A render's output; reports a file that cannot be read or does not have two channels.
StereoOutput readStereoOutput(const std::string& path);
