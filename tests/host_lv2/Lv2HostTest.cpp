// The host's LV2 loader through the one instance interface: finding a plug-in by its bundle or
// its URI, rendering what the VST 2 build renders sample for sample, describing the plug-in as
// the other formats do, its editor in an X window, and the checks only LV2 plug-ins get, on a
// sound and a broken fixture bundle.
#include "host/Instance.h"
#include "host/lv2/Lv2Instance.h"
#include "host/lv2/Lv2Loader.h"
#include "tests/x11/XvfbServer.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/EffectFiles.h"
#include "tests/support/XWindows.h"

using namespace pluginhost;

namespace {

// Every listed effect: its VST 2 library, LV2 bundle and CLAP file.
using Plugin = test_support::EffectFiles;

// The tests take front() and back() of this list and index into it, so it must hold at least one
// effect.
std::span<const Plugin> plugins() {
    return test_support::effectFiles();
}

std::string bundle(const Plugin& plugin) {
    return plugin.lv2Bundle;
}

// The LV2 URI from the effect's info, used to open a plug-in by URI instead of by bundle path.
std::string uriOf(const Plugin& plugin) {
    return plugin.effect->parts.info.lv2Uri;
}

// Strips leading and trailing spaces only, not tabs: "  Drive " becomes "Drive", and a text of
// nothing but spaces becomes "".
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Opens by location with no plug-in id. A failure is recorded as a non-fatal expectation that
// carries the loader's reason, and null is returned, so callers check the pointer before using it.
std::unique_ptr<Instance> opened(const std::string& location) {
    std::string error;
    auto instance = openInstance(location, "", error);
    EXPECT_NE(instance, nullptr) << location << ": " << error;
    return instance;
}

// ---- Finding a plug-in

struct Opening {
    const char* label;
    std::string location;
    // When this is empty, the loader chooses the plug-in from the location alone.
    std::string pluginId;
    std::string name;  // expected name; empty: opening fails
    std::string error; // part of the reason when it fails
};

TEST(Lv2Loading, FindsPluginsByBundleOrUriAndSaysWhyNot) {
    // LV2_PATH points at the folder of built bundles, so a bare URI can be found.
    ASSERT_EQ(setenv("LV2_PATH", LV2_FOLDER, 1), 0);
    // The first and the last of the list: two bundles when the list has two effects or more.
    const Plugin& first = plugins().front();
    const Plugin& last = plugins().back();
    // With a single effect, first and last are the same bundle, so a URN no bundle holds is used.
    // Either way, the first bundle does not hold otherUri.
    const std::string otherUri = &first != &last ? uriOf(last) : "urn:qmt-tests:nothing";
    const Opening cases[] = {
        {"bundle", bundle(first), "", first.name(), ""},
        {"bundle with a trailing slash", bundle(last) + "/", "", last.name(), ""},
        {"bundle and its plug-in's URI", bundle(last), uriOf(last), last.name(), ""},
        {"URI in LV2_PATH", uriOf(first), "", first.name(), ""},
        {"fixture bundle", LV2_FIXTURE, "", "LV2 Gain", ""},
        {"URI nowhere", "urn:qmt-tests:nothing", "", "", "LV2_PATH"},
        {"bundle without that plug-in", bundle(first), otherUri, "",
         "holds no LV2 plug-in " + otherUri},
        {"folder that is no bundle", LV2_FOLDER, "", "", "not an LV2 bundle"},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto instance = openInstance(c.location, c.pluginId, error);
        // An empty expected name means the open must fail and the error must contain the expected
        // part.
        if (c.name.empty()) {
            EXPECT_EQ(instance, nullptr);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(instance, nullptr) << error;
        EXPECT_EQ(instance->format(), Format::lv2);
        EXPECT_EQ(instance->name(), c.name);
    }
}

// ---- Rendering

// Mono noise, the same for every run.
std::vector<float> noise(std::size_t frames) {
    std::vector<float> samples(frames);
    std::uint32_t state = 12345;
    for (float& sample : samples) {
        // Each step advances the 32-bit state, wrapping on overflow. state >> 8 keeps 24 bits,
        // from 0 to 16777215. Dividing by 8388608 (2^23) gives 0 up to just under 2, and
        // subtracting 1 gives [-1, 1). The fixed seed makes both formats get identical input.
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    return samples;
}

enum class Setup { defaults, valuesSet, preset, changesAtBlockStarts, changesWithinBlocks };

// 256 frames × 48 blocks gives 12288 frames per channel.
constexpr std::uint32_t blockFrames = 256;
constexpr std::uint32_t blockCount = 48;

// The outputs, channel after channel, of the setup rendered through the instance.
std::vector<float> render(Instance& instance, Setup setup) {
    const std::vector<Parameter>& parameters = instance.parameters();
    const auto count = static_cast<std::uint32_t>(parameters.size());
    std::string error;
    if (setup == Setup::valuesSet) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // The values are 0.37·(i+1) mod 1: parameter 0 gets 0.37, parameter 1 gets 0.74, and
            // parameter 2 gets 0.11 (1.11 mod 1).
            EXPECT_TRUE(instance.setValue(i, std::fmod(0.37 * (i + 1), 1.0), error)) << error;
        }
    }
    if (setup == Setup::preset) {
        const std::vector<Preset> presets = instance.presets();
        EXPECT_GE(presets.size(), 5u);
        // Preset index 4 needs at least five presets. With fewer, a failure is recorded and the
        // render runs on the defaults.
        if (presets.size() >= 5) {
            EXPECT_TRUE(instance.loadPreset(presets[4], error)) << error;
        }
    }
    // Offline activation at 44100 Hz with 256-frame blocks, which every block below uses.
    EXPECT_TRUE(
        instance.activate(ProcessSetup{44100.0, blockFrames, ProcessingUse::offline}, error))
        << error;
    std::uint32_t outputChannels = 0;
    for (const AudioPort& port : instance.outputs()) {
        outputChannels += port.channels;
    }
    const std::vector<float> input = noise(blockFrames * blockCount);
    // One full-length vector per output channel. Each block writes through pointers offset by
    // b·blockFrames, so the blocks end up contiguous.
    std::vector<std::vector<float>> outputs(outputChannels,
                                            std::vector<float>(blockFrames * blockCount));
    for (std::uint32_t b = 0; b < blockCount; ++b) {
        std::vector<float> in(input.begin() + b * blockFrames,
                              input.begin() + (b + 1) * blockFrames);
        float* inputs[] = {in.data()};
        std::vector<float*> outs;
        for (auto& channel : outputs) {
            outs.push_back(channel.data() + b * blockFrames);
        }
        std::vector<ParameterChange> changes;
        if (setup == Setup::changesAtBlockStarts && count > 0) {
            // At frame 0 the changes cycle through the parameters. With 10 parameters, block 12
            // sets parameter 2 to 0.29·13 mod 1 = 0.77.
            changes.push_back(ParameterChange{0, b % count, std::fmod(0.29 * (b + 1), 1.0)});
        }
        if (setup == Setup::changesWithinBlocks && count > 0) {
            changes.push_back(ParameterChange{37, b % count, std::fmod(0.41 * (b + 1), 1.0)});
            // Two changes at frame 37 hit consecutive parameters. With a single parameter both hit
            // parameter 0, and 0.9, listed later, is the last one applied. Frame 200 changes the
            // first one again.
            changes.push_back(ParameterChange{37, (b + 1) % count, 0.9});
            changes.push_back(ParameterChange{200, b % count, std::fmod(0.13 * (b + 1), 1.0)});
        }
        // One mono input channel feeds every plug-in.
        Block block{std::span<float* const>(inputs, 1), outs, blockFrames, changes};
        EXPECT_TRUE(instance.process(block));
    }
    instance.deactivate();
    std::vector<float> flat;
    // The channels are flattened one after another, so the VST 2 and LV2 results line up index for
    // index.
    for (const auto& channel : outputs) {
        flat.insert(flat.end(), channel.begin(), channel.end());
    }
    return flat;
}

struct RenderCase {
    const char* label;
    Setup setup;
};

TEST(Lv2Rendering, EqualsTheVst2BuildSampleForSample) {
    const RenderCase cases[] = {
        {"defaults", Setup::defaults},
        {"values set", Setup::valuesSet},
        {"a preset", Setup::preset},
        {"changes at block starts", Setup::changesAtBlockStarts},
        {"changes within blocks", Setup::changesWithinBlocks},
    };
    for (const Plugin& plugin : plugins()) {
        for (const RenderCase& c : cases) {
            SCOPED_TRACE(std::string(plugin.name()) + ", " + c.label);
            // Fresh instances for each case keep values and presets from one case out of the next.
            auto vst2 = opened(plugin.vst2);
            auto lv2 = opened(bundle(plugin));
            ASSERT_TRUE(vst2 && lv2);
            const std::vector<float> expected = render(*vst2, c.setup);
            const std::vector<float> got = render(*lv2, c.setup);
            ASSERT_EQ(got.size(), expected.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                // Comparing bits rather than with ==, so 0.0 against -0.0, or differing NaNs,
                // count as different samples.
                differing += std::memcmp(&got[i], &expected[i], sizeof(float)) != 0 ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "of " << got.size() << " samples";
        }
    }
}

// ---- What the plug-in is

TEST(Lv2Description, AgreesWithTheOtherFormats) {
    for (const Plugin& plugin : plugins()) {
        SCOPED_TRACE(plugin.name());
        auto vst2 = opened(plugin.vst2);
        auto clap = opened(plugin.clap);
        auto lv2 = opened(bundle(plugin));
        ASSERT_TRUE(vst2 && clap && lv2);
        EXPECT_EQ(lv2->name(), vst2->name());
        EXPECT_EQ(lv2->name(), clap->name());
        const auto& expected = vst2->parameters();
        const auto& got = lv2->parameters();
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_EQ(clap->parameters().size(), expected.size());
        for (std::uint32_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(got[i].id);
            // The LV2 name must equal the VST 2 name without its surrounding spaces.
            EXPECT_EQ(got[i].name, trimmed(expected[i].name));
            // Defaults are compared after rounding to float, so doubles that differ only below
            // float precision still match.
            EXPECT_EQ(static_cast<float>(got[i].defaultValue),
                      static_cast<float>(expected[i].defaultValue));
            EXPECT_EQ(static_cast<float>(got[i].defaultValue),
                      static_cast<float>(clap->parameters()[i].defaultValue));
            // The bundles give no value texts: the loader makes none up.
            std::string text;
            EXPECT_FALSE(lv2->valueText(i, got[i].defaultValue, text)) << text;
        }
        const std::vector<Preset> vst2Presets = vst2->presets();
        const std::vector<Preset> lv2Presets = lv2->presets();
        // The programs, then the factory sounds, which the VST 2 face has as files.
        ASSERT_GE(lv2Presets.size(), vst2Presets.size() + 8);
        for (std::size_t k = 0; k < vst2Presets.size(); ++k) {
            EXPECT_EQ(lv2Presets[k].name, vst2Presets[k].name);
        }
        std::uint32_t channels = 0;
        for (const AudioPort& port : lv2->outputs()) {
            channels += port.channels;
        }
        // The channels are summed over all output ports and must total two.
        EXPECT_EQ(channels, 2u);
    }
}

// ---- The fixture: values, splits, presets, texts

TEST(Lv2Fixture, ChangesTakeEffectAtTheirFramesAndValuesSurviveANewRate) {
    auto gain = opened(LV2_FIXTURE);
    ASSERT_TRUE(gain);
    ASSERT_EQ(gain->parameters().size(), 1u);
    std::string error;
    std::string text;
    // The fixture has a text only for 1.0, and it works in both directions; 0.3 has none.
    EXPECT_TRUE(gain->valueText(0, 1.0, text));
    EXPECT_EQ(text, "Unity");
    double value = 0.0;
    EXPECT_TRUE(gain->textValue(0, "Unity", value));
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(gain->valueText(0, 0.3, text));

    // A value set before activation at another rate than the instance was made for.
    ASSERT_TRUE(gain->setValue(0, 0.25, error)) << error;
    ASSERT_TRUE(gain->activate(ProcessSetup{48000.0, 64, ProcessingUse::offline}, error)) << error;
    std::vector<float> in(64, 1.0f);
    std::vector<float> out(64, -1.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    // The input is all ones, so the output equals the gain. Frames 0–9 give 0.25 from the earlier
    // setValue. At frame 10 the later change, 2.0, wins over 0.5. Frame 40 gives 0. The change at
    // frame 64 equals the block length, so it lies outside the block.
    const ParameterChange changes[] = {{10, 0, 0.5}, {10, 0, 2.0}, {40, 0, 0.0}, {64, 0, 1.5}};
    ASSERT_TRUE(gain->process(Block{inputs, outputs, 64, changes}));
    for (std::uint32_t i = 0; i < 64; ++i) {
        const float expected = i < 10 ? 0.25f : i < 40 ? 2.0f : 0.0f;
        ASSERT_EQ(out[i], expected) << "frame " << i;
    }
    EXPECT_EQ(gain->value(0), 1.5); // the change at the block's end waits for the next run
    // A block longer than activation allowed is refused, not run over the buffers.
    std::vector<float> longIn(65, 1.0f);
    std::vector<float> longOut(65);
    float* longInputs[] = {longIn.data()};
    float* longOutputs[] = {longOut.data()};
    EXPECT_FALSE(gain->process(Block{longInputs, longOutputs, 65, {}}));
    gain->deactivate();

    const std::vector<Preset> presets = gain->presets();
    // The fixture has one preset, Half, which sets 0.5. An unknown preset URI fails.
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Half");
    ASSERT_TRUE(gain->loadPreset(presets[0], error)) << error;
    EXPECT_EQ(gain->value(0), 0.5);
    EXPECT_FALSE(gain->loadPreset(Preset{"urn:qmt-tests:no-preset", "none"}, error));
}

// The fixture's output for an input of ones at a rate.
float gainOutput(Instance& instance, double rate) {
    // Activates with 8-frame blocks, runs one block of ones, deactivates, and returns the last
    // frame's output.
    std::string error;
    EXPECT_TRUE(instance.activate(ProcessSetup{rate, 8, ProcessingUse::offline}, error)) << error;
    std::vector<float> in(8, 1.0f);
    std::vector<float> out(8);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    EXPECT_TRUE(instance.process(Block{inputs, outputs, 8, {}}));
    instance.deactivate();
    return out[7];
}

TEST(Lv2Fixture, StateCarriesControlsAndThePluginsOwnDataAcrossInstancesAndRates) {
    // A state as LV2 hosts store it: the control values and what the plug-in saved.
    const std::string stored = R"(
        @prefix lv2: <http://lv2plug.in/ns/lv2core#> .
        @prefix pset: <http://lv2plug.in/ns/ext/presets#> .
        @prefix state: <http://lv2plug.in/ns/ext/state#> .
        @prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
        <urn:qmt-tests:stored>
            a pset:Preset ;
            lv2:appliesTo <urn:qmt-tests:lv2-gain> ;
            lv2:port [ lv2:symbol "gain" ; pset:value 0.75 ] ;
            state:state [ <urn:qmt-tests:lv2-gain#trim> "0.5"^^xsd:float ] .
    )";
    auto first = opened(LV2_FIXTURE);
    auto second = opened(LV2_FIXTURE);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->hasState());
    std::string error;
    // The Turtle text is handed over as its raw bytes.
    ASSERT_TRUE(first->loadState(
        std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()), error))
        << error;
    EXPECT_EQ(first->value(0), 0.75);
    // 0.375 is the stored gain of 0.75 times the trim of 0.5 held in the plug-in's own state.
    EXPECT_EQ(gainOutput(*first, 44100.0), 0.375f);

    std::vector<std::uint8_t> saved;
    // The state saved from the first instance is loaded into the second, so the round trip is what
    // gets checked.
    ASSERT_TRUE(first->saveState(saved, error)) << error;
    ASSERT_TRUE(second->loadState(saved, error)) << error;
    EXPECT_EQ(second->value(0), 0.75);
    // At another rate the plug-in is made again; its own state goes with it.
    EXPECT_EQ(gainOutput(*second, 96000.0), 0.375f);

    const struct {
        const char* label;
        std::string bytes;
        const char* error;
    } refused[] = {
        {"not Turtle", "this is no state", "could not read"},
        {"another plug-in's", R"(<urn:x> a <http://lv2plug.in/ns/ext/presets#Preset> ;
            <http://lv2plug.in/ns/lv2core#appliesTo> <urn:qmt-tests:another> .)",
         "is for urn:qmt-tests:another"},
        {"a zero byte", std::string("@prefix a: <urn:a#> .\0", 22), "zero byte"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        error.clear();
        EXPECT_FALSE(second->loadState(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
            error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The refused loads must have left the earlier value in place.
    EXPECT_EQ(second->value(0), 0.75);
}

// ---- The checks only LV2 plug-ins get

struct CheckCase {
    const char* label;
    std::string location;
    const char* check;
    CheckStatus status;
    // The detail is matched as a substring, and an empty string always matches.
    const char* detail; // part of the detail
};

TEST(Lv2Checks, FailExactlyWhereTheDataIsBroken) {
    std::vector<CheckCase> cases = {
        {"sound ports", LV2_FIXTURE, "lv2 ports", CheckStatus::pass, "3 ports"},
        {"sound features", LV2_FIXTURE, "lv2 features", CheckStatus::pass, ""},
        {"sound presets", LV2_FIXTURE, "lv2 presets", CheckStatus::pass, "1 presets"},
        {"default outside its range", LV2_FIXTURE_BROKEN, "lv2 ports", CheckStatus::fail,
         "the default 3 is outside 0 to 2"},
        {"editor requiring a feature", LV2_FIXTURE_BROKEN, "lv2 features", CheckStatus::fail,
         "the editor requires urn:qmt-tests:a-feature-no-host-gives"},
        {"preset setting no port", LV2_FIXTURE_BROKEN, "lv2 presets", CheckStatus::fail,
         "Half: sets volume"},
    };
    // Each listed effect's bundle passes: a port for each parameter and the three audio ports,
    // the editor among the features, a preset for each of the 16 programs and each sound.
    std::vector<std::string> details;
    // The cases keep c_str pointers into these strings. This vector is filled completely before
    // any pointer is taken and does not change afterwards.
    details.reserve(plugins().size() * 2);
    for (const Plugin& plugin : plugins()) {
        const effect::EffectInfo& info = plugin.effect->parts.info;
        // Ports are the parameters plus three audio ports, so 12 parameters give "15 ports".
        // Presets are 16 programs plus the effect's sounds.
        details.push_back(std::to_string(info.parameterCount() + 3) + " ports");
        details.push_back(std::to_string(16 + info.soundCount()) + " presets");
    }
    for (std::size_t k = 0; k < plugins().size(); ++k) {
        const Plugin& plugin = plugins()[k];
        cases.push_back({plugin.name(), bundle(plugin), "lv2 ports", CheckStatus::pass,
                         details[2 * k].c_str()});
        cases.push_back(
            {plugin.name(), bundle(plugin), "lv2 features", CheckStatus::pass, "editor"});
        cases.push_back({plugin.name(), bundle(plugin), "lv2 presets", CheckStatus::pass,
                         details[2 * k + 1].c_str()});
    }
    const std::vector<Check> checks = lv2::checks();
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + ", " + c.check);
        const auto check = std::find_if(checks.begin(), checks.end(),
                                        [&](const Check& k) { return k.name == c.check; });
        ASSERT_NE(check, checks.end());
        CheckContext context;
        context.location = c.location;
        context.level = 1;
        // Each check is looked up by name among lv2::checks() and run at level 1 on the case's
        // location.
        const CheckResult result = check->run(context);
        // The statuses are compared as ints, so a mismatch prints numbers.
        EXPECT_EQ(static_cast<int>(result.status), static_cast<int>(c.status)) << result.detail;
        EXPECT_NE(result.detail.find(c.detail), std::string::npos) << result.detail;
    }
}

// ---- The editor

XvfbServer& server() {
    // One Xvfb server serves every editor test. connected() starts it on first use.
    static XvfbServer shared;
    return shared;
}

int childCount(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Returns -1 when the query fails. The child list is freed when the server returned one.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return -1;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return static_cast<int>(count);
}

// A mapped top-level window of the test's, as a host's.
Window hostWindow(Display* display, const EditorSize& size) {
    // A window at the editor's size, created on the root and mapped. The sync makes sure the
    // server knows the window before the editor is opened in it.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, size.width,
                                              size.height, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

EditorSize windowSize(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return EditorSize{static_cast<std::uint32_t>(attributes.width),
                      static_cast<std::uint32_t>(attributes.height)};
}

Display* connected() {
    // Our editors' text loads fontconfig with the plug-in's library, and fontconfig's
    // process-wide caches would be lost as the library is unloaded, with frames the leak
    // checker's suppressions cannot name: kept loaded, the checker still sees everything else.
    static void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)fontconfig;
    std::string why;
    if (!server().running() && !server().start(why)) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    // DISPLAY is set so that connections taking the display from the environment, including the
    // one opened below, reach this server.
    if (setenv("DISPLAY", server().display().c_str(), 1) != 0) {
        return nullptr;
    }
    return xwindows::open(nullptr);
}

TEST(Lv2Editor, WritesReachThePluginAndValuesReachTheEditor) {
    Display* display = connected();
    ASSERT_NE(display, nullptr);
    std::string error;
    auto gain = opened(LV2_FIXTURE);
    ASSERT_TRUE(gain && gain->hasEditor());
    auto& lv2 = dynamic_cast<lv2::Lv2Instance&>(*gain);

    // The factor before the size; the size said through ui:resize, in a window never shown.
    EXPECT_TRUE(gain->setEditorScale(1.5));
    EditorSize size;
    ASSERT_TRUE(gain->editorSize(size, error)) << error;
    // At scale 1.5, a size of 150×75 means 100×50 at scale 1.
    EXPECT_EQ(size.width, 150u);
    EXPECT_EQ(size.height, 75u);

    ASSERT_TRUE(gain->setValue(0, 1.0, error)) << error;
    const Window window = hostWindow(display, size);
    ASSERT_TRUE(gain->openEditor(window, error)) << error;
    // The editor is shown the host's value and answers with half of it, between touches.
    gain->idleEditor();
    gain->idleEditor();
    EXPECT_EQ(gain->value(0), 0.5);
    // Port 2 is touched and then released, in that order.
    const std::vector<std::pair<std::uint32_t, bool>> touches{{2, true}, {2, false}};
    EXPECT_EQ(lv2.editorTouches(), touches);
    // What it wrote is what the plug-in processes.
    ASSERT_TRUE(gain->activate(ProcessSetup{44100.0, 16, ProcessingUse::realtime}, error));
    std::vector<float> in(16, 1.0f);
    std::vector<float> out(16);
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    ASSERT_TRUE(gain->process(Block{inputs, outputs, 16, {}}));
    // The last frame shows the 0.5 the editor wrote, applied to the input of ones.
    EXPECT_EQ(out[15], 0.5f);
    // A value changed in processing reaches the editor, which answers again.
    const ParameterChange change{0, 0, 2.0};
    ASSERT_TRUE(gain->process(Block{inputs, outputs, 16, std::span(&change, 1)}));
    gain->idleEditor();
    gain->idleEditor();
    EXPECT_EQ(gain->value(0), 1.0);
    gain->deactivate();

    // A new factor while open: the editor resizes and the host's window follows.
    EXPECT_TRUE(gain->setEditorScale(2.0));
    ASSERT_TRUE(gain->editorSize(size, error)) << error;
    // Scale 2 doubles the 100×50 base size.
    EXPECT_EQ(size.width, 200u);
    EXPECT_EQ(size.height, 100u);
    XSync(display, False);
    const EditorSize followed = windowSize(display, window);
    EXPECT_EQ(followed.width, 200u);
    EXPECT_EQ(followed.height, 100u);

    gain->closeEditor();
    XSync(display, False);
    // Closing must remove the editor's child window from the host's window.
    EXPECT_EQ(childCount(display, window), 0);
    XDestroyWindow(display, window);
    xwindows::close(display);
}

TEST(Lv2Editor, RulesTheEditorBreaksAreReportedNotFollowed) {
    Display* display = connected();
    ASSERT_NE(display, nullptr);
    std::string error;
    auto sound = opened(LV2_FIXTURE);
    auto rude = opened(LV2_FIXTURE_RUDE);
    ASSERT_TRUE(sound && rude);
    // Both fixtures go through identical steps. Only their lists of rule breaks must differ.
    for (Instance* gain : {sound.get(), rude.get()}) {
        EditorSize size;
        ASSERT_TRUE(gain->editorSize(size, error)) << error;
        const Window window = hostWindow(display, size);
        ASSERT_TRUE(gain->openEditor(window, error)) << error;
        gain->idleEditor();
        // The write to the audio output went nowhere; the empty size was refused.
        ASSERT_TRUE(gain->editorSize(size, error)) << error;
        // The width is still 100, so the 0×0 request was not applied.
        EXPECT_EQ(size.width, 100u);
        gain->closeEditor();
        XDestroyWindow(display, window);
    }
    EXPECT_EQ(dynamic_cast<lv2::Lv2Instance&>(*sound).editorRuleBreaks().size(), 0u);
    const std::vector<std::string> breaks{
        "the editor wrote a control value to port 1, which is no control input",
        "the editor asked for a size of 0x0 (ui:resize)"};
    EXPECT_EQ(dynamic_cast<lv2::Lv2Instance&>(*rude).editorRuleBreaks(), breaks);
    xwindows::close(display);
}

TEST(Lv2Editor, OpensAtTheHostsFactorInTheHostsWindowAndLeavesNothing) {
    Display* display = connected();
    ASSERT_NE(display, nullptr);
    for (const Plugin& plugin : plugins()) {
        SCOPED_TRACE(plugin.name());
        auto vst2 = opened(plugin.vst2);
        auto lv2 = opened(bundle(plugin));
        ASSERT_TRUE(vst2 && lv2);
        ASSERT_TRUE(lv2->hasEditor());
        std::string error;
        // At each scale, the LV2 editor must report the same size as the VST 2 editor.
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            EXPECT_TRUE(vst2->setEditorScale(scale));
            EXPECT_TRUE(lv2->setEditorScale(scale));
            EditorSize expected;
            EditorSize size;
            ASSERT_TRUE(vst2->editorSize(expected, error)) << error;
            ASSERT_TRUE(lv2->editorSize(size, error)) << error;
            EXPECT_EQ(size.width, expected.width);
            EXPECT_EQ(size.height, expected.height);

            const Window window = hostWindow(display, size);
            // A value is set before opening, so the editor starts from a value other than the
            // default.
            ASSERT_TRUE(lv2->setValue(0, 0.125, error)) << error;
            ASSERT_TRUE(lv2->openEditor(window, error)) << error;
            for (int i = 0; i < 5; ++i) {
                lv2->idleEditor();
            }
            XSync(display, False);
            // While open, exactly one child window sits in the host's window; after closing there
            // must be none.
            EXPECT_EQ(childCount(display, window), 1);
            EditorSize open;
            ASSERT_TRUE(lv2->editorSize(open, error)) << error;
            EXPECT_EQ(open.width, size.width);
            EXPECT_EQ(open.height, size.height);
            lv2->closeEditor();
            XSync(display, False);
            EXPECT_EQ(childCount(display, window), 0);
            XDestroyWindow(display, window);
            // The destroy is synced before the next scale creates another window.
            XSync(display, False);
        }
    }
    xwindows::close(display);
}

} // namespace
