// plughost against a fixture plug-in that reports a latency and delays its output, set through
// its environment (QMT_FIXTURE_LATENCY, QMT_FIXTURE_DELAY): render compensates the latency and
// --raw keeps the output as it comes; check tells a latency the output shows from one it does
// not. Built into each format's tests, with LATENCY_FIXTURE the plug-in of that format and
// LATENCY_FORMAT its name in the cases' names.
#include "tests/host/CommandRunner.h"
#include "tests/host/RenderFiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int inputFrames = 2000;

float inputSample(int frame) {
    return static_cast<float>(frame % 150) / 150.0f - 0.5f;
}

using Environment = std::vector<std::pair<std::string, std::string>>;

Environment latencyOf(int reported, int delay) {
    return {{"QMT_FIXTURE_LATENCY", std::to_string(reported)},
            {"QMT_FIXTURE_DELAY", std::to_string(delay)}};
}

std::string caseName(const char* label) {
    return std::string(LATENCY_FORMAT) + "_" + label;
}

// Renders the test input through the fixture; the output, or a failure that says why.
StereoOutput render(const std::string& folder, const std::string& name,
                    const std::vector<std::string>& options, const Environment& environment,
                    std::string* report = nullptr) {
    const std::string in = folder + "/in.wav";
    const std::string out = folder + "/" + name + ".wav";
    writeTestInput(in, 1, 44100, inputFrames, inputSample);
    std::vector<std::string> arguments{"render", LATENCY_FIXTURE, in, out};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const CommandResult result = runPlughost(arguments, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (report != nullptr) {
        *report = result.out;
    }
    return readStereoOutput(out);
}

struct LatencyRenderCase {
    const char* label;
    int latency;
    std::vector<std::string> options;
    // Where the output stands against the render of a plug-in with no latency: 0 when
    // compensated, the latency with --raw.
    int shift;
    const char* reportLine;
};

void PrintTo(const LatencyRenderCase& c, std::ostream* out) {
    *out << c.label;
}

class PlughostLatencyRender : public testing::TestWithParam<LatencyRenderCase> {};

TEST_P(PlughostLatencyRender, StandsWhereARenderWithoutLatencyDoes) {
    const LatencyRenderCase& c = GetParam();
    const std::string folder = freshOutputFolder("latency-render-" + caseName(c.label));
    const StereoOutput reference = render(folder, "reference", c.options, latencyOf(0, 0));
    std::string report;
    const StereoOutput got =
        render(folder, "delayed", c.options, latencyOf(c.latency, c.latency), &report);
    ASSERT_EQ(reference.left.size(), static_cast<std::size_t>(inputFrames));
    ASSERT_EQ(got.left.size(), reference.left.size());
    for (std::size_t f = 0; f < got.left.size(); ++f) {
        const bool before = f < static_cast<std::size_t>(c.shift);
        const std::size_t from = before ? 0 : f - static_cast<std::size_t>(c.shift);
        ASSERT_EQ(got.left[f], before ? 0.0f : reference.left[from]) << "frame " << f;
        ASSERT_EQ(got.right[f], before ? 0.0f : reference.right[from]) << "frame " << f;
    }
    EXPECT_NE(report.find(c.reportLine), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostLatencyRender,
    testing::Values(
        LatencyRenderCase{
            "compensated", 64, {}, 0, "latency       64 frames reported, compensated\n"},
        // Blocks that do not divide the latency, and a change at its frame of the input.
        LatencyRenderCase{"compensatedInBlocksOf300WithAChange",
                          64,
                          {"--block", "300", "--at", "1000:0=0"},
                          0,
                          "compensated"},
        // All the plug-in gives for the input is dropped; the output comes from the silence
        // after it.
        LatencyRenderCase{"latencyLongerThanTheInput", 3000, {}, 0, "3000 frames reported"},
        LatencyRenderCase{
            "raw", 64, {"--raw"}, 64, "latency       64 frames reported, not compensated (--raw)"}),
    [](const testing::TestParamInfo<LatencyRenderCase>& info) {
        return caseName(info.param.label);
    });

struct LatencyCheckCase {
    const char* label;
    int latency;
    int delay;
    // The start of the latency check's line, and what it must say.
    const char* status;
    const char* detail;
    int exitCode;
};

void PrintTo(const LatencyCheckCase& c, std::ostream* out) {
    *out << c.label;
}

class PlughostLatencyCheck : public testing::TestWithParam<LatencyCheckCase> {};

TEST_P(PlughostLatencyCheck, SaysWhetherTheOutputShowsTheReportedLatency) {
    const LatencyCheckCase& c = GetParam();
    const CommandResult result =
        runPlughost({"check", LATENCY_FIXTURE, "--level", "1"}, latencyOf(c.latency, c.delay));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    std::vector<std::string> found;
    for (const std::string& line : linesOf(result.out)) {
        if (line.find("reported latency") != std::string::npos) {
            found.push_back(line);
        }
    }
    ASSERT_EQ(found.size(), 1u) << result.out;
    EXPECT_EQ(found[0].rfind(c.status, 0), 0u) << found[0];
    EXPECT_NE(found[0].find(c.detail), std::string::npos) << found[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostLatencyCheck,
    testing::Values(LatencyCheckCase{"truthful", 64, 64, "PASS",
                                     "at 44100 Hz: 64 frames, where the response starts", 0},
                    // A host compensating it would move the output ahead of the input.
                    LatencyCheckCase{"reportedButNotThere", 64, 0, "FAIL",
                                     "44100 Hz, defaults: the response to an impulse starts 0 "
                                     "frames after it, before the reported latency of 64 frames",
                                     1},
                    // The output cannot tell a latency reported short from a delay of the
                    // effect's own.
                    LatencyCheckCase{"reportedShort", 32, 64, "SKIP",
                                     "starts 64 frames after it, later than the reported latency "
                                     "of 32 frames",
                                     0}),
    [](const testing::TestParamInfo<LatencyCheckCase>& info) {
        return caseName(info.param.label);
    });

} // namespace
