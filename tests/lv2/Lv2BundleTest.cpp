// The LV2 bundles as hosts see them, through the LV2 tools: lilv's lv2info lists each plug-in
// with the ports and presets its effect's tables give, the description files validate against
// the LV2 schemas, and lv2apply renders exactly what plughost renders through the VST 2
// library, at program 0 and at random settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/effect/lv2/Lv2Plugin.h"
#include "tests/lv2/Tools.h"
#include "tests/support/EffectFiles.h"

using namespace gui;
using namespace effect;

namespace {

struct Plugin {
    std::string name;
    std::string uri;
    std::string vstLibrary;
    std::string bundle; // the bundle's folder, with the slash at its end
    EffectCore* (*make)();
    // The control ports' symbols, from the effect's tables (PublishedSymbolsTest holds them to
    // the published ones).
    std::vector<std::string> symbols;
};

// gtest finds this overload for the parameter type and prints only the effect's name in failure
// messages, instead of dumping the struct's bytes.
void PrintTo(const Plugin& plugin, std::ostream* out) {
    *out << plugin.name;
}

// Builds the list once, on the first call, with a thread-safe static. It has one entry per effect
// in test_support::effectFiles() order, and symbols in parameter-table order, so symbols[p] always
// names parameter p.
const std::vector<Plugin>& plugins() {
    static const std::vector<Plugin> all = [] {
        std::vector<Plugin> made;
        for (const test_support::EffectFiles& files : test_support::effectFiles()) {
            const EffectInfo& info = files.effect->parts.info;
            std::vector<std::string> symbols;
            for (const ParameterSpec& parameter : info.parameters) {
                symbols.emplace_back(parameter.symbol);
            }
            made.push_back({files.name(), info.lv2Uri, files.vst2,
                            std::string(files.lv2Bundle) + "/", files.effect->parts.makeCore,
                            symbols});
        }
        return made;
    }();
    return all;
}

// Strips spaces and tabs from the front, and spaces, tabs and carriage returns from the back. For
// example, "  Port 3:\r" gives "Port 3:", and a line of only spaces gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// One port as lv2info prints it, with every value kept as text. The types field gathers each
// unrecognised line of the port's block, each with a leading space, so the test can only search it
// for fragments.
struct Port {
    std::string symbol;
    std::string name;
    std::string types;
    std::string minimum;
    std::string maximum;
    std::string defaultValue;
};

// The ports and preset labels lv2info lists.
void parseInfo(const std::string& output, std::vector<Port>& ports,
               std::vector<std::string>& presets) {
    std::istringstream lines(output);
    std::string line;
    // The state decides which lines are preset labels and which are fields of the latest port. It
    // starts outside both, so header lines before the first section are ignored.
    enum { other, inPresets, inPort } where = other;
    while (std::getline(lines, line)) {
        const std::string text = trimmed(line);
        // The rfind with position 0 is a prefix test; the same idiom is used below.
        if (text.rfind("Presets:", 0) == 0) {
            where = inPresets;
            continue;
        }
        // The "Port " prefix guarantees the text is not empty, so back() is valid. Each header
        // starts a fresh Port that the following lines fill.
        if (text.rfind("Port ", 0) == 0 && text.back() == ':') {
            where = inPort;
            ports.emplace_back();
            continue;
        }
        // A blank line ends the preset list but not a port block. A port's fields run until the
        // next "Port" or "Presets:" header.
        if (text.empty()) {
            if (where == inPresets) {
                where = other;
            }
            continue;
        }
        if (where == inPresets) {
            presets.push_back(text);
        } else if (where == inPort) {
            const auto colon = text.find(':');
            const std::string key = text.substr(0, colon);
            const std::string value =
                colon == std::string::npos ? text : trimmed(text.substr(colon + 1));
            Port& port = ports.back();
            if (key == "Symbol") {
                port.symbol = value;
            } else if (key == "Name") {
                port.name = value;
            } else if (key == "Minimum") {
                port.minimum = value;
            } else if (key == "Maximum") {
                port.maximum = value;
            } else if (key == "Default") {
                port.defaultValue = value;
            } else {
                port.types += " " + value; // "Type:" and its continuation lines
            }
        }
    }
}

// preset URI -> symbol -> value, from the bundle's presets.ttl as N-Triples.
std::map<std::string, std::map<std::string, std::string>> presetValues(const Plugin& plugin) {
    // sordi rewrites presets.ttl as N-Triples, one "subject predicate object ." per line, so each
    // statement can be read without a Turtle parser. The exit status is not checked: empty output
    // simply yields an empty map.
    const ToolRun run = runTool(
        {QMT_SORDI, "-i", "turtle", "-o", "ntriples", "file://" + plugin.bundle + "presets.ttl"});
    std::map<std::string, std::string> nodeOwner;
    std::map<std::string, std::string> nodeSymbol;
    std::map<std::string, std::string> nodeValue;
    std::istringstream lines(run.output);
    std::string subject;
    std::string predicate;
    // Subject and predicate never contain spaces, so the >> operator reads them. The object, which
    // may be a quoted literal with spaces, is the rest of the line, with its trailing " ."
    // removed.
    while (lines >> subject >> predicate) {
        std::string object;
        std::getline(lines, object);
        object = trimmed(object);
        object = object.substr(0, object.rfind(" ."));
        // Three maps keyed by the port node join the statements. The preset links to the node
        // through lv2:port, and the node carries lv2:symbol and pset:value.
        if (predicate == "<http://lv2plug.in/ns/lv2core#port>") {
            // Drops the angle brackets, so "<urn:x:preset:1>" becomes "urn:x:preset:1", the bare
            // form the test builds for comparison.
            nodeOwner[object] = subject.substr(1, subject.size() - 2);
        } else if (predicate == "<http://lv2plug.in/ns/lv2core#symbol>") {
            // Keeps the text between the first two quotes, dropping any datatype suffix. For
            // example, "\"0.5\"^^<...#float>" gives "0.5".
            nodeSymbol[subject] = object.substr(1, object.find('"', 1) - 1);
        } else if (predicate == "<http://lv2plug.in/ns/ext/presets#value>") {
            nodeValue[subject] = object.substr(1, object.find('"', 1) - 1);
        }
    }
    std::map<std::string, std::map<std::string, std::string>> result;
    for (const auto& [node, owner] : nodeOwner) {
        // operator[] means a node with no symbol or no value adds an empty string rather than
        // being skipped.
        result[owner][nodeSymbol[node]] = nodeValue[node];
    }
    return result;
}

class Lv2BundleTest : public ::testing::TestWithParam<Plugin> {};

TEST_P(Lv2BundleTest, HostsSeeTheEffectsPortsAndPrograms) {
    const Plugin& plugin = GetParam();
    const std::unique_ptr<EffectCore> effect(plugin.make());
    const std::int32_t parameterCount = effect->parameterCount();
    // Every later loop indexes symbols by parameter number, so the two counts must agree first.
    ASSERT_EQ(plugin.symbols.size(), static_cast<std::size_t>(parameterCount));

    const ToolRun info = runTool({QMT_LV2INFO, plugin.uri});
    ASSERT_EQ(info.status, 0) << info.output;
    std::vector<Port> ports;
    std::vector<std::string> presets;
    parseInfo(info.output, ports, presets);
    // lv2info lists ports by index: the three audio ports come before the control ports, in
    // parameter order.
    ASSERT_EQ(ports.size(), 3u + plugin.symbols.size()) << info.output;

    const struct {
        const char* symbol;
        const char* type;
    } audio[] = {{"in", "#InputPort"}, {"out_left", "#OutputPort"}, {"out_right", "#OutputPort"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ports[i].symbol, audio[i].symbol);
        EXPECT_NE(ports[i].types.find("#AudioPort"), std::string::npos) << ports[i].types;
        EXPECT_NE(ports[i].types.find(audio[i].type), std::string::npos) << ports[i].types;
    }
    for (std::int32_t p = 0; p < parameterCount; ++p) {
        const Port& port = ports[3 + static_cast<std::size_t>(p)];
        SCOPED_TRACE("parameter " + std::to_string(p));
        char name[256] = {};
        effect->getParameterName(p, name);
        EXPECT_EQ(port.name, lv2::trimmedName(name));
        EXPECT_EQ(port.symbol, plugin.symbols[static_cast<std::size_t>(p)]);
        EXPECT_NE(port.types.find("#ControlPort"), std::string::npos) << port.types;
        EXPECT_NE(port.types.find("#InputPort"), std::string::npos) << port.types;
        // Every control port spans 0 to 1, the normalised range the core's getParameter returns.
        EXPECT_EQ(std::stof(port.minimum), 0.0f);
        EXPECT_EQ(std::stof(port.maximum), 1.0f);
        // lv2info prints six decimals.
        EXPECT_NEAR(std::stod(port.defaultValue), effect->getParameter(p), 5e-7);
    }

    // Every program, by name in the listing and value for value in the presets file.
    const auto values = presetValues(plugin);
    // Any preset in presets.ttl beyond the programs and factory sounds fails this count.
    const auto sounds = effect->info().sounds;
    EXPECT_EQ(values.size(), EffectCore::kProgramCount + sounds.size());
    for (std::int32_t program = 0; program < EffectCore::kProgramCount; ++program) {
        // getProgramName and getParameter both read the current program, so setProgram must come
        // first.
        effect->setProgram(program);
        char name[256] = {};
        effect->getProgramName(name);
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(presets.begin(), presets.end(), lv2::trimmedName(name)), presets.end())
            << info.output;
        // Preset URIs count from 1, so program 0 is looked up as "<uri>:preset:1".
        const std::string uri = std::string(plugin.uri) + ":preset:" + std::to_string(program + 1);
        ASSERT_EQ(values.count(uri), 1u) << uri;
        const auto& preset = values.at(uri);
        ASSERT_EQ(preset.size(), plugin.symbols.size());
        for (std::int32_t p = 0; p < parameterCount; ++p) {
            const std::string& symbol = plugin.symbols[static_cast<std::size_t>(p)];
            ASSERT_EQ(preset.count(symbol), 1u) << symbol;
            // Exact float equality: each value written to presets.ttl must parse back to the very
            // float the core holds.
            EXPECT_EQ(std::stof(preset.at(symbol)), effect->getParameter(p)) << symbol;
        }
    }

    // Every factory sound beside them, by name in the listing and value for value under a URI
    // of the plug-in's ":sound:" space.
    for (const effect::Sound& sound : sounds) {
        SCOPED_TRACE(sound.name);
        EXPECT_NE(std::find(presets.begin(), presets.end(), sound.name), presets.end())
            << info.output;
        const std::string space = std::string(plugin.uri) + ":sound:";
        // Sound URIs are not rebuilt here. Any preset under the ":sound:" prefix with the same
        // number of values, each equal to the sound's, counts as a match.
        const auto found = std::find_if(values.begin(), values.end(), [&](const auto& preset) {
            if (preset.first.rfind(space, 0) != 0 ||
                preset.second.size() != sound.values().size()) {
                return false;
            }
            for (std::size_t p = 0; p < plugin.symbols.size(); ++p) {
                const auto value = preset.second.find(plugin.symbols[p]);
                if (value == preset.second.end() || std::stof(value->second) != sound.values()[p]) {
                    return false;
                }
            }
            return true;
        });
        EXPECT_NE(found, values.end());
    }
    // Comparing the listing's total catches duplicate or extra labels that the find calls above
    // would let through.
    EXPECT_EQ(presets.size(), EffectCore::kProgramCount + sounds.size());
}

// A sound's preset URI is its name in lower case, other characters as "-": sessions keep it,
// so the rule must not change.
TEST(Lv2SoundUris, AreThePublishedOnes) {
    // Reads the Tarvik bundle's file as plain text. If the file cannot be opened, the text is
    // empty and every expectation fails.
    const std::string bundle = std::string(QMT_LV2_PATH) + "/Tarvik.lv2/";
    std::ifstream file(bundle + "presets.ttl");
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    for (const char* uri : {"<urn:qmt-effects:tarvik:sound:dub-echo>",
                            "<urn:qmt-effects:tarvik:sound:ping-pong-filter-echo>",
                            "<urn:qmt-effects:tarvik:preset:1>"}) {
        EXPECT_NE(text.find(uri), std::string::npos) << uri;
    }
}

TEST_P(Lv2BundleTest, DescriptionValidatesAgainstTheSchemas) {
    const Plugin& plugin = GetParam();
    const std::string& bundle = plugin.bundle;
    // The plug-in's own description file is named after the effect, next to manifest.ttl and
    // presets.ttl in the same bundle.
    const ToolRun run = runTool({QMT_LV2_VALIDATE, bundle + "manifest.ttl",
                                 bundle + plugin.name + ".ttl", bundle + "presets.ttl"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Found 0 errors"), std::string::npos) << run.output;
    // Any occurrence of the lowercase word "warning" fails the test, even though the tool reports
    // zero errors.
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
}

// Noise, a tone, an impulse and silence: one second at 44.1 kHz, with samples beyond full
// scale, the same input for both renders.
std::vector<float> testSignal() {
    // The fixed seed gives the same noise on every run. The layout is noise in samples 0 to 11024,
    // a 220 Hz tone at amplitude 1.5 in 11025 to 22049, the impulse at 22050, and zeros up to
    // 44100.
    std::vector<float> samples;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < 11025; ++i) {
        samples.push_back(noise(random));
    }
    for (int i = 0; i < 11025; ++i) {
        samples.push_back(1.5f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * i / 44100.0)));
    }
    samples.push_back(1.0f);
    samples.resize(44100, 0.0f);
    return samples;
}

TEST_P(Lv2BundleTest, RendersSampleForSampleLikeTheVstLibrary) {
    const Plugin& plugin = GetParam();
    const std::string folder = std::string(QMT_TEST_OUTPUT) + "/" + plugin.name;
    // Each effect writes into its own folder, so parallel runs of different effects do not
    // overwrite each other's files.
    ASSERT_EQ(runTool({"mkdir", "-p", folder}).status, 0);
    const std::string input = folder + "/in.wav";
    ASSERT_TRUE(writeMonoWav(input, testSignal(), 44100));

    // No settings (program 0, the ports' defaults), then random values for every parameter.
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The empty first entry adds no -c or --set options, so both tools run on their defaults.
    std::vector<std::vector<float>> settings = {{}};
    // Four more sets follow. The fixed seed makes a failing set reproducible.
    for (int set = 0; set < 4; ++set) {
        std::vector<float> values;
        for (std::size_t p = 0; p < plugin.symbols.size(); ++p) {
            values.push_back(unit(random));
        }
        settings.push_back(values);
    }
    for (std::size_t s = 0; s < settings.size(); ++s) {
        SCOPED_TRACE("settings " + std::to_string(s));
        const std::string lv2Out = folder + "/lv2-" + std::to_string(s) + ".wav";
        const std::string vstOut = folder + "/vst-" + std::to_string(s) + ".wav";
        std::vector<std::string> lv2Command = {QMT_LV2APPLY, "-i", input, "-o", lv2Out};
        std::vector<std::string> vstCommand = {QMT_PLUGHOST, "render", plugin.vstLibrary, input,
                                               vstOut};
        for (std::size_t p = 0; p < settings[s].size(); ++p) {
            // One text for both tools, so both parse exactly the same value.
            const std::string value = floatText(settings[s][p]);
            lv2Command.insert(lv2Command.end(), {"-c", plugin.symbols[p], value});
            // plughost takes parameters by index, given as "index=value", while lv2apply takes
            // them by symbol. Index p and symbols[p] name the same parameter.
            vstCommand.insert(vstCommand.end(), {"--set", std::to_string(p) + "=" + value});
        }
        // The plug-in URI goes after all the options.
        lv2Command.push_back(plugin.uri);
        const ToolRun lv2 = runTool(lv2Command);
        ASSERT_EQ(lv2.status, 0) << lv2.output;
        const ToolRun vst = runTool(vstCommand);
        ASSERT_EQ(vst.status, 0) << vst.output;

        int lv2Channels = 0;
        int vstChannels = 0;
        const std::vector<float> lv2Samples = readFloatWav(lv2Out, lv2Channels);
        const std::vector<float> vstSamples = readFloatWav(vstOut, vstChannels);
        ASSERT_EQ(lv2Channels, 2);
        ASSERT_EQ(vstChannels, 2);
        // Two interleaved channels of 44100 frames each, the same length as the input.
        ASSERT_EQ(lv2Samples.size(), 2u * 44100u);
        ASSERT_EQ(vstSamples.size(), lv2Samples.size());
        std::size_t differences = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < lv2Samples.size(); ++i) {
            // Bit for bit: a NaN in both places is the same sample too.
            if (std::memcmp(&lv2Samples[i], &vstSamples[i], sizeof(float)) != 0 &&
                differences++ == 0) {
                first = i;
            }
        }
        // The samples are interleaved, so index 7 is frame 3, channel 1.
        EXPECT_EQ(differences, 0u) << "first at frame " << first / 2 << " channel " << first % 2
                                   << ": " << lv2Samples[first] << " against " << vstSamples[first];
    }
}

// Each test is named after its effect, so effect names must be unique and use only letters, digits
// and underscores, as gtest requires of generated names.
INSTANTIATE_TEST_SUITE_P(Plugins, Lv2BundleTest, ::testing::ValuesIn(plugins()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
