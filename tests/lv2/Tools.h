// Running the LV2 tools and reading what they write, for the LV2 tests.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status = -1;    // the exit status; -1 when the tool did not run or did not exit
    std::string output; // standard output and standard error together
};

// Runs a command line through the shell (each argument quoted), with LV2_PATH set to the
// build's bundles.
ToolRun runTool(const std::vector<std::string>& arguments);

// A mono 32-bit float WAV file.
bool writeMonoWav(const std::string& path, const std::vector<float>& samples, int rate);
// The samples of a 32-bit float WAV file, interleaved; empty when it is not one.
std::vector<float> readFloatWav(const std::string& path, int& channels);

// "%.9g": the text reads back as the same float.
std::string floatText(float value);
