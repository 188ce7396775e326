// plughost on every listed effect's LV2 bundle, on a virtual X server of the program's own:
// check passes with its default settings, render gives the VST 2 build's samples, info
// describes the plug-in as for the other formats, shot's pictures are the golden ones (from
// the effect's folder) at 1 and 2, and the broken fixture bundle fails exactly the checks that
// cover its faults.
#include "fileformats/Png.h"
#include "tests/host/CommandRunner.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Spawn.h"
#include "tests/x11/SharedServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The files of one listed effect, as plughost is given them for each of the three formats, and the
// test's name for it.
struct Plugin {
    std::string name;
    std::string golden; // <folder>/golden/<golden>.png, <golden>-200.png
    std::string vst2;
    std::string uri;
    std::string lv2Bundle;
    std::string clap;
    // The effect's listing entry, read for its golden pictures (104) and its parameter count
    // (168).
    const effect::ListedEffect* listed;
};

// Every listed effect's files.
std::vector<Plugin> plugins() {
    // One Plugin per entry of test_support::effectFiles(), in that order; golden comes from the
    // effect's lower-case name and uri from its LV2 info.
    std::vector<Plugin> listed;
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        listed.push_back({files.name(), files.effect->lower, files.vst2,
                          files.effect->parts.info.lv2Uri, files.lv2Bundle, files.clap,
                          files.effect});
    }
    return listed;
}

// Lets googletest print a parameter as the effect's name rather than as raw bytes.
void PrintTo(const Plugin& p, std::ostream* out) {
    *out << p.name;
}

std::string bundle(const Plugin& p) {
    return p.lv2Bundle;
}

std::string clapFile(const Plugin& p) {
    return p.clap;
}

// plughost with its leak checker quiet where it shows an editor: the editor's text loads
// fontconfig with the library, whose process-wide caches are lost as the library is unloaded,
// with frames the suppressions cannot name.
CommandResult runShowing(const std::vector<std::string>& arguments) {
    return runPlughost(arguments, {{"ASAN_OPTIONS", support::quietLeakOptions()}});
}

class Lv2Plughost : public testing::TestWithParam<Plugin> {
protected:
    void SetUp() override {
        // A shared X server that could not start fails every test here up front; a fatal failure
        // in SetUp keeps the test body from running.
        if (!xvfb::sharedServerProblem().empty()) {
            FAIL() << xvfb::sharedServerProblem();
        }
    }
};

TEST_P(Lv2Plughost, CheckPassesWithItsDefaultSettings) {
    // check shows the editor, so it runs with the quiet leak options.
    const CommandResult result = runShowing({"check", bundle(GetParam())});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Each named check needs some output line that starts with PASS and contains its name; a SKIP
    // or FAIL for it leaves the expectation false.
    for (const char* check : {"lv2 ports", "lv2 features", "lv2 presets"}) {
        const std::vector<std::string> lines = linesOf(result.out);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.starts_with("PASS") &&
                                           line.find(check) != std::string::npos;
                                }))
            << check << "\n"
            << result.out;
    }
}

// Both shots of the editor: at the desktop's factor and at 2.
TEST_P(Lv2Plughost, ShotIsTheGoldenPictureAtOneAndTwo) {
    const Plugin& p = GetParam();
    const std::string folder = freshOutputFolder(std::string("lv2-shot-") + p.golden);
    const struct {
        std::vector<std::string> scale;
        std::string golden;
        std::string suffix;
    } cases[] = {{{}, p.golden, ""}, {{"--scale", "2"}, p.golden + "-200", "-200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        std::string missing;
        const std::string goldenPath =
            test_support::goldenPictureOrWhy(*p.listed, c.suffix, missing);
        ASSERT_FALSE(goldenPath.empty()) << missing;
        const std::string out = folder + "/" + c.golden + ".png";
        std::vector<std::string> arguments{"shot", bundle(p), out};
        // The scale options go after the positional arguments; the first case adds nothing.
        arguments.insert(arguments.end(), c.scale.begin(), c.scale.end());
        const CommandResult result = runShowing(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        fileformats::Picture shown;
        fileformats::Picture golden;
        ASSERT_TRUE(fileformats::readPng(out, shown));
        ASSERT_TRUE(fileformats::readPng(goldenPath, golden)) << goldenPath;
        // Comparing the sizes first gives a readable message for a wrong size before the whole
        // pictures are compared.
        EXPECT_EQ(shown.width, golden.width);
        EXPECT_EQ(shown.height, golden.height);
        EXPECT_TRUE(shown == golden) << out << " differs from the golden picture";
    }
}

// ---- render

bool writeNoise(const std::string& path, std::size_t frames) {
    // Mono 32-bit float WAV at 44100 Hz, so the values read back are exactly the ones generated.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    std::vector<float> samples(frames);
    // Fixed seed: every run, and both builds within a case, get the same input.
    std::uint32_t state = 777;
    for (float& sample : samples) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state scaled by 2^23 and shifted down by 1 give [-1, 1): 0 maps
        // to -1.0, 8388608 to 0.0, 16777215 to just under 1.0.
        sample = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    const auto written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    // Succeeds only if every frame was written.
    return written == static_cast<sf_count_t>(frames);
}

std::vector<float> readSamples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        // An empty result stands for a file that would not open; callers check for it.
        return {};
    }
    // Interleaved samples, frames times channels: 4096 stereo frames give 8192 floats.
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

struct RenderCase {
    const char* label;
    std::vector<std::string> vst2;
    // Passed to the LV2 run in place of vst2's options.
    std::vector<std::string> lv2; // the same, where the formats' keys differ
};

TEST_P(Lv2Plughost, RenderEqualsTheVst2BuildSampleForSample) {
    const Plugin& p = GetParam();
    const std::string folder = freshOutputFolder(std::string("lv2-render-") + p.golden);
    const std::string input = folder + "/in.wav";
    // 44100 frames, one second at writeNoise's rate.
    ASSERT_TRUE(writeNoise(input, 44100));
    // Parameter k, or the last where the effect has fewer.
    const auto at = [&](std::int32_t k) {
        // Clamped to the last index, so with three parameters at(3) gives "2" and several options
        // may name the same parameter.
        return std::to_string(std::min(k, p.listed->parts.info.parameterCount() - 1));
    };
    const std::vector<std::string> values{"--set",         at(0) + "=0.2", "--set",
                                          at(1) + "=0.85", "--set",        at(3) + "=0.1"};
    // Blocks of 512 frames with each change at a multiple of 512 (512, 1024, 8192), two of them at
    // the same frame on different parameters.
    const std::vector<std::string> changes{"--block", "512",
                                           "--at",    "512:" + at(0) + "=0.9",
                                           "--at",    "1024:" + at(2) + "=0.3",
                                           "--at",    "1024:" + at(1) + "=0.05",
                                           "--at",    "8192:" + at(0) + "=0.35"};
    const RenderCase cases[] = {
        {"defaults", {}, {}},
        {"values set", values, values},
        {"a preset", {"--program", "5"}, {"--preset", std::string(p.uri) + ":preset:6"}},
        {"changes at block starts", changes, changes},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::vector<float>> outputs;
        // VST 2 runs first, so outputs[0] is the VST 2 render and outputs[1] the LV2 one.
        for (const bool lv2 : {false, true}) {
            // The two file names are reused, so each case overwrites the previous case's renders.
            const std::string out = folder + "/" + (lv2 ? "lv2" : "vst2") + ".wav";
            std::vector<std::string> arguments{"render", lv2 ? bundle(p) : p.vst2, input, out};
            const auto& options = lv2 ? c.lv2 : c.vst2;
            arguments.insert(arguments.end(), options.begin(), options.end());
            const CommandResult result = runPlughost(arguments);
            ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
            outputs.push_back(readSamples(out));
        }
        // Equal sizes keep memcmp within both buffers, and the non-empty check keeps two failed
        // reads from comparing equal.
        ASSERT_EQ(outputs[1].size(), outputs[0].size());
        ASSERT_FALSE(outputs[0].empty());
        // Bit-for-bit comparison: any difference fails, even one a tolerance would hide.
        EXPECT_EQ(
            std::memcmp(outputs[1].data(), outputs[0].data(), outputs[0].size() * sizeof(float)),
            0);
    }
}

// Our plug-ins' presets all hold their defaults: the fixture's shows a preset is loaded at all,
// and that a setting over it wins.
TEST(Lv2PlughostRender, LoadsThePresetThenTheSettings) {
    const std::string folder = freshOutputFolder("lv2-render-fixture");
    const std::string input = folder + "/in.wav";
    ASSERT_TRUE(writeNoise(input, 4096));
    // The input as the file stores it, the same floats the plug-in is given.
    const std::vector<float> in = readSamples(input);
    const struct {
        const char* label;
        std::vector<std::string> options;
        float gain;
    } cases[] = {
        {"defaults", {}, 1.0f},
        {"the preset", {"--preset", "urn:qmt-tests:lv2-gain:preset:half"}, 0.5f},
        {"a setting over the preset",
         {"--preset", "urn:qmt-tests:lv2-gain:preset:half", "--set", "0=2"},
         2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string out = folder + "/out.wav";
        std::vector<std::string> arguments{"render", LV2_FIXTURE, input, out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult result = runPlughost(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        // Two channels, as render always writes: the plug-in's one output on the left.
        const std::vector<float> rendered = readSamples(out);
        // Render writes two channels, so twice as many interleaved samples as the mono input.
        ASSERT_EQ(rendered.size(), 2 * in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            // Exact equality holds because gains of 1, 0.5 and 2 scale floats in [-1, 1) without
            // rounding; the left channel sits at the even indices.
            ASSERT_EQ(rendered[2 * i], in[i] * c.gain) << "frame " << i;
        }
    }
}

// ---- info

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // Strips spaces only, at both ends: "  Gain " becomes "Gain", and all spaces give "".
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// info --json of one plug-in file, with its exit status checked.
nlohmann::json infoOf(const std::string& plugin) {
    const CommandResult result = runPlughost({"info", "--json", plugin});
    // Non-fatal expectations, so the function always returns; the caller checks HasFailure before
    // using the result.
    EXPECT_EQ(result.exitCode, 0) << plugin << ": " << result.err;
    // Parsing without exceptions yields a discarded value for output that is not JSON.
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << result.out;
    return json;
}

TEST_P(Lv2Plughost, InfoOfTheBundleDescribesThePluginAsTheOtherFormatsDo) {
    const Plugin& p = GetParam();
    const CommandResult text = runPlughost({"info", bundle(p)});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The text report must hold a line of "name" padded with spaces, then the effect's name.
    EXPECT_NE(text.out.find(std::string("name           ") + p.name + "\n"), std::string::npos)
        << text.out;

    // The three reports in the one schema, side by side.
    const nlohmann::json lv2 = infoOf(bundle(p));
    const nlohmann::json vst2 = infoOf(p.vst2);
    const nlohmann::json clap = infoOf(clapFile(p));
    // Stops here if any report failed, before fields of a discarded or empty value are compared.
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(lv2["format"], "lv2");
    EXPECT_EQ(vst2["format"], "vst2");
    EXPECT_EQ(clap["format"], "clap");
    EXPECT_EQ(lv2["id"], p.uri);
    EXPECT_EQ(lv2["name"], p.name);
    EXPECT_EQ(vst2["name"], p.name);
    EXPECT_EQ(clap["name"], p.name);
    const auto& parameters = lv2["parameters"];
    ASSERT_EQ(parameters.size(), vst2["parameters"].size());
    ASSERT_EQ(parameters.size(), clap["parameters"].size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& fromVst2 = vst2["parameters"][i];
        const auto& fromClap = clap["parameters"][i];
        // VST 2 names are compared with their surrounding spaces removed; CLAP names are compared
        // as they stand.
        EXPECT_EQ(parameters[i]["name"], trimmed(fromVst2["name"].get<std::string>()));
        EXPECT_EQ(parameters[i]["name"], fromClap["name"]);
        // Defaults are compared as exact floats.
        EXPECT_EQ(parameters[i]["default"].get<float>(), fromVst2["default"].get<float>());
        EXPECT_EQ(parameters[i]["default"].get<float>(), fromClap["default"].get<float>());
        for (const char* at : {"min", "default", "max"}) {
            // The plug-in's own texts, the same in both formats that carry them; the bundles
            // publish none, and none are made up.
            EXPECT_TRUE(fromVst2["texts"][at].is_string()) << fromVst2;
            EXPECT_EQ(fromVst2["texts"][at], fromClap["texts"][at]) << at;
            EXPECT_TRUE(parameters[i]["texts"][at].is_null()) << parameters[i];
        }
    }
    // The same presets in LV2 and CLAP: the programs and the factory sounds, which the VST 2
    // face has as files, so it lists the programs alone.
    std::vector<std::string> lv2Names;
    std::vector<std::string> clapNames;
    for (const auto& preset : lv2["presets"]) {
        lv2Names.push_back(preset["name"]);
    }
    for (const auto& preset : clap["presets"]) {
        clapNames.push_back(preset["name"]);
    }
    // Sorting compares the two lists as sets with repeats, whatever order each format lists them
    // in.
    std::sort(lv2Names.begin(), lv2Names.end());
    std::sort(clapNames.begin(), clapNames.end());
    EXPECT_EQ(lv2Names, clapNames);
    // LV2 must list at least eight presets more than the VST 2 programs.
    EXPECT_GE(lv2Names.size(), vst2["presets"].size() + 8);
    // Every VST 2 program name must also be an LV2 preset name.
    for (const auto& program : vst2["presets"]) {
        EXPECT_NE(std::find(lv2Names.begin(), lv2Names.end(), program["name"]), lv2Names.end())
            << program;
    }
}

// Each instance is named by its effect's name.
INSTANTIATE_TEST_SUITE_P(Plugins, Lv2Plughost, testing::ValuesIn(plugins()),
                         [](const auto& info) { return info.param.name; });

// ---- The fixtures: each fails exactly the checks that cover its faults.

struct FixtureCheck {
    const char* label;
    const char* bundle;
    // The exit status plughost check must end with.
    int exitCode;
    std::vector<std::string> notPassed; // the lines that are not PASS, in order
};

void PrintTo(const FixtureCheck& c, std::ostream* out) {
    *out << c.label;
}

class Lv2FixtureCheck : public testing::TestWithParam<FixtureCheck> {};

TEST_P(Lv2FixtureCheck, FailsExactlyTheChecksCoveringItsFaults) {
    // The same shared-server gate as Lv2Plughost::SetUp, since this fixture has no SetUp.
    if (!xvfb::sharedServerProblem().empty()) {
        FAIL() << xvfb::sharedServerProblem();
    }
    const FixtureCheck& c = GetParam();
    const CommandResult result = runShowing({"check", c.bundle});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    std::vector<std::string> notPassed;
    for (const std::string& line : linesOf(result.out)) {
        // Only FAIL and SKIP lines are kept, so the comparison covers their text, their count and
        // their order; PASS lines are ignored.
        if (line.starts_with("FAIL") || line.starts_with("SKIP")) {
            notPassed.push_back(line);
        }
    }
    EXPECT_EQ(notPassed, c.notPassed) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Lv2FixtureCheck,
    testing::Values(
        FixtureCheck{"sound", LV2_FIXTURE, 0, {}},
        FixtureCheck{"broken_data",
                     LV2_FIXTURE_BROKEN,
                     1,
                     {"SKIP  editor: open, idle and close 4 times: the plug-in has no editor",
                      "FAIL  lv2 ports: port 2 (gain): the default 3 is outside 0 to 2",
                      "FAIL  lv2 features: the editor requires "
                      "urn:qmt-tests:a-feature-no-host-gives",
                      "FAIL  lv2 presets: Half: sets volume, which is no control input"}},
        FixtureCheck{"rude_editor",
                     LV2_FIXTURE_RUDE,
                     1,
                     {"FAIL  editor: open, idle and close 4 times: UI rule: the editor wrote a "
                      "control value to port 1, which is no control input"}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // googletest takes ownership of the environment and sets it up before any test runs.
    testing::AddGlobalTestEnvironment(new xvfb::SharedServerEnvironment);
    return RUN_ALL_TESTS();
}
