/*
 * Runs plughost render and bench on fixture plug-ins and checks the written audio sample for
 * sample. Each render case writes a generated WAV input into a fresh folder and runs render with
 * its extra options. It then reads the output back as two channels and compares every frame with
 * the input times the gains the case expects at that frame. The failure cases check that an output
 * file left from before stays untouched and that no further file is left in the folder. The
 * finiteness cases check that non-finite output fails with a count while the file is kept. The
 * bench tests check the JSON timings and the refusals.
 */
#include "tests/host/CommandRunner.h"
#include "tests/host/RenderFiles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// At 48000 Hz, 2000 frames last 0.0417 s, which the render summary prints rounded to 0.042.
constexpr int inputFrames = 2000;

// A ramp that repeats every 200 frames: frame 0 gives -0.5, frame 100 gives 0.0 and frame 399
// gives 0.495. The test recomputes it with the same float arithmetic, so the comparisons against
// the rendered file can be exact.
float inputSample(int frame) {
    return static_cast<float>(frame % 200) / 200.0f - 0.5f;
}

// The ramp goes into channel 0; writeTestInput fills every further channel with a constant.
void writeInput(const std::string& path, int channels, int rate) {
    writeTestInput(path, channels, rate, inputFrames, inputSample);
}

struct RenderCase {
    const char* label;
    std::vector<std::string> options;
    // The number of channels in the generated input; the output is checked as stereo whatever this
    // is.
    int inputChannels;
    // The gains the fixture applies to frame f, left and right.
    std::function<std::pair<float, float>(int)> gains;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.label;
}

class PlughostRender : public testing::TestWithParam<RenderCase> {};

TEST_P(PlughostRender, WritesWhatThePluginComputedSampleForSample) {
    const RenderCase& c = GetParam();
    // Each case gets a folder named after its label, so no case reads files left by another case.
    const std::string folder = freshOutputFolder(std::string("render-") + c.label);
    const std::string in = folder + "/in.wav";
    const std::string out = folder + "/out.wav";
    writeInput(in, c.inputChannels, 48000);
    // The case's options follow the three fixed arguments: plug-in, input file and output file.
    std::vector<std::string> arguments{"render", FIXTURE_GOOD, in, out};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CommandResult result = runPlughost(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const StereoOutput rendered = readStereoOutput(out);
    EXPECT_EQ(rendered.info.channels, 2);
    EXPECT_EQ(rendered.info.samplerate, 48000);
    EXPECT_EQ(rendered.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // The output must be exactly as long as the input, with no tail and no padding.
    ASSERT_EQ(rendered.left.size(), static_cast<std::size_t>(inputFrames));
    for (int f = 0; f < inputFrames; ++f) {
        const auto [left, right] = c.gains(f);
        // Exact float equality means the plug-in's product must reach the file unchanged. ASSERT
        // stops at the first wrong frame and prints its number.
        ASSERT_EQ(rendered.left[static_cast<std::size_t>(f)], inputSample(f) * left) << f;
        ASSERT_EQ(rendered.right[static_cast<std::size_t>(f)], inputSample(f) * right) << f;
    }
    EXPECT_NE(result.out.find("frames        2000 (0.042 s)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("ns per sample"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostRender,
    testing::Values(RenderCase{"program0",
                               {},
                               1,
                               [](int) {
                                   // These are the values of parameters 0 and 1 in program 0, as
                                   // the info test reads them.
                                   return std::pair{0.5f, 0.25f};
                               }},
                    RenderCase{"settingsInOrder",
                               {"--set", "0=2", "--set", "1=-1", "--set", "0=3"},
                               1,
                               [](int) {
                                   return std::pair{3.0f, -1.0f};
                               }},
                    RenderCase{"programThenSettings",
                               {"--set", "1=0.125", "--program", "1"},
                               1,
                               [](int) {
                                   return std::pair{1.0f, 0.125f};
                               }},
                    // A program by its key is the same program.
                    RenderCase{"presetThenSettings",
                               {"--preset", "1", "--set", "1=0.125"},
                               1,
                               [](int) {
                                   return std::pair{1.0f, 0.125f};
                               }},
                    // Applied at its frame, inside the block of 512 frames that holds it.
                    RenderCase{"atItsFrame",
                               {"--at", "1000:0=0", "--at", "0:1=1", "--block", "512"},
                               1,
                               [](int f) {
                                   return std::pair{f < 1000 ? 0.5f : 0.0f, 1.0f};
                               }},
                    RenderCase{"addMode",
                               {"--mode", "add", "--block", "300"},
                               1,
                               [](int) {
                                   return std::pair{0.5f, 0.25f};
                               }},
                    RenderCase{"channel0OfStereo",
                               {"--rate", "96000"},
                               2,
                               [](int) {
                                   return std::pair{0.5f, 0.25f};
                               }}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.label); });

struct RenderFailure {
    const char* label;
    std::vector<std::string> options;
    const char* plugin;
    // When false, the input is a text file, so reading the input is what fails.
    bool validInput;
    const char* message;
};

void PrintTo(const RenderFailure& c, std::ostream* out) {
    *out << c.label;
}

class PlughostRenderFailures : public testing::TestWithParam<RenderFailure> {};

TEST_P(PlughostRenderFailures, LeaveTheOutputAsItWasAndSayWhyInOneLine) {
    const RenderFailure& c = GetParam();
    const std::string folder = freshOutputFolder(std::string("render-failure-") + c.label);
    const std::string in = folder + "/in.wav";
    const std::string out = folder + "/out.wav";
    if (c.validInput) {
        writeInput(in, 1, 44100);
    } else {
        std::ofstream(in) << "not audio";
    }
    // An output file with known content, which every failure must leave as it was.
    std::ofstream(out) << "previous";
    std::vector<std::string> arguments{"render", c.plugin, in, out};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CommandResult result = runPlughost(arguments);

    // Only a nonzero exit code is required here, because these cases mix usage errors and load
    // errors.
    EXPECT_NE(result.exitCode, 0);
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    std::ifstream kept(out);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "previous");
    int files = 0;
    // Only in.wav and out.wav may remain in the folder, so a count above 2 means some other file
    // was left behind.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
    }
    EXPECT_EQ(files, 2) << "a temporary file was left behind";
}

// The range messages follow the fixture's three parameters, 0 to 2, and its four programs, 0 to 3.
// A block size of 0 is refused like a malformed value.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostRenderFailures,
    testing::Values(
        RenderFailure{"unreadableInput", {}, FIXTURE_GOOD, false, "cannot read"},
        RenderFailure{
            "unknownOption", {"--gain", "2"}, FIXTURE_GOOD, true, "unknown option --gain"},
        RenderFailure{"setIndexTooHigh",
                      {"--set", "3=1"},
                      FIXTURE_GOOD,
                      true,
                      "parameter index 3 out of range: the plug-in's parameters are 0 to 2"},
        RenderFailure{"setIndexNegative",
                      {"--set", "-1=1"},
                      FIXTURE_GOOD,
                      true,
                      "parameter index -1 out of range"},
        RenderFailure{"atIndexTooHigh",
                      {"--at", "10:7=1"},
                      FIXTURE_GOOD,
                      true,
                      "parameter index 7 out of range"},
        RenderFailure{"programTooHigh",
                      {"--program", "4"},
                      FIXTURE_GOOD,
                      true,
                      "program 4 out of range: the plug-in's programs are 0 to 3"},
        RenderFailure{"malformedSet", {"--set", "0"}, FIXTURE_GOOD, true, "--set wants"},
        RenderFailure{"malformedAt", {"--at", "x:0=1"}, FIXTURE_GOOD, true, "--at wants"},
        RenderFailure{"blockZero", {"--block", "0"}, FIXTURE_GOOD, true, "--block wants"},
        RenderFailure{"unknownMode", {"--mode", "mix"}, FIXTURE_GOOD, true, "--mode wants"},
        RenderFailure{"missingValue", {"--block"}, FIXTURE_GOOD, true, "--block needs a value"},
        RenderFailure{"noEntryPoint", {}, FIXTURE_NO_ENTRY, true, "no entry point"},
        RenderFailure{"recordClaimsAMillionOutputs",
                      {},
                      FIXTURE_WIDE,
                      true,
                      "the plug-in record claims 1 inputs and 1048576 outputs"}),
    [](const testing::TestParamInfo<RenderFailure>& info) {
        return std::string(info.param.label);
    });

// A render whose output is not finite everywhere fails, in either processing function, and
// keeps the file to look at; the same plug-in in a stable setting succeeds.
struct FiniteCase {
    const char* label;
    std::vector<std::string> options;
    // Whether the render is expected to succeed with every output sample finite.
    bool finite;
};

void PrintTo(const FiniteCase& c, std::ostream* out) {
    *out << c.label;
}

class PlughostRenderFinite : public testing::TestWithParam<FiniteCase> {};

// The output is read whatever the exit code, because a render that fails keeps its file.
TEST_P(PlughostRenderFinite, FailsWhenAnOutputSampleIsNotFinite) {
    const FiniteCase& c = GetParam();
    const std::string folder = freshOutputFolder(std::string("render-finite-") + c.label);
    const std::string in = folder + "/in.wav";
    const std::string out = folder + "/out.wav";
    writeInput(in, 1, 44100);
    std::vector<std::string> arguments{"render", FIXTURE_UNSTABLE, in, out};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CommandResult result = runPlughost(arguments);

    const StereoOutput rendered = readStereoOutput(out);
    ASSERT_EQ(rendered.left.size(), static_cast<std::size_t>(inputFrames));
    // Both channels are counted: 2000 frames times 2 channels give the 4000 in the message.
    std::size_t nonFinite = 0;
    for (std::size_t f = 0; f < rendered.left.size(); ++f) {
        nonFinite += std::isfinite(rendered.left[f]) ? 0 : 1;
        nonFinite += std::isfinite(rendered.right[f]) ? 0 : 1;
    }
    // In the stable setting the render must succeed with every sample finite and nothing on
    // standard error, and the remaining checks are skipped.
    if (c.finite) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(nonFinite, 0u);
        EXPECT_EQ(result.err, "");
        return;
    }
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_GT(nonFinite, 0u);
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    // The count in the message must equal the count found in the file, which ties the message to
    // the file that was kept.
    EXPECT_NE(lines[0].find(std::to_string(nonFinite) + " of 4000 output samples are not finite"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(result.out.find("NOT FINITE"), std::string::npos) << result.out;
}

// Only the value of parameter 2 separates stable from runaway. In the last case the runaway value
// is set only at frame 1500, and the count still covers the whole file.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostRenderFinite,
    testing::Values(FiniteCase{"stable", {"--set", "2=0.25"}, true},
                    FiniteCase{"runawayReplacing", {"--set", "2=1"}, false},
                    FiniteCase{"runawayAdding", {"--set", "2=1", "--mode", "add"}, false},
                    FiniteCase{"runawayAfterAWhile", {"--at", "1500:2=1"}, false}),
    [](const testing::TestParamInfo<FiniteCase>& info) { return std::string(info.param.label); });

// The bench must time both processing functions on both noise and silence, each result a positive
// number, and it echoes the block size and duration it was given.
TEST(PlughostBench, JsonHasBothFunctionsOnBothSignals) {
    const CommandResult result =
        runPlughost({"bench", FIXTURE_GOOD, "--seconds", "0.05", "--block", "256", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["blockSize"], 256);
    EXPECT_EQ(json["seconds"], 0.05);
    for (const char* function : {"processReplacing", "process"}) {
        for (const char* signal : {"noise", "silence"}) {
            ASSERT_TRUE(json[function][signal].is_number()) << function << " " << signal;
            EXPECT_GT(json[function][signal].get<double>(), 0.0);
        }
    }
}

// An unknown option, a parameter index of 5 against three parameters and a duration of zero are
// all usage errors with exit code 2. Each is labelled by its third argument when it fails.
TEST(PlughostBench, RejectsUnknownOptionsAndIndices) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"bench", FIXTURE_GOOD, "--repeat", "3"},
          std::vector<std::string>{"bench", FIXTURE_GOOD, "--set", "5=1"},
          std::vector<std::string>{"bench", FIXTURE_GOOD, "--seconds", "0"}}) {
        const CommandResult result = runPlughost(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments[2];
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
    }
}

// A record claiming more channels than any plug-in has is refused before buffers are made.
TEST(PlughostBench, RefusesARecordClaimingAMillionOutputs) {
    // The bench refuses this fixture with exit code 1 and the same message that render gives.
    const CommandResult result = runPlughost({"bench", FIXTURE_WIDE, "--seconds", "0.05"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "plughost: error: the plug-in record claims 1 inputs and 1048576 "
                          "outputs\n");
}

} // namespace
