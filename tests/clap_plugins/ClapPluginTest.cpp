// Our plug-ins as CLAP plug-ins, loaded as a host loads them: they render what the VST 2
// libraries render, sample for sample; a state saved from one instance gives a fresh one the
// same sound, and a state that is not theirs, cut short or newer is refused with nothing
// changed, and one holding a value that is not a finite number too; values from texts, events
// and states are finite and within 0..1; the value texts are the VST 2 ones both ways; the
// editor opens in an X11 host window, idled by the host's timer, and shows the golden picture.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fileformats/Png.h"
#include "fileformats/Wav.h"
#include "framework/effect/clapabi/Interface.h"
#include "framework/effect/editors/SliderPanelLayout.h"
#include "framework/gui/Scale.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Spawn.h"
#include "tests/support/XWindows.h"
#include "tests/x11/SharedServer.h"
#include "tests/x11/WindowPicture.h"

namespace {

const std::string outputFolder = QMT_TEST_OUTPUT;

// One listed effect as a CLAP plug-in, beside its VST 2 library.
struct Plugin {
    const char* name; // the name hosts list
    const char* id;   // the CLAP id
    int parameters;
    const test_support::EffectFiles* files;
};

const std::vector<Plugin>& plugins() {
    static const std::vector<Plugin> list = [] {
        std::vector<Plugin> made;
        for (const test_support::EffectFiles& files : test_support::effectFiles()) {
            const effect::EffectInfo& info = files.effect->parts.info;
            made.push_back({files.name(), info.clapId, info.parameterCount(), &files});
        }
        return made;
    }();
    return list;
}

// The listed effect of that name (for the cases of one effect's own editor).
const Plugin& pluginNamed(const std::string& name) {
    for (const Plugin& p : plugins()) {
        if (name == p.name) {
            return p;
        }
    }
    std::abort();
}

void PrintTo(const Plugin& plugin, std::ostream* out) {
    *out << plugin.name;
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The host side a plug-in asks for: the main thread is the test's, timers are recorded and
// run by the test, flushes are counted.
struct Host : ClapTestHost {
    int flushes = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;

    Host() : ClapTestHost("clap plug-in test") {
        timerSupport.register_timer = [](const clap_host* h, std::uint32_t, clap_id* id) {
            Host& self = of<Host>(h);
            *id = static_cast<clap_id>(self.timers.size() + 7);
            self.timers.push_back(*id);
            return true;
        };
        timerSupport.unregister_timer = [](const clap_host* h, clap_id id) {
            return of<Host>(h).forget(id);
        };
        params.request_flush = [](const clap_host* h) { ++of<Host>(h).flushes; };
        gui.request_resize = [](const clap_host* h, std::uint32_t width, std::uint32_t height) {
            of<Host>(h).resizeRequests.emplace_back(width, height);
            return true;
        };
    }
};

struct EventList : ClapInputEvents<clap_event_param_value> {
    void set(std::uint32_t time, clap_id id, double value) {
        clap_event_param_value e{};
        e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        e.param_id = id;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = value;
        events.push_back(e);
    }
};

const clap_output_events noOutput{
    nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};

// One instance, created, initialised and active.
class Instance {
public:
    Instance() = default;
    Instance(const ClapLibrary& library, Host& host, const char* id) { start(library, host, id); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance() {
        if (plugin != nullptr) {
            if (ready) {
                plugin->stop_processing(plugin);
                plugin->deactivate(plugin);
            }
            plugin->destroy(plugin);
        }
    }
    // Ready once the plug-in is created, initialised, active and processing.
    void start(const ClapLibrary& library, Host& host, const char* id) {
        if (library.factory == nullptr || plugin != nullptr) {
            return;
        }
        plugin = library.factory->create_plugin(library.factory, &host.host, id);
        if (plugin != nullptr && plugin->init(plugin) &&
            plugin->activate(plugin, 44100.0, 1, 512) && plugin->start_processing(plugin)) {
            ready = true;
        }
    }

    template <class T> const T* extension(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }

    // The input in blocks of 512, the events of the first block given.
    std::vector<float> render(const std::vector<float>& input, EventList& events) {
        std::vector<float> out;
        std::vector<float> in(512), left(512), right(512);
        EventList none;
        for (std::size_t at = 0; at < input.size(); at += 512) {
            const std::size_t n = std::min<std::size_t>(512, input.size() - at);
            std::copy(input.begin() + std::ptrdiff_t(at), input.begin() + std::ptrdiff_t(at + n),
                      in.begin());
            float* inputs[1] = {in.data()};
            float* outputs[2] = {left.data(), right.data()};
            clap_audio_buffer inBuffer{inputs, nullptr, 1, 0, 0};
            clap_audio_buffer outBuffer{outputs, nullptr, 2, 0, 0};
            clap_process process{};
            process.frames_count = static_cast<std::uint32_t>(n);
            process.audio_inputs = &inBuffer;
            process.audio_outputs = &outBuffer;
            process.audio_inputs_count = 1;
            process.audio_outputs_count = 1;
            process.in_events = at == 0 ? &events.list : &none.list;
            process.out_events = &noOutput;
            EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
            for (std::size_t f = 0; f < n; ++f) {
                out.push_back(left[f]);
                out.push_back(right[f]);
            }
        }
        return out;
    }

    std::vector<unsigned char> save() const {
        std::vector<unsigned char> bytes;
        ClapStateWriter writer(bytes);
        EXPECT_TRUE(extension<clap_plugin_state>(CLAP_EXT_STATE)->save(plugin, &writer.stream));
        return bytes;
    }

    bool load(const std::vector<unsigned char>& bytes) const {
        ClapStateReader reader(bytes, 100);
        return extension<clap_plugin_state>(CLAP_EXT_STATE)->load(plugin, &reader.stream);
    }

    const clap_plugin* plugin = nullptr;
    bool ready = false;
};

std::string clapPath(const Plugin& p) {
    return p.files->clap;
}

std::vector<float> noise(std::size_t frames) {
    std::vector<float> samples(frames);
    std::uint32_t state = 12345;
    for (float& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = 0.5f * static_cast<float>(static_cast<std::int32_t>(state >> 8) - 8388608) / 8388608.0f;
    }
    return samples;
}

// Where most cases start: the plug-in's library loaded, a host, and instance `a` ready, made in
// the set-up once Base's has passed.
template <class Base> class WithAnInstance : public Base {
protected:
    virtual const Plugin& plugin() const = 0;

    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const Plugin& p = plugin();
        library.emplace(clapPath(p));
        ASSERT_NE(library->factory, nullptr) << clapPath(p) << ": " << library->error;
        a.start(*library, host, p.id);
        ASSERT_TRUE(a.ready) << p.name;
    }

    std::optional<ClapLibrary> library;
    Host host;
    Instance a;
};

// Each plug-in as the host tools and scanners see its file.
class ClapPluginFileTest : public ::testing::TestWithParam<Plugin> {};

class ClapPluginTest : public WithAnInstance<::testing::TestWithParam<Plugin>> {
protected:
    const Plugin& plugin() const override { return GetParam(); }
};

// plughost renders the CLAP plug-in and the VST 2 library alike: the samples must agree.
TEST_P(ClapPluginFileTest, RendersWhatTheVst2LibraryRenders) {
    const Plugin& p = GetParam();
    std::system(("mkdir -p '" + outputFolder + "'").c_str());
    // One file per plug-in: ctest runs the cases side by side.
    const std::string in = outputFolder + "/noise-" + p.name + ".wav";
    ASSERT_TRUE(fileformats::writeFloatWav(in, noise(3 * 44100), 1, 44100));
    const std::string vst = p.files->vst2;
    // Indices within every effect's parameters (an effect may have as few as two).
    const auto index = [&](int wanted) {
        return std::to_string(std::min(wanted, p.parameters - 1));
    };
    const std::string values[] = {index(0) + "=0.8", index(1) + "=0.3", index(2) + "=0.1"};
    const std::string inProgram = index(3) + "=0.9";
    const std::string change = "30208:" + index(1) + "=0.05";
    const struct {
        const char* name;
        std::vector<std::string> vstOptions;
        std::vector<std::string> clapOptions;
    } cases[] = {
        {"defaults", {}, {}},
        {"values",
         {"--set", values[0], "--set", values[1], "--set", values[2]},
         {"--set", values[0], "--set", values[1], "--set", values[2]}},
        {"program", {"--program", "5", "--set", inProgram}, {"--preset", "6", "--set", inProgram}},
        // Changes on block boundaries, where the VST 2 render applies them too.
        {"changes", {"--at", "1024:0=0.9", "--at", change}, {"--at", "1024:0=0.9", "--at", change}},
    };
    for (const auto& c : cases) {
        const std::string vstOut = outputFolder + "/" + p.name + "-" + c.name + "-vst.wav";
        const std::string clapOut = outputFolder + "/" + p.name + "-" + c.name + "-clap.wav";
        std::vector<std::string> a = {QMT_PLUGHOST, "render", vst, in, vstOut};
        a.insert(a.end(), c.vstOptions.begin(), c.vstOptions.end());
        std::vector<std::string> b = {QMT_PLUGHOST, "render", clapPath(p), in, clapOut};
        b.insert(b.end(), c.clapOptions.begin(), c.clapOptions.end());
        const std::string log = outputFolder + "/" + p.name + "-" + c.name + ".log";
        ASSERT_EQ(support::Child(a, {}, log).wait(), 0) << c.name << ": " << readFile(log);
        ASSERT_EQ(support::Child(b, {}, log).wait(), 0) << c.name << ": " << readFile(log);
        fileformats::WavAudio x;
        fileformats::WavAudio y;
        ASSERT_TRUE(fileformats::readWav(vstOut, x));
        ASSERT_TRUE(fileformats::readWav(clapOut, y));
        ASSERT_EQ(x.samples.size(), y.samples.size()) << c.name;
        EXPECT_TRUE(x.samples == y.samples) << c.name;
    }
}

// A factory sound loads by its key, "sound:" and its name, into every parameter; a key that
// names no program or sound loads nothing.
TEST_P(ClapPluginTest, PresetKeysNameProgramsAndSounds) {
    const Plugin& p = GetParam();
    const auto* presets = a.extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    const auto* params = a.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    ASSERT_NE(presets, nullptr);
    const effect::EffectInfo& info = p.files->effect->parts.info;
    ASSERT_GT(info.soundCount(), 0);
    const effect::Sound& sound = info.sounds[0];
    const std::string name = sound.name;
    std::vector<std::string> refused = {"sound:No Such Sound",
                                        "sound:",
                                        name,
                                        "0",
                                        std::to_string(effect::EffectCore::kProgramCount + 1),
                                        "sound:" + name + " "};
    if (lower(name) != name) {
        refused.push_back("sound:" + lower(name));
    }
    for (const std::string& key : refused) {
        EXPECT_FALSE(presets->from_location(a.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                            nullptr, key.c_str()))
            << key;
    }
    ASSERT_TRUE(presets->from_location(a.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                       ("sound:" + name).c_str()));
    for (clap_id id = 0; id < static_cast<clap_id>(p.parameters); ++id) {
        double value = -1.0;
        ASSERT_TRUE(params->get_value(a.plugin, id, &value));
        EXPECT_EQ(static_cast<float>(value), sound.values()[id]) << id;
    }
}

TEST_P(ClapPluginTest, AStateGivesAFreshInstanceTheSameSound) {
    const Plugin& p = GetParam();
    const auto* presets = a.extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(presets, nullptr);
    ASSERT_TRUE(
        presets->from_location(a.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "4"));
    EventList changes;
    changes.set(0, 0, 0.7);
    changes.set(0, static_cast<clap_id>(p.parameters - 1), 0.2);
    const auto* params = a.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    params->flush(a.plugin, &changes.list, &noOutput);

    const std::vector<unsigned char> state = a.save();
    Instance b(*library, host, p.id);
    ASSERT_TRUE(b.ready);
    ASSERT_TRUE(b.load(state));
    EXPECT_EQ(b.save(), state);
    for (clap_id id = 0; id < static_cast<clap_id>(p.parameters); ++id) {
        double x = -1.0;
        double y = -2.0;
        ASSERT_TRUE(params->get_value(a.plugin, id, &x));
        ASSERT_TRUE(params->get_value(b.plugin, id, &y));
        EXPECT_EQ(x, y) << id;
    }
    const std::vector<float> input = noise(44100);
    EventList none;
    EXPECT_TRUE(a.render(input, none) == b.render(input, none));
}

TEST_P(ClapPluginTest, AStateNotOursCutShortOrNewerIsRefusedAndChangesNothing) {
    const Plugin& p = GetParam();
    EventList changes;
    changes.set(0, static_cast<clap_id>(std::min(1, p.parameters - 1)), 0.9);
    a.extension<clap_plugin_params>(CLAP_EXT_PARAMS)->flush(a.plugin, &changes.list, &noOutput);
    const std::vector<unsigned char> good = a.save();

    // Another plug-in's state.
    ASSERT_GE(plugins().size(), 2u) << "no other effect to take a state from";
    const Plugin& other = p.id == std::string(plugins()[0].id) ? plugins()[1] : plugins()[0];
    ClapLibrary otherLibrary(clapPath(other));
    Instance stranger(otherLibrary, host, other.id);
    ASSERT_TRUE(stranger.ready);

    std::vector<std::pair<std::string, std::vector<unsigned char>>> bad = {
        {"empty", {}},
        {"another plug-in's", stranger.save()},
    };
    std::vector<unsigned char> magic = good;
    magic[0] = 'X';
    bad.emplace_back("another format", magic);
    std::vector<unsigned char> newer = good;
    newer[4] = 2;
    bad.emplace_back("a newer version", newer);
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    bad.emplace_back("one byte too many", longer);
    for (std::size_t cut = 1; cut < good.size(); cut += 7) {
        bad.emplace_back(
            "cut to " + std::to_string(cut),
            std::vector<unsigned char>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
    }

    Instance b(*library, host, p.id);
    ASSERT_TRUE(b.ready);
    const std::vector<unsigned char> before = b.save();
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(b.load(bytes)) << what;
        EXPECT_EQ(b.save(), before) << what;
    }
    EXPECT_TRUE(b.load(good));
    EXPECT_NE(b.save(), before);
}

// The texts a host shows are the VST 2 ones, and a text typed in comes back as its value.
TEST_P(ClapPluginTest, ValueTextsBothWays) {
    const Plugin& p = GetParam();
    const auto* params = a.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    ASSERT_EQ(params->count(a.plugin), static_cast<std::uint32_t>(p.parameters));
    for (clap_id id = 0; id < static_cast<clap_id>(p.parameters); ++id) {
        clap_param_info info{};
        ASSERT_TRUE(params->get_info(a.plugin, id, &info));
        EXPECT_EQ(info.id, id);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, 1.0);
        for (double value : {0.0, 0.25, 0.5, 1.0}) {
            char text[64] = {};
            ASSERT_TRUE(params->value_to_text(a.plugin, id, value, text, sizeof text));
            EXPECT_LE(std::strlen(text), 8u) << text;
            double back = -1.0;
            if (std::strstr(text, "Huge") != nullptr) {
                continue;
            }
            ASSERT_TRUE(params->text_to_value(a.plugin, id, text, &back)) << text;
            // The value typed is taken as it is: its own text may differ in the last digit
            // (the texts cut the digits they have no room for).
            char again[64] = {};
            ASSERT_TRUE(params->value_to_text(a.plugin, id, back, again, sizeof again));
            if (std::strstr(text, "-oo") != nullptr) {
                EXPECT_STREQ(again, text);
                continue;
            }
            const char* point = std::strchr(text, '.');
            const double unit =
                point != nullptr ? std::pow(10.0, -double(std::strlen(point + 1))) : 1.0;
            EXPECT_NEAR(std::stod(again), std::stod(text), 1.5 * unit)
                << "parameter " << id << " at " << value << ": " << text << " " << again;
        }
        double ignored = 0.0;
        EXPECT_FALSE(params->text_to_value(a.plugin, id, "loud", &ignored));
    }
    char text[64] = {};
    EXPECT_FALSE(params->value_to_text(a.plugin, static_cast<clap_id>(p.parameters), 0.5, text,
                                       sizeof text));
}

// Where a number lies in a mapped parameter's range, 0..1, taken at the ends beyond it.
double mappedValue(const effect::ParameterSpec& parameter, double number) {
    const double low = parameter.range.low;
    const double high = parameter.range.high;
    if (number <= low) {
        return 0.0;
    }
    if (number >= high) {
        return 1.0;
    }
    return parameter.valueText == effect::ValueText::logarithmic
               ? std::log(number / low) / std::log(high / low)
               : (number - low) / (high - low);
}

// A typed text gives a finite value within the parameter's range, 0..1: a finite number
// beyond it is taken at the end, and a text whose value is not finite (as a float, or once
// raised from decibels) is refused.
TEST_P(ClapPluginTest, TextsGiveOnlyFiniteValuesInRange) {
    const Plugin& p = GetParam();
    const auto* params = a.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    const double refused = -1.0;
    const double any = -2.0; // accepted, somewhere within 0..1
    const struct {
        const char* text;
        double number;   // a parameter whose text is the value itself
        double decibels; // a parameter shown in decibels
    } cases[] = {
        {"0.25", 0.25, any},
        {"2", 1.0, any},
        {"-5", 0.0, any},
        {"1e30", 1.0, refused},
        {"99999999999999999999", 1.0, refused},
        {"1e39", refused, refused},
        {"3.5e38", refused, refused},
        {"-3.5e38", refused, refused},
        {"-1e308", refused, refused},
        {"1e400", refused, refused},
        {"nan", refused, refused},
        {"-nan", refused, refused},
        {"inf", refused, refused},
        {"-inf", refused, refused},
        {"infinity", refused, refused},
        {"", refused, refused},
        {"0.5x", refused, refused},
    };
    for (clap_id id = 0; id < static_cast<clap_id>(p.parameters); ++id) {
        char zero[64] = {};
        ASSERT_TRUE(params->value_to_text(a.plugin, id, 0.0, zero, sizeof zero));
        const bool decibels = std::strstr(zero, "-oo") != nullptr;
        char half[64] = {};
        ASSERT_TRUE(params->value_to_text(a.plugin, id, 0.5, half, sizeof half));
        const bool wholeNumber = std::strchr(half, '.') == nullptr;
        const effect::ParameterSpec& parameter = p.files->effect->parts.info.parameters[id];
        for (const auto& c : cases) {
            double value = -3.0;
            const bool taken = params->text_to_value(a.plugin, id, c.text, &value);
            double expected = decibels ? c.decibels : c.number;
            if (effect::isMapped(parameter.valueText) && expected >= 0.0) {
                // A mapped parameter's text is a number of its range: the value is where the
                // number lies in it, at the end beyond it.
                expected = mappedValue(parameter, std::strtod(c.text, nullptr));
            }
            if (expected == refused) {
                EXPECT_FALSE(taken)
                    << "parameter " << id << ": \"" << c.text << "\" gave " << value;
                continue;
            }
            ASSERT_TRUE(taken) << "parameter " << id << ": \"" << c.text << "\"";
            EXPECT_TRUE(value >= 0.0 && value <= 1.0)
                << "parameter " << id << ": \"" << c.text << "\" gave " << value;
            // A whole-number parameter may count in other units (samples of delay).
            if (expected != any && !wholeNumber) {
                EXPECT_NEAR(value, expected, 1e-6)
                    << "parameter " << id << ": \"" << c.text << "\"";
            }
        }
    }
}

// Value events beyond a parameter's range are taken at its end; one that is not a number
// changes nothing. The same holds for events in a block and in a flush.
TEST_P(ClapPluginTest, ValueEventsBeyondTheRangeAreTakenAtItsEnd) {
    const Plugin& p = GetParam();
    const auto* params = a.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double sent;
        double taken; // the value before stays for a NaN
    } cases[] = {
        {0.3, 0.3f},   {1.5, 1.0}, {-0.5, 0.0}, {1e300, 1.0},
        {-1e300, 0.0}, {inf, 1.0}, {-inf, 0.0}, {std::nan(""), 0.75f},
    };
    const std::vector<float> input = noise(64);
    for (const bool inBlock : {false, true}) {
        for (const auto& c : cases) {
            const clap_id id = static_cast<clap_id>(p.parameters - 1);
            EventList before;
            before.set(0, id, 0.75);
            params->flush(a.plugin, &before.list, &noOutput);
            EventList events;
            events.set(0, id, c.sent);
            if (inBlock) {
                a.render(input, events);
            } else {
                params->flush(a.plugin, &events.list, &noOutput);
            }
            double value = -1.0;
            ASSERT_TRUE(params->get_value(a.plugin, id, &value));
            EXPECT_EQ(value, c.taken) << c.sent << (inBlock ? " in a block" : " in a flush");
        }
    }
}

// A saved state's values beyond 0..1 are taken at the ends; one that is not a finite number,
// current or in any program, makes the state refused with nothing changed.
TEST_P(ClapPluginTest, AStatesValuesAreTakenInRangeAndNonFiniteOnesRefuseIt) {
    const Plugin& p = GetParam();
    const std::vector<unsigned char> good = a.save();
    // The layout: 20 bytes of header, the current values, then 16 programs of a 24-byte name
    // and their values.
    const std::size_t n = static_cast<std::size_t>(p.parameters);
    ASSERT_EQ(good.size(), 20 + 4 * n + 16 * (24 + 4 * n));
    const auto currentValue = [&](std::size_t i) { return 20 + 4 * i; };
    const auto programValue = [&](std::size_t program, std::size_t i) {
        return 20 + 4 * n + program * (24 + 4 * n) + 24 + 4 * i;
    };
    const auto withFloat = [](std::vector<unsigned char> bytes, std::size_t at, float value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const auto floatAt = [](const std::vector<unsigned char>& bytes, std::size_t at) {
        float value = 0.0f;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::size_t at;
        float stored;
        float taken; // NaN: the state is refused
    } cases[] = {
        {"current above", currentValue(0), 7.5f, 1.0f},
        {"current below", currentValue(n - 1), -0.25f, 0.0f},
        {"current within", currentValue(n - 1), 0.125f, 0.125f},
        {"program above", programValue(5, 1), 3e38f, 1.0f},
        {"program below", programValue(15, n - 1), -1e-3f, 0.0f},
        {"current NaN", currentValue(1), nan, nan},
        {"current infinite", currentValue(0), inf, nan},
        {"program NaN", programValue(0, 0), nan, nan},
        {"program infinite", programValue(15, n - 1), -inf, nan},
    };
    for (const auto& c : cases) {
        Instance b(*library, host, p.id);
        ASSERT_TRUE(b.ready);
        const std::vector<unsigned char> before = b.save();
        const bool loaded = b.load(withFloat(good, c.at, c.stored));
        if (std::isnan(c.taken)) {
            EXPECT_FALSE(loaded) << c.what;
            EXPECT_EQ(b.save(), before) << c.what;
            continue;
        }
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(floatAt(b.save(), c.at), c.taken) << c.what;
    }
}

// Qtractor's plug-in scanner lists each plug-in with its ports, its parameters, its editor and
// its state: "CLAP|name|audio in:out|midi in:out|parameters:read-only|flags|path|index|id".
TEST_P(ClapPluginFileTest, QtractorsScannerListsItWithItsParametersAndEditor) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the scanner cannot load libraries built with sanitizers";
#endif
    const Plugin& p = GetParam();
    const std::string command =
        "echo 'CLAP:" + clapPath(p) + "' | " + std::string(QMT_QTRACTOR_SCAN) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        listed += buffer;
    }
    pclose(pipe);
    const std::string expected = std::string("CLAP|") + p.name + "|1:2|0:0|" +
                                 std::to_string(p.parameters) + ":0|GUI,EXT,RT|" + clapPath(p) +
                                 "|0|0x";
    EXPECT_EQ(listed.rfind(expected, 0), 0u) << listed;
}

// The editor tests need the shared X server.
template <class Base> class OnTheServer : public Base {
protected:
    void SetUp() override {
        if (!xvfb::sharedServerProblem().empty()) {
            FAIL() << xvfb::sharedServerProblem();
        }
    }
};

// The host window an editor is set into.
clap_window x11Window(Window parent) {
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    return window;
}

// The created editor set into a mapped host window of its size, on a connection of its own, and
// shown. The case destroys the window and closes the connection.
void showInHostWindow(const clap_plugin* plugin, const clap_plugin_gui* gui, std::uint32_t width,
                      std::uint32_t height, Display*& display, Window& parent) {
    display = xwindows::open();
    ASSERT_NE(display, nullptr);
    parent = xwindow::mapHostWindow(display, width, height);
    const clap_window window = x11Window(parent);
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    EXPECT_TRUE(gui->show(plugin));
}

class ClapEditorTest : public WithAnInstance<OnTheServer<::testing::TestWithParam<Plugin>>> {
protected:
    const Plugin& plugin() const override { return GetParam(); }
};

// The editor's scale: what decides it is set before the plug-in is loaded.
class ClapEditorScaleTest : public OnTheServer<::testing::TestWithParam<Plugin>> {};

TEST_P(ClapEditorTest, OpensInAnX11HostWindowAndShowsTheGoldenPicture) {
    const Plugin& p = GetParam();
    const auto* gui = a.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(a.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(a.plugin, CLAP_WINDOW_API_X11, true));
    ASSERT_TRUE(gui->create(a.plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ASSERT_TRUE(gui->get_size(a.plugin, &width, &height));

    fileformats::Picture golden;
    std::string why;
    const std::string path = test_support::goldenPictureOrWhy(*p.files->effect, "", why);
    ASSERT_FALSE(path.empty()) << why;
    ASSERT_TRUE(fileformats::readPng(path, golden));
    EXPECT_EQ(width, static_cast<std::uint32_t>(golden.width));
    EXPECT_EQ(height, static_cast<std::uint32_t>(golden.height));

    Display* display = nullptr;
    Window parent = 0;
    ASSERT_NO_FATAL_FAILURE(showInHostWindow(a.plugin, gui, width, height, display, parent));
    ASSERT_EQ(host.timers.size(), 1u) << "the editor asks the host's timer for its idle";
    const auto* timer = a.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    ASSERT_NE(timer, nullptr);

    // The host's timer idles the editor until the server shows its picture.
    Window root = 0;
    Window above = 0;
    Window* children = nullptr;
    unsigned count = 0;
    platform::testing::Image shown;
    bool same = false;
    for (int tick = 0; tick < 200 && !same; ++tick) {
        timer->on_timer(a.plugin, host.timers[0]);
        XSync(display, False);
        if (XQueryTree(display, parent, &root, &above, &children, &count) != 0 && count == 1) {
            same = xwindow::grab(display, children[0], shown) && shown.pixels == golden.pixels;
        }
        if (children != nullptr) {
            XFree(children);
            children = nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(same) << "the editor does not show the golden picture (" << shown.width << "x"
                      << shown.height << " shown)";

    gui->destroy(a.plugin);
    EXPECT_TRUE(host.timers.empty()) << "the timer goes with the editor";
    XSync(display, False);
    ASSERT_NE(XQueryTree(display, parent, &root, &above, &children, &count), 0);
    EXPECT_EQ(count, 0u) << "the editor's window goes with it";
    if (children != nullptr) {
        XFree(children);
    }
    XDestroyWindow(display, parent);
    xwindows::close(display);
}

// The events a flush hands the host, in order: b(egin), v(alue), e(nd) with the parameter.
struct Gestures {
    std::vector<std::string> heard;
    clap_output_events list{
        this, [](const clap_output_events* l, const clap_event_header* e) {
            auto& heard = static_cast<Gestures*>(l->ctx)->heard;
            if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                e->type == CLAP_EVENT_PARAM_GESTURE_END) {
                const auto* g = reinterpret_cast<const clap_event_param_gesture*>(e);
                heard.push_back((e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "b" : "e") +
                                std::to_string(g->param_id));
            } else if (e->type == CLAP_EVENT_PARAM_VALUE) {
                const auto* v = reinterpret_cast<const clap_event_param_value*>(e);
                char value[32];
                std::snprintf(value, sizeof value, "v%u=%.3f", v->param_id, v->value);
                heard.emplace_back(value);
            }
            return true;
        }};
};

// Through the server, as a user's desktop sends them: three wheel notches over Tarvik's first
// slider are one gesture, and so is End once a click gave the editor the keyboard.
class ClapTarvikEditorTest : public WithAnInstance<OnTheServer<::testing::Test>> {
protected:
    const Plugin& plugin() const override { return pluginNamed("Tarvik"); }
};

TEST_F(ClapTarvikEditorTest, TheWheelAndAKeyAreEachOneGesture) {
    const auto* gui = a.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    const auto* params = a.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    const auto* timer = a.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    ASSERT_TRUE(gui != nullptr && params != nullptr && timer != nullptr);
    ASSERT_TRUE(gui->create(a.plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ASSERT_TRUE(gui->get_size(a.plugin, &width, &height));
    Display* display = nullptr;
    Window parent = 0;
    ASSERT_NO_FATAL_FAILURE(showInHostWindow(a.plugin, gui, width, height, display, parent));
    ASSERT_EQ(host.timers.size(), 1u);
    auto tick = [&](int times) {
        for (int i = 0; i < times; ++i) {
            timer->on_timer(a.plugin, host.timers[0]);
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // The host's timer idles the editor while xdotool does what a user does.
    auto whileTicking = [&](const std::string& arguments) {
        std::atomic<bool> done{false};
        std::thread hand([&] {
            EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
            done = true;
        });
        while (!done.load()) {
            tick(1);
        }
        hand.join();
    };
    // Ticks until the condition holds, ten seconds at most: on a busy machine the editor's
    // idle reads what the server sent a good while after it was sent.
    auto tickUntil = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 1000 && !condition(); ++i) {
            tick(1);
        }
        return condition();
    };
    tick(20);
    // On the first slider's track, over its upper part.
    const std::string at = "mousemove --window " + std::to_string(parent) + " " +
                           std::to_string(effect::sliderPanelFirstSliderLeft + 7) + " " +
                           std::to_string(plugins::TarvikEffect::description.sliderTop + 8) +
                           " sleep 0.2 ";
    const clap_id first =
        static_cast<clap_id>(plugins::TarvikEffect::description.columns[0].parameter);
    const std::string id = std::to_string(first);
    double start = 0.0;
    ASSERT_TRUE(params->get_value(a.plugin, first, &start));
    ASSERT_NEAR(start, 0.5, 1e-6);
    const clap_input_events none{nullptr, [](const clap_input_events*) { return 0u; },
                                 [](const clap_input_events*, std::uint32_t) {
                                     return static_cast<const clap_event_header*>(nullptr);
                                 }};

    const auto valueIs = [&](double expected) {
        return [&, expected] {
            double value = 0.0;
            return params->get_value(a.plugin, first, &value) && std::abs(value - expected) < 1e-6;
        };
    };
    whileTicking(at + "click 4 click 4 click 4 sleep 0.2");
    EXPECT_TRUE(tickUntil(valueIs(0.53))) << "the three notches did not reach the editor";
    tick(70); // the run ends a moment after the last notch
    Gestures wheel;
    params->flush(a.plugin, &none, &wheel.list);
    EXPECT_EQ(wheel.heard,
              (std::vector<std::string>{"b" + id, "v" + id + "=0.510", "v" + id + "=0.520",
                                        "v" + id + "=0.530", "e" + id}));

    // The click gives the editor the server's keyboard once its idle has read it; a key sent
    // before that goes elsewhere.
    whileTicking(at + "click 1 sleep 0.2");
    EXPECT_TRUE(tickUntil([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        return focus != None && focus != PointerRoot &&
               xwindows::parentOf(display, focus) == parent;
    })) << "the click did not give the editor the keyboard";
    whileTicking("key End sleep 0.2");
    EXPECT_TRUE(tickUntil(valueIs(1.0))) << "End did not reach the editor";
    tick(10);
    Gestures key;
    params->flush(a.plugin, &none, &key.list);
    EXPECT_EQ(key.heard, (std::vector<std::string>{"b" + id, "v" + id + "=1.000", "e" + id}));
    double now = 0.0;
    ASSERT_TRUE(params->get_value(a.plugin, first, &now));
    EXPECT_EQ(now, 1.0);

    gui->destroy(a.plugin);
    XDestroyWindow(display, parent);
    xwindows::close(display);
}

// The host's factor (set_scale) before the editor opens sets the size it reports and opens at;
// a change while open reopens it at the next timer tick and asks the host to resize.
TEST_P(ClapEditorScaleTest, OpensAtTheHostsScaleAndAsksForRoomWhenItChanges) {
    const Plugin& p = GetParam();
    // No settings file of the user's, and no GDK_SCALE, decide here.
    char folder[] = "/tmp/clap-scale-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_CONFIG_HOME", folder, 1);
    unsetenv("GDK_SCALE");
    // Connected first: the editor's look at the desktop is a connection of the moment, and a
    // server that loses its last client resets (and refuses connections for a moment).
    Display* display = xwindows::open();
    ASSERT_NE(display, nullptr);
    ClapLibrary library(clapPath(p));
    Host host;
    Instance a(library, host, p.id);
    ASSERT_TRUE(a.ready);
    const auto* gui = a.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    EXPECT_FALSE(gui->set_scale(a.plugin, 2.0)) << "no editor yet";
    ASSERT_TRUE(gui->create(a.plugin, CLAP_WINDOW_API_X11, false));
    std::uint32_t base[2] = {0, 0};
    ASSERT_TRUE(gui->get_size(a.plugin, &base[0], &base[1]));
    const auto scaled = [&](double factor) {
        return std::make_pair(std::uint32_t(gui::toDevice(std::int32_t(base[0]), factor)),
                              std::uint32_t(gui::toDevice(std::int32_t(base[1]), factor)));
    };
    const auto size = [&] {
        std::pair<std::uint32_t, std::uint32_t> s{0, 0};
        EXPECT_TRUE(gui->get_size(a.plugin, &s.first, &s.second));
        return s;
    };
    for (double bad : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(gui->set_scale(a.plugin, bad)) << bad;
    }
    ASSERT_TRUE(gui->set_scale(a.plugin, 3.0));
    EXPECT_EQ(size(), scaled(3.0));
    ASSERT_TRUE(gui->set_scale(a.plugin, 2.0));
    EXPECT_EQ(size(), scaled(2.0));

    const Window parent = xwindow::mapHostWindow(display, scaled(2.0).first, scaled(2.0).second);
    const clap_window window = x11Window(parent);
    ASSERT_TRUE(gui->set_parent(a.plugin, &window));
    const auto childSize = [&] {
        std::pair<std::uint32_t, std::uint32_t> s{0, 0};
        Window root = 0;
        Window above = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XSync(display, False);
        if (XQueryTree(display, parent, &root, &above, &children, &count) != 0 && count == 1) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[0], &attributes) != 0) {
                s = {std::uint32_t(attributes.width), std::uint32_t(attributes.height)};
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return s;
    };
    EXPECT_EQ(childSize(), scaled(2.0));
    EXPECT_TRUE(host.resizeRequests.empty());

    ASSERT_TRUE(gui->set_scale(a.plugin, 1.5));
    EXPECT_TRUE(host.resizeRequests.empty()) << "not before the editor's next idle";
    const auto* timer = a.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(host.timers.size(), 1u);
    timer->on_timer(a.plugin, host.timers[0]);
    EXPECT_EQ(host.resizeRequests,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{scaled(1.5)}));
    EXPECT_EQ(size(), scaled(1.5));
    EXPECT_TRUE(gui->set_size(a.plugin, scaled(1.5).first, scaled(1.5).second));
    EXPECT_EQ(childSize(), scaled(1.5));

    gui->destroy(a.plugin);
    XDestroyWindow(display, parent);
    xwindows::close(display);
    unsetenv("XDG_CONFIG_HOME");
    rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ClapPluginTest, ::testing::ValuesIn(plugins()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Plugins, ClapEditorTest, ::testing::ValuesIn(plugins()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Plugins, ClapEditorScaleTest, ::testing::ValuesIn(plugins()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Plugins, ClapPluginFileTest, ::testing::ValuesIn(plugins()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new xvfb::SharedServerEnvironment);
    return RUN_ALL_TESTS();
}
