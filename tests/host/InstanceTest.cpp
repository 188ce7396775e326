// The instance interface and the loader choice under it: which loader a location goes to,
// and the VST 2 and CLAP faces of each of our plug-ins seen through the interface alike, down
// to the samples they render with values set, programs or presets loaded and values changed
// inside a block.
#include "host/Instance.h"
#include "tests/support/EffectFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using pluginhost::Format;

// One loader choice: a location and the format of the loader expected for it; without a format,
// loaderFor must return null and an error mentioning "not an LV2 bundle".
struct LoaderCase {
    const char* label;
    std::string location;
    std::optional<Format> format; // none: no loader, with an error
};

// Prints a case by its label in gtest messages.
void PrintTo(const LoaderCase& c, std::ostream* out) {
    *out << c.label;
}

// Creates the folder under TEST_OUTPUT_DIR/loaders and, when asked, a manifest.ttl holding only a
// newline. The case table calls it while building its values, so the folders exist before any test
// runs.
std::string scratchFolder(const std::string& name, bool withManifest) {
    const std::filesystem::path folder = std::filesystem::path(TEST_OUTPUT_DIR) / "loaders" / name;
    std::filesystem::create_directories(folder);
    if (withManifest) {
        std::ofstream(folder / "manifest.ttl") << "\n";
    }
    return folder.string();
}

class LoaderChoice : public testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderChoice, GoesByWhatTheLocationIs) {
    const LoaderCase& c = GetParam();
    std::string error;
    const pluginhost::Loader* loader = pluginhost::loaderFor(c.location, error);
    if (!c.format) {
        EXPECT_EQ(loader, nullptr);
        EXPECT_NE(error.find("not an LV2 bundle"), std::string::npos) << error;
        return;
    }
    ASSERT_NE(loader, nullptr) << error;
    EXPECT_EQ(loader->format, *c.format);
}

// A missing library still goes to VST 2, so the choice is made from the location's form and not
// from whether the file exists. ".CLAP" in capitals reaches CLAP. URNs and http URIs go to LV2,
// and so does a folder named *.lv2 or one holding manifest.ttl. A plain folder gets no loader.
INSTANTIATE_TEST_SUITE_P(
    Locations, LoaderChoice,
    testing::Values(LoaderCase{"vst2Library", FIXTURE_GOOD, Format::vst2},
                    LoaderCase{"missingLibrary", "/nonexistent/Plugin.so", Format::vst2},
                    LoaderCase{"clapByExtension", "/nonexistent/Plugin.CLAP", Format::clap},
                    LoaderCase{"urn", "urn:qmt-effects:gain", Format::lv2},
                    LoaderCase{"httpUri", "http://example.org/plugins/gain", Format::lv2},
                    LoaderCase{"bundleByName", scratchFolder("Gain.lv2", false), Format::lv2},
                    LoaderCase{"bundleByManifest", scratchFolder("gain", true), Format::lv2},
                    LoaderCase{"plainFolder", scratchFolder("plain", false), std::nullopt}),
    [](const testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.label); });

// Renders 4096 frames of a fixed noise in blocks of 64 from an inactive instance at 44100 Hz,
// the changes at their frames of the whole run.
std::vector<std::vector<float>> render(pluginhost::Instance& plugin,
                                       const std::vector<pluginhost::ParameterChange>& changes) {
    // 4096 / 64 is 64 whole blocks, so no block is short.
    constexpr std::uint32_t block = 64;
    constexpr std::uint32_t frames = 4096;
    std::string error;
    EXPECT_TRUE(plugin.activate({44100.0, block, pluginhost::ProcessingUse::offline}, error))
        << error;
    // One buffer per channel, summed over all input ports and, below, all output ports.
    std::size_t ins = 0;
    for (const auto& port : plugin.inputs()) {
        ins += port.channels;
    }
    std::size_t outs = 0;
    for (const auto& port : plugin.outputs()) {
        outs += port.channels;
    }
    // The input holds one block and is refilled for each block; the output holds the whole run,
    // and each block writes at offset start.
    std::vector<std::vector<float>> input(ins, std::vector<float>(block));
    std::vector<std::vector<float>> output(outs, std::vector<float>(frames));
    // A fixed seed gives both faces the same noise. Each step is a linear congruential update that
    // wraps modulo 2^32. The top 24 bits are scaled into [-1, 1): seed >> 8 of 8388608 gives 0.0.
    std::uint32_t seed = 12345;
    // Every process call is made inside the callback runOnAudioThread runs; it returns false with
    // error when that cannot happen.
    EXPECT_TRUE(plugin.runOnAudioThread(
        [&] {
            for (std::uint32_t start = 0; start < frames; start += block) {
                for (auto& channel : input) {
                    for (float& sample : channel) {
                        seed = seed * 1664525u + 1013904223u;
                        sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                    }
                }
                std::vector<float*> in;
                for (auto& channel : input) {
                    in.push_back(channel.data());
                }
                std::vector<float*> out;
                for (auto& channel : output) {
                    out.push_back(channel.data() + start);
                }
                // Changes whose frame falls inside this block are passed on with frames counted
                // from the block's start. Frame 1000 falls in the block starting at 960, so it is
                // passed at frame 40.
                std::vector<pluginhost::ParameterChange> due;
                for (const auto& change : changes) {
                    if (change.frame >= start && change.frame < start + block) {
                        due.push_back({change.frame - start, change.index, change.value});
                    }
                }
                EXPECT_TRUE(plugin.process({in, out, block, due}));
            }
        },
        error))
        << error;
    plugin.deactivate();
    return output;
}

// Each listed effect's VST 2 library and CLAP file.
using Face = test_support::EffectFiles;

// Parameterised by one effect's files; SetUp skips the test when the build lacks either face.
class BothFaces : public testing::TestWithParam<Face> {
protected:
    void SetUp() override {
        const Face& f = GetParam();
        if (std::string(f.vst2).empty() || std::string(f.clap).empty()) {
            GTEST_SKIP() << f.name() << ": this build makes no VST 2 library or no CLAP file";
        }
    }
    // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value; on
    // failure the null instance is returned and the callers check it.
    static std::unique_ptr<pluginhost::Instance> open(const std::string& location) {
        std::string error;
        auto instance = pluginhost::openInstance(location, "", error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }
    std::string clapPath() const { return GetParam().clap; }
};

TEST_P(BothFaces, DescribeThePluginAlike) {
    const auto vst2 = open(GetParam().vst2);
    const auto clap = open(clapPath());
    ASSERT_TRUE(vst2 && clap);
    EXPECT_EQ(vst2->format(), Format::vst2);
    EXPECT_EQ(clap->format(), Format::clap);
    EXPECT_EQ(vst2->name(), clap->name());
    // Parameters are matched by index, so both faces must list them in the same order.
    ASSERT_EQ(vst2->parameters().size(), clap->parameters().size());
    for (std::size_t i = 0; i < vst2->parameters().size(); ++i) {
        const auto& a = vst2->parameters()[i];
        const auto& b = clap->parameters()[i];
        // The VST 2 face pads its names to the width of the originals' displays.
        auto trimmed = [](std::string text) {
            // A name made only of spaces is fully erased here; find_last_not_of then gives npos,
            // and npos + 1 wraps to 0, so the second erase does nothing.
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        };
        EXPECT_EQ(trimmed(a.name), b.name) << i;
        // Defaults are compared as float with EXPECT_FLOAT_EQ's small tolerance; the VST 2 face's
        // current value must then equal its own default exactly.
        EXPECT_FLOAT_EQ(static_cast<float>(a.defaultValue), static_cast<float>(b.defaultValue))
            << a.name;
        EXPECT_EQ(vst2->value(static_cast<std::uint32_t>(i)), a.defaultValue) << a.name;
    }
    // The programs, then (CLAP only) the factory sounds.
    const auto programs = vst2->presets();
    const auto presets = clap->presets();
    // CLAP lists the VST 2 programs first, in the same order, and at least 8 more presets after
    // them.
    ASSERT_GE(presets.size(), programs.size() + 8);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        EXPECT_EQ(programs[p].name, presets[p].name) << p;
    }
    EXPECT_TRUE(vst2->hasEditor());
    EXPECT_TRUE(clap->hasEditor());
}

// The same samples from both faces: at the defaults, with values set before activation, with a
// program (VST 2) or the preset of the same number (CLAP), and with changes inside blocks.
TEST_P(BothFaces, RenderTheSameSamples) {
    // One rendering setup. values are (index, value) pairs set before activation, preset is the
    // index into presets(), and changes are applied at frames of the whole run.
    struct Case {
        const char* label;
        std::vector<std::pair<std::uint32_t, double>> values;
        int preset; // -1: none
        std::vector<pluginhost::ParameterChange> changes;
    };
    const std::vector<Case> cases{
        {"defaults", {}, -1, {}},
        {"values set", {{0, 0.2}, {1, 0.9}}, -1, {}},
        {"preset 1", {}, 1, {}},
        {"changes inside blocks", {}, -1, {{10, 0, 0.1}, {100, 1, 0.8}, {1000, 0, 0.95}}},
    };
    // Each case opens fresh instances, VST 2 first and then CLAP, so outputs[0] is VST 2 and
    // outputs[1] is CLAP.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::vector<std::vector<float>>> outputs;
        for (const std::string& location : {std::string(GetParam().vst2), clapPath()}) {
            auto plugin = open(location);
            ASSERT_NE(plugin, nullptr);
            std::string error;
            // The preset is loaded before any value is set, so values set afterwards take effect
            // on top of it.
            if (c.preset >= 0) {
                const auto presets = plugin->presets();
                ASSERT_GT(presets.size(), static_cast<std::size_t>(c.preset));
                ASSERT_TRUE(plugin->loadPreset(presets[static_cast<std::size_t>(c.preset)], error))
                    << error;
            }
            for (const auto& [index, value] : c.values) {
                ASSERT_TRUE(plugin->setValue(index, value, error)) << error;
            }
            outputs.push_back(render(*plugin, c.changes));
            // The streamed message is evaluated only when the expectation fails, so front() is
            // called only on a non-empty list.
            EXPECT_TRUE(plugin->ruleBreaks().empty()) << plugin->ruleBreaks().front();
        }
        ASSERT_EQ(outputs[0].size(), outputs[1].size());
        for (std::size_t channel = 0; channel < outputs[0].size(); ++channel) {
            for (std::size_t i = 0; i < outputs[0][channel].size(); ++i) {
                // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, and identical NaNs
                // match. ASSERT stops at the first mismatch.
                ASSERT_EQ(
                    std::memcmp(&outputs[0][channel][i], &outputs[1][channel][i], sizeof(float)), 0)
                    << "channel " << channel << " frame " << i << ": VST 2 "
                    << outputs[0][channel][i] << ", CLAP " << outputs[1][channel][i];
            }
        }
    }
}

// One instantiation per listed effect, named by EffectFilesName.
INSTANTIATE_TEST_SUITE_P(Plugins, BothFaces, testing::ValuesIn(test_support::effectFiles()),
                         test_support::EffectFilesName());

} // namespace
