/*
 * Writes the float WAV inputs that the render tests feed to plughost, and reads their stereo
 * output back as separate left and right sample vectors. Failures are reported with ADD_FAILURE,
 * which does not stop the calling test. When reading fails, the returned vectors are empty, so the
 * caller's size check fails.
 */
#include "tests/host/RenderFiles.h"

#include <gtest/gtest.h>

// Frames are written interleaved: channel 0 comes from the sample callback, and every further
// channel holds the constant 0.875.
void writeTestInput(const std::string& path, int channels, int rate, int frames,
                    const std::function<float(int)>& sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // The failure does not stop the test, and nothing is written to the file.
    if (file == nullptr) {
        ADD_FAILURE() << "cannot write " << path << ": " << sf_strerror(nullptr);
        return;
    }
    std::vector<float> samples;
    for (int f = 0; f < frames; ++f) {
        samples.push_back(sample(f));
        for (int c = 1; c < channels; ++c) {
            samples.push_back(0.875f);
        }
    }
    // sf_writef_float counts in frames, not in single samples.
    EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames) << path;
    sf_close(file);
}

StereoOutput readStereoOutput(const std::string& path) {
    StereoOutput output;
    // sf_open fills output.info, including the frame count used to size the buffer; any file that
    // does not have 2 channels is refused.
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &output.info);
    if (file == nullptr || output.info.channels != 2) {
        ADD_FAILURE() << "cannot read a 2-channel " << path;
        if (file != nullptr) {
            sf_close(file);
        }
        return output;
    }
    std::vector<float> samples(static_cast<std::size_t>(output.info.frames) * 2);
    sf_readf_float(file, samples.data(), output.info.frames);
    sf_close(file);
    // The samples are deinterleaved: even positions go to left and odd positions to right.
    for (std::size_t f = 0; f + 1 < samples.size(); f += 2) {
        output.left.push_back(samples[f]);
        output.right.push_back(samples[f + 1]);
    }
    return output;
}
