// plughost's CLAP commands against the CLAP fixture: what info reports, that render
// delivers parameter values at their own frames, that a state saved by one render and
// loaded by the next gives the same output, and that every refusal reaches the user as a
// failure with its reason.
#include "tests/host/CommandRunner.h"
#include "tests/host/RenderFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>

namespace {

// Each test writes a sawtooth input into a fresh folder, builds a plughost command from its case,
// runs it through runPlughost and checks the exit code, the text on stderr, the JSON or the
// rendered WAV. Render expectations are not stored files: they are computed per frame from
// inputSample and the case's gain and pan, and must match the output exactly as floats. The
// parameterised suites keep their cases in tables, and each case is named by its label both in the
// test name and through PrintTo. The state tests save a state with one render and give it, intact
// or altered byte by byte, to a second render. The 1500 frames are ten periods of the 150-frame
// sawtooth, and a render must return exactly this many.
constexpr int inputFrames = 1500;

float inputSample(int frame) {
    return static_cast<float>(frame % 150) / 150.0f - 0.5f;
}

// Writes the input at 48000 Hz with inputSample as the waveform and returns its path. Every call
// writes the same in.wav name, so a folder holds one input.
std::string writeInput(const std::string& folder, int channels = 1) {
    const std::string path = folder + "/in.wav";
    writeTestInput(path, channels, 48000, inputFrames, inputSample);
    return path;
}

// Reads the whole file as raw bytes with no text translation, so a state can be altered and
// written back byte for byte.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The truncation matters: a spoiled state shorter than the saved one, as in the empty or
    // truncated cases, must not keep the old tail.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Runs info with --json and parses without exceptions, so bad JSON comes back as a discarded
// value. EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that
// returns a value. The caller's later checks then fail on the discarded value.
nlohmann::json infoOf(const std::string& plugin) {
    const CommandResult result = runPlughost({"info", plugin, "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto json = nlohmann::json::parse(result.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << result.out;
    return json;
}

// --- info

class ClapInfo : public testing::TestWithParam<const char*> {};

// The fixture found by its file name and the same code found by its export alone.
TEST_P(ClapInfo, ReportsDescriptorPortsParametersAndExtensions) {
    // GetParam is either the fixture found by file name or the same code found only through its
    // export, and both must report the same.
    const nlohmann::json p = infoOf(GetParam());
    EXPECT_EQ(p["format"], "clap");
    EXPECT_EQ(p["id"], "test.fixture.gain-pan");
    EXPECT_EQ(p["name"], "Fixture Gain Pan");
    EXPECT_EQ(p["vendor"], "Test Vendor");
    EXPECT_EQ(p["version"], "1.0.0");
    // What only CLAP has, in its own section.
    const nlohmann::json& clap = p["clap"];
    EXPECT_EQ(clap["features"], nlohmann::json({"audio-effect", "stereo"}));
    EXPECT_EQ(clap["library"]["plugins"], nlohmann::json({"test.fixture.gain-pan"}));

    // These sizes are asserted before the [0] lookups below, which would otherwise read entries
    // that are not there. The generic section and the CLAP section must each describe exactly one
    // input and one output.
    ASSERT_EQ(p["audioPorts"]["inputs"].size(), 1u);
    ASSERT_EQ(p["audioPorts"]["outputs"].size(), 1u);
    ASSERT_EQ(clap["audioPorts"]["inputs"].size(), 1u);
    ASSERT_EQ(clap["audioPorts"]["outputs"].size(), 1u);
    EXPECT_EQ(p["audioPorts"]["inputs"][0]["channels"], 1);
    EXPECT_EQ(p["audioPorts"]["outputs"][0]["channels"], 2);
    const nlohmann::json& in = clap["audioPorts"]["inputs"][0];
    const nlohmann::json& out = clap["audioPorts"]["outputs"][0];
    EXPECT_EQ(in["channels"], 1);
    EXPECT_EQ(in["type"], "mono");
    EXPECT_EQ(in["flags"], "main");
    EXPECT_EQ(out["channels"], 2);
    EXPECT_EQ(out["type"], "stereo");
    EXPECT_EQ(out["id"], 1);
    // The output port must name no in-place partner, which shows up as JSON null.
    EXPECT_TRUE(out["inPlacePair"].is_null());

    struct Expected {
        int id;
        const char* name;
        const char* module;
        double min, max, def;
        const char* minText;
        const char* defaultText;
        const char* maxText;
    };
    // Gain comes first although its id 7 is above Pan's 3. The index is the parameter's place in
    // the plug-in's list, while the id is the plug-in's own number: a string in the generic
    // section and an integer in the CLAP one. Pan's module is empty, so its generic group must be
    // empty too.
    const Expected expected[] = {{7, "Gain", "Level", 0.0, 2.0, 1.0, "0.00x", "1.00x", "2.00x"},
                                 {3, "Pan", "", -1.0, 1.0, 0.0, "L100", "C", "R100"}};
    ASSERT_EQ(p["parameters"].size(), std::size(expected));
    ASSERT_EQ(clap["parameters"].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const nlohmann::json& parameter = p["parameters"][i];
        const nlohmann::json& own = clap["parameters"][i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(parameter["index"], i);
        EXPECT_EQ(own["index"], i);
        EXPECT_EQ(parameter["id"], std::to_string(e.id));
        EXPECT_EQ(own["id"], e.id);
        EXPECT_EQ(parameter["name"], e.name);
        EXPECT_EQ(parameter["group"], e.module);
        EXPECT_EQ(own["module"], e.module);
        EXPECT_EQ(parameter["min"], e.min);
        EXPECT_EQ(parameter["max"], e.max);
        EXPECT_EQ(parameter["default"], e.def);
        // No settings are passed to info, so the current value must still equal the default.
        EXPECT_EQ(parameter["value"], e.def);
        EXPECT_EQ(parameter["texts"]["min"], e.minText);
        EXPECT_EQ(parameter["texts"]["default"], e.defaultText);
        EXPECT_EQ(parameter["texts"]["max"], e.maxText);
        EXPECT_EQ(own["flags"], nlohmann::json({"automatable"}));
    }

    // The generic section says only that state is supported; whether presets load is reported in
    // the CLAP section.
    EXPECT_EQ(p["state"], true);
    EXPECT_EQ(clap["presetLoad"], true);
    EXPECT_EQ(p["latency"], 0);
    EXPECT_EQ(clap["gui"]["x11"]["embedded"], true);
    EXPECT_EQ(clap["gui"]["x11"]["floating"], false);
    EXPECT_EQ(clap["gui"]["win32"]["embedded"], false);
    EXPECT_EQ(clap["gui"]["preferred"], "x11 embedded");
    // What the fixture asks for in init, in its order.
    EXPECT_EQ(clap["hostExtensionsAsked"], nlohmann::json({"clap.thread-check", "clap.state"}));
    // Compared with an empty array, so a missing key or null fails as well.
    EXPECT_EQ(p["faults"], nlohmann::json::array());

    // The presets the library holds, as a host's preset browser finds them.
    const nlohmann::json& library = clap["library"];
    ASSERT_EQ(library["presetProviders"].size(), 1u);
    const nlohmann::json& provider = library["presetProviders"][0];
    EXPECT_EQ(provider["id"], "test.fixture.presets");
    ASSERT_EQ(provider["locations"].size(), 1u);
    EXPECT_EQ(provider["locations"][0]["name"], "Factory");
    // The Factory location must carry no location value, which compares as JSON null.
    EXPECT_TRUE(provider["locations"][0]["location"].is_null());
    // The loadKey values are strings, and the preset render case below passes key 1, which yields
    // pan -1, as this list's Hard left entry.
    const nlohmann::json presets = nlohmann::json::parse(R"([
        {"name": "Unity", "loadKey": "0", "pluginIds": ["clap:test.fixture.gain-pan"]},
        {"name": "Hard left", "loadKey": "1", "pluginIds": ["clap:test.fixture.gain-pan"]}])");
    EXPECT_EQ(provider["presets"], presets);
    EXPECT_EQ(library["presetFaults"], nlohmann::json::array());
    // The generic section must list the same two presets, but only their count is checked here.
    EXPECT_EQ(p["presets"].size(), 2u);
}

// Instances are named by position, ByName for the first value and ByExport for the second, because
// the paths themselves cannot serve as test names.
INSTANTIATE_TEST_SUITE_P(Files, ClapInfo, testing::Values(CLAP_FIXTURE, CLAP_FIXTURE_BY_EXPORT),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("ByName")
                                                    : std::string("ByExport");
                         });

// Without --json, info prints text: each plug-in's name in quotes and one line per parameter. Here
// that line is Gain at index 0 with id 7, module Level, range 0 to 2 and default 1.
TEST(ClapInfoText, NamesEachPluginOfTheFileAndPicksOneById) {
    const CommandResult all = runPlughost({"info", CLAP_FIXTURE_TWO});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.out.find("\"Fixture Gain Pan\""), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\"Fixture Half Gain\""), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("0: id 7 \"Gain\" in \"Level\", 0 to 2, default 1"), std::string::npos)
        << all.out;

    // The lambda runs at once and keeps result local. It uses EXPECT rather than ASSERT because it
    // returns a value, and the is_object check below stops the test on any output that is not a
    // JSON object, a discarded parse included.
    const nlohmann::json one = [] {
        const CommandResult result =
            runPlughost({"info", CLAP_FIXTURE_TWO, "--id", "test.fixture.half-gain", "--json"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out, nullptr, false);
    }();
    ASSERT_TRUE(one.is_object()) << one;
    EXPECT_EQ(one["id"], "test.fixture.half-gain");
    // The half-gain plug-in's first parameter defaults to 0.5, the gain the second_plugin_by_id
    // render case expects.
    EXPECT_EQ(one["parameters"][0]["default"], 0.5);

    // Without --id, every plug-in of the file, in the factory's order.
    const nlohmann::json both = infoOf(CLAP_FIXTURE_TWO);
    // With several plug-ins and no --id, --json gives an array rather than the single object that
    // a one-plug-in file gives.
    ASSERT_TRUE(both.is_array()) << both;
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]["id"], "test.fixture.gain-pan");
    EXPECT_EQ(both[1]["id"], "test.fixture.half-gain");
}

// --- render

struct RenderCase {
    const char* label;
    const char* plugin;
    // Appended after render PLUGIN IN OUT, in the order given.
    std::vector<std::string> options;
    // 1 writes a mono input and 2 a stereo one.
    int inputChannels;
    // Gain and pan in effect at frame f.
    std::function<std::pair<double, double>(int)> values;
};

// Lets GoogleTest print a case by its label in failure messages instead of as raw bytes.
void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.label;
}

class ClapRender : public testing::TestWithParam<RenderCase> {};

TEST_P(ClapRender, AppliesEveryValueAtItsFrame) {
    const RenderCase& c = GetParam();
    // Each case gets its own folder, named by its label, so no two cases share input or output
    // files.
    const std::string folder = freshOutputFolder(std::string("render-") + c.label);
    const std::string input = writeInput(folder, c.inputChannels);
    const std::string output = folder + "/out.wav";
    std::vector<std::string> command{"render", c.plugin, input, output};
    command.insert(command.end(), c.options.begin(), c.options.end());
    const CommandResult result = runPlughost(command);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The output must hold exactly as many frames as the input.
    const StereoOutput rendered = readStereoOutput(output);
    ASSERT_EQ(rendered.info.frames, inputFrames);
    // Expected samples are computed in double, cast to float and compared exactly: left is
    // x·gain·(1−pan) and right is x·gain·(1+pan). For set_in_plugin_range at frame 10, x is about
    // −0.433, so left is x·1.5·1.25 and right is x·1.5·0.75. ASSERT stops at the first wrong frame
    // instead of reporting all 1500.
    for (int f = 0; f < inputFrames; ++f) {
        const auto [gain, pan] = c.values(f);
        const double x = inputSample(f);
        ASSERT_EQ(rendered.left[static_cast<std::size_t>(f)],
                  static_cast<float>(x * gain * (1.0 - pan)))
            << "left, frame " << f;
        ASSERT_EQ(rendered.right[static_cast<std::size_t>(f)],
                  static_cast<float>(x * gain * (1.0 + pan)))
            << "right, frame " << f;
    }
}

// Each case's values function returns gain and pan for a frame, and a lambda that ignores its
// frame means nothing changes during the render.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClapRender,
    testing::Values(RenderCase{"defaults",
                               CLAP_FIXTURE,
                               {},
                               1,
                               [](int) {
                                   return std::pair{1.0, 0.0};
                               }},
                    RenderCase{"set_in_plugin_range",
                               CLAP_FIXTURE,
                               {"--set", "0=1.5", "--set", "1=-0.25"},
                               1,
                               [](int) {
                                   // --set takes index=value in the plug-in's own range, here gain
                                   // 1.5 and pan -0.25, in effect from frame 0.
                                   return std::pair{1.5, -0.25};
                               }},
                    // Changes inside blocks, not on their boundaries, and two at one frame.
                    RenderCase{"at_frames_inside_blocks",
                               CLAP_FIXTURE,
                               {"--block", "64", "--at", "300:0=2", "--at", "301:1=1", "--at",
                                "1000:1=-0.5", "--at", "1000:0=0.25"},
                               1,
                               [](int f) {
                                   // With --block 64, the changes at frames 300 and 301 fall
                                   // inside the block from 256 to 319, and frame 1000 falls inside
                                   // the block from 960 to 1023, so none of them sits on a
                                   // boundary. Gain changes at 300 and at 1000.
                                   const double gain = f < 300 ? 1.0 : f < 1000 ? 2.0 : 0.25;
                                   // Pan changes at 301 and at 1000. The two events at frame 1000
                                   // are given pan first and gain second, and both must take
                                   // effect at that same frame.
                                   const double pan = f < 301 ? 0.0 : f < 1000 ? 1.0 : -0.5;
                                   return std::pair{gain, pan};
                               }},
                    RenderCase{
                        "odd_block_and_frame_zero",
                        CLAP_FIXTURE,
                        {"--block", "7", "--at", "0:1=0.5", "--at", "13:0=0.75", "--set", "0=0.5"},
                        1,
                        [](int f) {
                            // With --block 7, the gain change at frame 13 lands on the last frame
                            // of the second block, which runs from 7 to 13. --set holds the gain
                            // at 0.5 until then, and the pan event at frame 0 applies from the
                            // very first sample.
                            return std::pair{f < 13 ? 0.5 : 0.75, 0.5};
                        }},
                    RenderCase{"preset",
                               CLAP_FIXTURE,
                               {"--preset", "1"},
                               1,
                               [](int) {
                                   // Preset 1 gives gain 1.5 and pan -1, so right is x·1.5·0, all
                                   // zeros, and left is 3x.
                                   return std::pair{1.5, -1.0};
                               }},
                    // The second preset the file announces, by its place in the list.
                    RenderCase{"program_is_the_preset_at_its_place",
                               CLAP_FIXTURE,
                               {"--program", "1"},
                               1,
                               [](int) {
                                   // --program 1 picks the same preset as --preset 1, so the
                                   // expected values are the same.
                                   return std::pair{1.5, -1.0};
                               }},
                    RenderCase{"setting_over_preset",
                               CLAP_FIXTURE,
                               {"--set", "1=0.5", "--preset", "1"},
                               1,
                               [](int) {
                                   // --set comes before --preset on the command line yet still
                                   // wins for pan, while gain keeps the preset's 1.5.
                                   return std::pair{1.5, 0.5};
                               }},
                    RenderCase{"channel_zero_of_stereo_input",
                               CLAP_FIXTURE,
                               {},
                               2,
                               [](int) {
                                   // The input has two channels, yet the expectation is the same
                                   // as in the mono defaults case, computed from inputSample
                                   // alone.
                                   return std::pair{1.0, 0.0};
                               }},
                    RenderCase{"second_plugin_by_id",
                               CLAP_FIXTURE_TWO,
                               {"--id", "test.fixture.half-gain"},
                               1,
                               [](int) {
                                   // The half-gain plug-in at its default gain of 0.5, with pan 0
                                   // so both channels are equal.
                                   return std::pair{0.5, 0.0};
                               }}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.label); });

// --- state

TEST(ClapState, SavedByOneRenderGivesTheSameOutputInTheNext) {
    const std::string folder = freshOutputFolder("state-round-trip");
    const std::string input = writeInput(folder);
    const std::string state = folder + "/fixture.state";
    // The first render sets gain 1.25 and pan 0.5 and saves the state after it.
    const CommandResult saved =
        runPlughost({"render", CLAP_FIXTURE, input, folder + "/a.wav", "--set", "0=1.25", "--set",
                     "1=0.5", "--save-state", state});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::vector<std::uint8_t> bytes = readBytes(state);
    // Asserted first, so that taking four bytes cannot read past a shorter file.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QCFX");

    // The second render gets no --set at all, so any match with a.wav must come from the loaded
    // state.
    const CommandResult loaded =
        runPlughost({"render", CLAP_FIXTURE, input, folder + "/b.wav", "--load-state", state});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const StereoOutput a = readStereoOutput(folder + "/a.wav");
    const StereoOutput b = readStereoOutput(folder + "/b.wav");
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // With pan 0.5, left is x·1.25·0.5 and right is x·1.25·1.5. Equal channels would therefore
    // mean the pan was lost, which comparing a.left with b.right catches.
    EXPECT_NE(a.left, b.right) << "the pan must show in the output";

    // A setting on the command line goes over the loaded state.
    const CommandResult over = runPlughost(
        {"render", CLAP_FIXTURE, input, folder + "/c.wav", "--load-state", state, "--set", "1=0"});
    ASSERT_EQ(over.exitCode, 0) << over.err;
    const StereoOutput c = readStereoOutput(folder + "/c.wav");
    EXPECT_EQ(c.left, c.right);
    // The state's gain of 1.25 stays while pan is set to 0, so frame 10 is inputSample(10)·1.25,
    // about −0.542, on both channels.
    EXPECT_EQ(c.left[10], static_cast<float>(inputSample(10) * 1.25));
}

struct BadState {
    const char* label;
    // Alters the saved bytes in place before they are written back over the state file.
    std::function<void(std::vector<std::uint8_t>&)> spoil;
};

void PrintTo(const BadState& c, std::ostream* out) {
    *out << c.label;
}

class ClapBadState : public testing::TestWithParam<BadState> {};

TEST_P(ClapBadState, IsRefusedAndNothingIsWritten) {
    const std::string folder = freshOutputFolder(std::string("bad-state-") + GetParam().label);
    const std::string input = writeInput(folder);
    const std::string state = folder + "/fixture.state";
    // Saves the state from a render with default settings, which the case's spoil function then
    // alters.
    ASSERT_EQ(
        runPlughost({"render", CLAP_FIXTURE, input, folder + "/first.wav", "--save-state", state})
            .exitCode,
        0);
    std::vector<std::uint8_t> bytes = readBytes(state);
    GetParam().spoil(bytes);
    writeBytes(state, bytes);

    const std::string output = folder + "/out.wav";
    const CommandResult result =
        runPlughost({"render", CLAP_FIXTURE, input, output, "--load-state", state});
    // The refusal must give exit 1 and put the reason and the state file's path on stderr. No
    // output file may exist, so the state is refused before any audio is written.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("refused the state"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(state), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Each case alters the saved bytes one way: foreign content, nothing at all, a cut tail, only the
// first 12 bytes, byte 4 set to 2, an out-of-range gain, or one extra byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClapBadState,
    testing::Values(BadState{"not_ours",
                             [](auto& b) {
                                 // Twelve bytes that begin with RIFF instead of the QCFX that a
                                 // saved state starts with.
                                 b.assign({'R', 'I', 'F', 'F', 0, 0, 0, 0, 1, 2, 3, 4});
                             }},
                    BadState{"empty", [](auto& b) { b.clear(); }},
                    BadState{"truncated", [](auto& b) { b.resize(b.size() - 3); }},
                    BadState{"header_only", [](auto& b) { b.resize(12); }},
                    BadState{"newer_version", [](auto& b) { b[4] = 2; }},
                    BadState{"value_out_of_range",
                             [](auto& b) {
                                 // 7.0 lies above the gain's maximum of 2, and the case writes it
                                 // as a native double over bytes 16 to 23, the place this case
                                 // treats as the gain.
                                 const double gain = 7.0;
                                 std::memcpy(b.data() + 16, &gain, sizeof gain);
                             }},
                    BadState{"trailing_bytes", [](auto& b) { b.push_back(0); }}),
    [](const testing::TestParamInfo<BadState>& info) { return std::string(info.param.label); });

// --- refusals and faults

struct Failure {
    const char* label;
    std::vector<std::string> arguments; // after "render PLUGIN IN OUT" when render is first
    int exitCode;
    // A substring that must appear on stderr.
    const char* message;
};

void PrintTo(const Failure& c, std::ostream* out) {
    *out << c.label;
}

class ClapFailure : public testing::TestWithParam<Failure> {};

// Each fails with its reason on stderr and leaves no output file behind.
TEST_P(ClapFailure, ReportsTheReason) {
    const Failure& c = GetParam();
    const std::string folder = freshOutputFolder(std::string("failure-") + c.label);
    const std::string input = writeInput(folder);
    const std::string output = folder + "/out.wav";
    // Works on a copy and replaces only whole IN and OUT entries with this case's input and output
    // paths. The IN.clap of not_a_library is not a whole match, so it stays as written.
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "IN") {
            argument = input;
        } else if (argument == "OUT") {
            argument = output;
        }
    }
    const CommandResult result = runPlughost(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Also checked for the info, edit and check cases, which never name the output path, so there
    // it holds as long as nothing else writes out.wav.
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Exit code 2 goes with the program, mode, parameter-index and edit cases, and 1 with the rest.
// The program range 0 to 1 matches the two presets info reports, and --set index 2 and --at index
// 5 both exceed the two parameters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClapFailure,
    testing::Values(
        Failure{"program",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--program", "2"},
                2,
                "program 2 out of range: the plug-in's programs are 0 to 1"},
        Failure{"mode",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--mode", "add"},
                2,
                "one process function"},
        Failure{"index_out_of_range",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--set", "2=1"},
                2,
                "parameters are 0 to 1"},
        Failure{"timed_index_out_of_range",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--at", "10:5=1"},
                2,
                "parameter index 5"},
        Failure{"entry_refuses",
                {"render", CLAP_FIXTURE_REFUSES, "IN", "OUT"},
                1,
                "refused to initialise"},
        Failure{"entry_refuses_info", {"info", CLAP_FIXTURE_REFUSES}, 1, "refused to initialise"},
        Failure{"two_plugins_without_id",
                {"render", CLAP_FIXTURE_TWO, "IN", "OUT"},
                1,
                "choose one with --id"},
        Failure{"unknown_id",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--id", "no.such"},
                1,
                "no plug-in of id no.such"},
        Failure{"unknown_preset",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--preset", "7"},
                1,
                "preset 7: no such preset"},
        Failure{"missing_state_file",
                {"render", CLAP_FIXTURE, "IN", "OUT", "--load-state", "/nonexistent/x.state"},
                1,
                "cannot read the state file"},
        // mark_dirty is a main-thread call; the fixture makes it from process.
        Failure{"main_thread_call_from_process",
                {"render", CLAP_FIXTURE_WRONG_THREAD, "IN", "OUT"},
                1,
                "state.mark_dirty called off the main thread"},
        Failure{"edit_not_yet", {"edit", CLAP_FIXTURE}, 2, "does not take CLAP plug-ins"},
        Failure{
            "check_two_plugins_without_id", {"check", CLAP_FIXTURE_TWO}, 1, "choose one with --id"},
        Failure{"not_a_library", {"info", "IN.clap"}, 1, "cannot load"}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.label); });

// --- bench

TEST(ClapBench, MeasuresTheProcessCall) {
    // A short run of 0.05 seconds in 100-frame blocks, with the gain set to 0.5.
    const CommandResult result = runPlughost(
        {"bench", CLAP_FIXTURE, "--seconds", "0.05", "--block", "100", "--set", "0=0.5", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["blockSize"], 100);
    // The noise and silence measurements must both be positive, but their values are not compared.
    EXPECT_GT(json["process"]["noise"].get<double>(), 0.0);
    EXPECT_GT(json["process"]["silence"].get<double>(), 0.0);

    // Index 9 is beyond the two parameters, and bench answers with exit 2, as render does for
    // --set.
    const CommandResult bad = runPlughost({"bench", CLAP_FIXTURE, "--set", "9=1"});
    EXPECT_EQ(bad.exitCode, 2) << bad.err;
}

// --- check

struct CheckCase {
    const char* label;
    // Passed after check, with the plug-in path first.
    std::vector<std::string> arguments;
    // The checks that must fail (each a prefix of its line's name); every other one passes.
    std::vector<std::string> failing;
    // Text every failing line carries, where one reason fails them all.
    std::string reason;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.label;
}

class ClapCheck : public testing::TestWithParam<CheckCase> {};

// One line per check in the VST 2 check's format and the counts after them; the exit status
// says whether all passed. A broken fixture fails the check that covers its fault, and only
// that one.
TEST_P(ClapCheck, PassesOrFailsExactlyTheChecksThatCoverAFault) {
    const CheckCase& c = GetParam();
    std::vector<std::string> arguments = {"check"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult result = runPlughost(arguments);
    // A timed-out run leaves nothing useful to parse, so the test stops here.
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.failing.empty() ? 0 : 1) << result.out << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    // At least ten lines: the check lines plus the count line, which the loop below leaves out.
    ASSERT_GE(lines.size(), 10u) << result.out << result.err;
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    std::vector<std::string> unexpected;
    // Every line but the last must begin with a six-character status, PASS, FAIL or SKIP followed
    // by two spaces. A skip counts as a pass for the expectation, so a check listed as failing
    // that is skipped is still reported as unexpected.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A check the fixture cannot take (it has no editor) is skipped, neither pass nor fail.
        const bool skip = line.starts_with("SKIP  ");
        const bool pass = line.starts_with("PASS  ") || skip;
        ASSERT_TRUE(pass || line.starts_with("FAIL  ")) << line;
        (skip ? skipped : pass ? passed : failed) += 1;
        // The name starts after the six-character status, and a check is expected to fail when its
        // name starts with any prefix in failing.
        const std::string name = line.substr(6);
        const bool expectedToFail =
            std::any_of(c.failing.begin(), c.failing.end(),
                        [&](const std::string& prefix) { return name.starts_with(prefix); });
        // pass equal to expectedToFail means the line disagrees with the table: either it passed
        // but is listed as failing, or it failed but is not listed.
        if (pass == expectedToFail) {
            unexpected.push_back(line);
        }
        // Only failing lines must carry the shared reason, and an empty reason turns this check
        // off.
        if (!pass && !c.reason.empty()) {
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(unexpected.empty()) << testing::PrintToString(unexpected);
    // The last line must match the tallies, for example 12 passed, 2 failed, 1 skipped. The
    // skipped part appears only when at least one check was skipped.
    EXPECT_EQ(lines.back(), std::to_string(passed) + " passed, " + std::to_string(failed) +
                                " failed" +
                                (skipped > 0 ? ", " + std::to_string(skipped) + " skipped" : ""));
}

// An empty failing list means every check must pass and check must exit 0. Prefixes such as
// parameters changed match the full names the check prints.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ClapCheck,
    testing::Values(
        CheckCase{"sound", {CLAP_FIXTURE}, {}, ""},
        CheckCase{
            "second_plugin_by_id", {CLAP_FIXTURE_TWO, "--id", "test.fixture.half-gain"}, {}, ""},
        // NaN while the gain is above 1: the sweep meets it in a random set, the other checks
        // wherever they send the gain's maximum.
        CheckCase{"nan_when_loud",
                  {CLAP_FIXTURE_NAN},
                  {"finite output", "parameters changed to their minimum and maximum",
                   "parameters beyond their ranges", "value events at every frame",
                   "bad states refused"},
                  "NaN"},
        CheckCase{
            "accepts_bad_states", {CLAP_FIXTURE_LAX_STATE}, {"bad states refused"}, "accepted"},
        // mark_dirty from process: every check that processes on the audio thread says so; the
        // host without extensions has no state extension to call, the instances made 16 times
        // and the value texts process nothing, and the fixture has no editor.
        CheckCase{"main_thread_call_from_process",
                  {CLAP_FIXTURE_WRONG_THREAD},
                  {"create, init and destroy", "activate and deactivate", "activate at several",
                   "the same output", "finite output", "parameters changed", "parameters at",
                   "parameters beyond", "value events", "state saved and loaded",
                   "state read a byte", "bad states", "thread rules", "the reported latency"},
                  "state.mark_dirty called off the main thread"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.label); });

TEST(ClapCheckJson, ReportsEachCheckAndTheCounts) {
    // Level 1 with --json. With no failures, passed plus skipped must account for every entry in
    // checks.
    const CommandResult result = runPlughost({"check", CLAP_FIXTURE, "--level", "1", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["level"], 1);
    EXPECT_EQ(json["failed"], 0);
    EXPECT_EQ(json["passed"].get<std::size_t>() + json["skipped"].get<std::size_t>(),
              json["checks"].size());
}

// --- Qtractor's scanner

// The scanner reads "CLAP:path" lines and answers one line per plug-in of the file:
// CLAP|name|audio in:out|midi in:out|controls in:out|flags|path|index|0xID, where the
// channels count the main ports only, GUI means an X11 editor, EXT the state extension, and
// the id is a hash of the plug-in id that changes from run to run.
TEST(ClapQtractorScanner, ListsEachPluginWithPortsParametersEditorAndState) {
#ifdef SANITIZED_BUILD
    // GTEST_SKIP returns from the test, so nothing below runs in such builds.
    GTEST_SKIP() << "the scanner cannot load libraries built with sanitizers";
#endif
    const std::string scanner = QTRACTOR_PLUGIN_SCAN;
    // QTRACTOR_PLUGIN_SCAN may be empty or name a file that does not exist. When the CI
    // environment variable is set this is a failure; otherwise the test is skipped.
    if (scanner.empty() || !std::filesystem::exists(scanner)) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "Qtractor's plug-in scanner is missing (qtractor)";
        }
        GTEST_SKIP() << "Qtractor's plug-in scanner is missing (qtractor)";
    }
    // The scanner receives the path on standard input as one CLAP: line ending in a newline.
    const CommandResult result =
        runCommand({scanner}, std::string("CLAP:") + CLAP_FIXTURE_TWO + "\n");
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Groups 1 to 7 are the name, audio in, audio out, controls in, flags, path and index. The
    // MIDI counts, controls out and the hex id, which changes from run to run, are matched but not
    // captured.
    const std::regex line(
        R"(CLAP\|([^|]*)\|(\d+):(\d+)\|\d+:\d+\|(\d+):\d+\|([^|]*)\|([^|]*)\|(\d+)\|0x[0-9a-f]+)");
    std::vector<std::string> names;
    for (const std::string& text : linesOf(result.out)) {
        std::smatch match;
        // Lines that do not fit the pattern are skipped, so other output from the scanner cannot
        // fail the test.
        if (!std::regex_match(text, match, line)) {
            continue;
        }
        names.push_back(match[1]);
        EXPECT_EQ(match[2], "1") << text;
        EXPECT_EQ(match[3], "2") << text;
        // Both plug-ins must report two control inputs.
        EXPECT_EQ(match[4], "2") << text;
        EXPECT_EQ(match[5], "GUI,EXT,RT") << text;
        EXPECT_EQ(match[6], CLAP_FIXTURE_TWO) << text;
        // The index must equal the line's place among the matching lines, 0 and then 1, which is
        // also the order of the names checked below.
        EXPECT_EQ(match[7], std::to_string(names.size() - 1)) << text;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Fixture Gain Pan", "Fixture Half Gain"}))
        << result.out;
}

} // namespace
