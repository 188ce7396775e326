// The standalone player on a JACK server (its dummy driver): what it puts out for a known
// input, played into its input port and recorded from its outputs by this test's own JACK
// client, equals plughost's render of the same input preceded by the silence the player ran
// on before the input came; its settings come back on the next run, and a settings folder it
// cannot write leaves it playing; without a server it says so in its own words and ends with
// status 3, and a server that goes away while it plays ends it with status 4, its settings
// saved. Its help and list answer on the standard output. Its editor window, on a virtual X
// server, answers the wheel, a Ctrl-click, a typed value and the keyboard, and what they set is
// what it saves.
#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "fileformats/Wav.h"
#include "framework/effect/editors/EffectList.h"
#include "framework/effect/standalone/Settings.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/effects/EffectHarness.h"
#include "tests/standalone/EditorPlaces.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/Spawn.h"
#include "tests/support/WaitFor.h"
#include "tests/x11/XvfbServer.h"

namespace {

using namespace std::chrono_literals;

const std::string outputFolder = QMT_TEST_OUTPUT;
constexpr std::uint32_t kPeriod = 256;
// The server runs at 48 kHz, as many do: the player must play at its rate what plughost renders
// at that rate.
constexpr int kServerRate = 48000;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a command line to its end and gives its exit status.
int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
        const std::string& log) {
    support::Child child(arguments, environment, log);
    return child.wait();
}

// Runs a command line through the shell with its two outputs kept apart.
struct Outputs {
    int status = -1;
    std::string out;
    std::string err;
};

Outputs runApart(const std::vector<std::string>& arguments) {
    std::string command;
    for (const std::string& a : arguments) {
        command += "'" + a + "' ";
    }
    const std::string out = outputFolder + "/apart.out";
    const std::string err = outputFolder + "/apart.err";
    const int status = std::system((command + ">'" + out + "' 2>'" + err + "' </dev/null").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Plays an input into a port and records two ports, from the same cycle on.
class Recorder {
public:
    Recorder(const std::string& name, std::vector<float> input, std::size_t frames)
        : input(std::move(input)), left(frames), right(frames) {
        client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        if (client == nullptr) {
            return;
        }
        feed = jack_port_register(client, "feed", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        leftIn = jack_port_register(client, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        rightIn = jack_port_register(client, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, &Recorder::process, this);
        jack_activate(client);
    }
    ~Recorder() {
        if (client != nullptr) {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }

    bool connectTo(const std::string& player) {
        const std::string me = jack_get_client_name(client);
        return jack_connect(client, (me + ":feed").c_str(), (player + ":in").c_str()) == 0 &&
               jack_connect(client, (player + ":out_left").c_str(), (me + ":left").c_str()) == 0 &&
               jack_connect(client, (player + ":out_right").c_str(), (me + ":right").c_str()) == 0;
    }

    bool ok() const { return client != nullptr && feed != nullptr; }
    void start() { armed.store(true); }
    bool done() const { return recorded.load() >= left.size(); }

    std::vector<float> input;
    std::vector<float> left;
    std::vector<float> right;

private:
    static int process(jack_nframes_t frames, void* self) {
        auto& r = *static_cast<Recorder*>(self);
        auto* out = static_cast<float*>(jack_port_get_buffer(r.feed, frames));
        const auto* l = static_cast<const float*>(jack_port_get_buffer(r.leftIn, frames));
        const auto* rr = static_cast<const float*>(jack_port_get_buffer(r.rightIn, frames));
        for (jack_nframes_t i = 0; i < frames; ++i) {
            out[i] = 0.0f;
        }
        if (!r.armed.load()) {
            return 0;
        }
        for (jack_nframes_t i = 0; i < frames; ++i) {
            out[i] = r.played < r.input.size() ? r.input[r.played++] : 0.0f;
        }
        std::size_t at = r.recorded.load();
        for (jack_nframes_t i = 0; i < frames && at < r.left.size(); ++i, ++at) {
            r.left[at] = l[i];
            r.right[at] = rr[i];
        }
        r.recorded.store(at);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* feed = nullptr;
    jack_port_t* leftIn = nullptr;
    jack_port_t* rightIn = nullptr;
    std::atomic<bool> armed{false};
    std::size_t played = 0;
    std::atomic<std::size_t> recorded{0};
};

// The effect the cases that need one, whichever, play: the list's first.
const effect::ListedEffect& anyEffect() {
    return effect::listedEffects().front();
}

// Where the player keeps an effect's settings under a home folder.
std::string settingsFile(const std::string& home, const effect::ListedEffect& listed) {
    return home + "/.config/qmt-effects/" + listed.parts.info.name + ".conf";
}

std::size_t firstNonZero(const std::vector<float>& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) -
        samples.begin());
}

class StandaloneTest : public ::testing::TestWithParam<test_support::EffectFiles> {
protected:
    static void SetUpTestSuite() {
        std::system(("mkdir -p '" + outputFolder + "'").c_str());
        jackName = "qmt-play-" + std::to_string(getpid());
        jack = std::make_unique<support::Child>(
            // Synchronous, with a generous client timeout: on a loaded machine the server waits
            // for a slow client instead of leaving it out of a cycle, which would drop samples.
            std::vector<std::string>{QMT_JACKD, "-n", jackName, "-S", "-t", "10000", "-d", "dummy",
                                     "-r", std::to_string(kServerRate), "-p",
                                     std::to_string(kPeriod)},
            std::vector<std::string>{}, outputFolder + "/" + jackName + ".log");
        setenv("JACK_DEFAULT_SERVER", jackName.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        const bool up = support::waitFor(
            [] {
                jack_client_t* probe = jack_client_open("probe", JackNoStartServer, nullptr);
                if (probe != nullptr) {
                    jack_client_close(probe);
                }
                return probe != nullptr;
            },
            15s, 100ms);
        ASSERT_TRUE(up) << "the JACK server did not start: "
                        << readFile(outputFolder + "/" + jackName + ".log");
    }
    static void TearDownTestSuite() { jack.reset(); }

    static std::vector<std::string> environment() {
        return {"JACK_DEFAULT_SERVER=" + jackName, "JACK_NO_START_SERVER=1",
                "HOME=" + outputFolder + "/home", "XDG_CONFIG_HOME="};
    }

    static inline std::string jackName;
    static inline std::unique_ptr<support::Child> jack;
};

TEST_P(StandaloneTest, PlaysWhatPlughostRendersAfterTheSilenceItRanOn) {
    const effect::ListedEffect& listed = *GetParam().effect;
    const std::string name = listed.lower;
    const std::string client = "qmt-test-" + name;
    Noise noise;
    const std::vector<float> input = noise.block(kServerRate, 0.5f);
    const std::size_t frames = input.size() + 8192;

    support::Child player({QMT_PLAY, name, "--no-editor", "--no-settings", "--client", client},
                          environment(), outputFolder + "/" + name + ".log");
    Recorder recorder("qmt-recorder-" + name, input, frames);
    ASSERT_TRUE(recorder.ok());
    ASSERT_TRUE(support::waitFor([&] { return recorder.connectTo(client); }, 10s, 50ms))
        << readFile(outputFolder + "/" + name + ".log");
    recorder.start();
    ASSERT_TRUE(support::waitFor([&] { return recorder.done(); }, 30s, 10ms));

    // The player processed silence for whole periods before the input reached it: find how
    // many by rendering the start with the effect itself, then compare the whole recording
    // with plughost's render of that much silence and the input.
    const std::size_t onset = firstNonZero(recorder.left);
    ASSERT_LT(onset, frames);
    const std::size_t compared = 4096;
    std::size_t silence = 0;
    bool found = false;
    for (std::size_t periods = 0; periods < 2000 && !found; ++periods) {
        std::unique_ptr<EffectCore> effect(listed.parts.makeCore());
        ASSERT_NE(effect, nullptr);
        effect->setSampleRate(static_cast<float>(kServerRate));
        effect->resume();
        std::vector<float> start(periods * kPeriod, 0.0f);
        start.insert(start.end(), input.begin(), input.begin() + compared);
        const Stereo out = render(*effect, Mode::replace, start, kPeriod);
        const std::size_t at = firstNonZero(out.left);
        if (at >= out.left.size() || onset + (out.left.size() - at) > frames) {
            continue;
        }
        found = std::equal(out.left.begin() + std::ptrdiff_t(at), out.left.end(),
                           recorder.left.begin() + std::ptrdiff_t(onset));
        silence = periods * kPeriod;
    }
    ASSERT_TRUE(found) << "no silence before the input gives the recorded start";

    std::vector<float> padded(silence, 0.0f);
    padded.insert(padded.end(), input.begin(), input.end());
    const std::string in = outputFolder + "/" + name + "-in.wav";
    const std::string out = outputFolder + "/" + name + "-render.wav";
    ASSERT_TRUE(fileformats::writeFloatWav(in, padded, 1, kServerRate));
    ASSERT_EQ(
        run({QMT_PLUGHOST, "render", GetParam().vst2, in, out, "--block", std::to_string(kPeriod)},
            {}, outputFolder + "/" + name + "-render.log"),
        0)
        << readFile(outputFolder + "/" + name + "-render.log");
    fileformats::WavAudio rendered;
    ASSERT_TRUE(fileformats::readWav(out, rendered));
    ASSERT_EQ(rendered.channels, 2);
    // The recording from the input's first effect on, against the render from the same place.
    const std::size_t renderOnset = [&] {
        for (std::size_t f = 0; f < rendered.samples.size() / 2; ++f) {
            if (rendered.samples[2 * f] != 0.0f) {
                return f;
            }
        }
        return rendered.samples.size() / 2;
    }();
    const std::size_t length = std::min(frames - onset, rendered.samples.size() / 2 - renderOnset);
    ASSERT_GT(length, input.size() / 2);
    std::size_t differing = 0;
    for (std::size_t f = 0; f < length; ++f) {
        differing += recorder.left[onset + f] != rendered.samples[2 * (renderOnset + f)] ? 1 : 0;
        differing +=
            recorder.right[onset + f] != rendered.samples[2 * (renderOnset + f) + 1] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "of " << 2 * length << " samples";
}

TEST_P(StandaloneTest, RemembersTheProgramAndValuesBetweenRuns) {
    const effect::ListedEffect& listed = *GetParam().effect;
    const std::string name = listed.lower;
    const std::string home = outputFolder + "/home";
    std::system(("rm -rf '" + home + "'").c_str());
    const std::string log = outputFolder + "/" + name + "-settings.log";
    ASSERT_EQ(run({QMT_PLAY, name, "--no-editor", "--program", "5", "--seconds", "0.2"},
                  environment(), log),
              0)
        << readFile(log);
    const std::string path = settingsFile(home, listed);
    const std::string settings = readFile(path);
    EXPECT_NE(settings.find("program 4\n"), std::string::npos) << settings;

    // A changed value in the file comes back, and is written out again.
    ASSERT_FALSE(listed.parts.info.parameters.empty());
    const std::string symbol = listed.parts.info.parameters.front().symbol;
    std::string changed = settings;
    const std::size_t line = changed.find("\n" + symbol + " ");
    ASSERT_NE(line, std::string::npos) << settings;
    changed.replace(line, changed.find('\n', line + 1) - line, "\n" + symbol + " 0.125");
    std::ofstream(path) << changed << "garbage line\n" << symbol << " not-a-number\n";
    ASSERT_EQ(run({QMT_PLAY, name, "--no-editor", "--seconds", "0.2"}, environment(), log), 0)
        << readFile(log);
    const std::string again = readFile(path);
    EXPECT_NE(again.find("program 4\n"), std::string::npos) << again;
    EXPECT_NE(again.find("\n" + symbol + " 0.125\n"), std::string::npos) << again;
}

TEST_P(StandaloneTest, PlaysOnWhenItsSettingsCannotBeWrittenAndSaysSoOnce) {
    const std::string name = GetParam().effect->lower;
    // A home that is a file: no folder can be made in it, whoever runs the test.
    const std::string home = outputFolder + "/home-is-a-file";
    std::ofstream(home) << "not a folder\n";
    const std::string log = outputFolder + "/" + name + "-unwritable.log";
    std::vector<std::string> environment = StandaloneTest::environment();
    environment.push_back("HOME=" + home);
    ASSERT_EQ(run({QMT_PLAY, name, "--no-editor", "--seconds", "0.3"}, environment, log), 0)
        << readFile(log);
    const std::string said = readFile(log);
    EXPECT_NE(said.find(" on JACK as "), std::string::npos) << said;
    EXPECT_EQ(occurrences(said, "will not be remembered"), 1u) << said;
    EXPECT_EQ(occurrences(said, "qmt-play:"), 2u) << said;
}

// --sound starts the chosen program with a factory sound's values, which the player then
// remembers like any others.
TEST_P(StandaloneTest, StartsWithAFactorySoundInTheChosenProgram) {
    const std::string name = GetParam().effect->lower;
    const effect::EffectInfo& info = GetParam().effect->parts.info;
    if (info.sounds.empty()) {
        GTEST_SKIP() << info.name << " has no factory sounds";
    }
    const effect::Sound& sound = info.sounds.back();
    const std::string home = outputFolder + "/home-sound";
    std::system(("rm -rf '" + home + "'").c_str());
    std::vector<std::string> environment = StandaloneTest::environment();
    environment.push_back("HOME=" + home);
    const std::string log = outputFolder + "/" + name + "-sound.log";
    ASSERT_EQ(run({QMT_PLAY, name, "--no-editor", "--program", "3", "--sound", sound.name,
                   "--seconds", "0.2"},
                  environment, log),
              0)
        << readFile(log);
    const std::string settings = readFile(home + "/.config/qmt-effects/" + info.name + ".conf");
    EXPECT_NE(settings.find("program 2\n"), std::string::npos) << settings;
    for (std::size_t i = 0; i < info.parameters.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\n%s %.9g\n", info.parameters[i].symbol,
                      static_cast<double>(sound.values()[i]));
        EXPECT_NE(settings.find(line), std::string::npos) << line << " in " << settings;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, StandaloneTest, ::testing::ValuesIn(test_support::effectFiles()),
                         test_support::EffectFilesName());

// The player's own editor window, alone on a virtual X server (no window manager: the window
// and the editor in it stand at the screen's top left), driven by the server's real pointer and
// keyboard. Each gesture works on a slider of its own, and the values are read back from the
// settings file the player writes when it ends.
class StandaloneEditorTest : public StandaloneTest {};

TEST_F(StandaloneEditorTest, GesturesInItsWindowAreWhatItSaves) {
    const std::string xdotool = QMT_XDOTOOL;
    ASSERT_FALSE(xdotool.empty()) << "xdotool is not installed (Debian package xdotool)";
    XvfbServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;

    const std::string home = outputFolder + "/home-editor";
    const std::string path = home + "/.config/qmt-effects/Tarvik.conf";
    std::system(("rm -rf '" + home + "'").c_str());
    using Effect = plugins::TarvikEffect;
    struct Start {
        std::int32_t parameter;
        float value;
    };
    // Clear of each slider's reset value, so that every gesture shows.
    const std::vector<Start> starts = {
        {Effect::filterFreq, 0.5f}, {Effect::filterRes, 0.5f}, {Effect::followMix, 0.2f}};
    {
        Effect core;
        for (const Start& start : starts) {
            core.setParameter(start.parameter, start.value);
        }
        ASSERT_TRUE(effect::standalone::settingsWritable(path, why)) << why;
        ASSERT_TRUE(effect::standalone::saveSettings(core, path, why)) << why;
    }
    Effect before;
    ASSERT_TRUE(effect::standalone::loadSettings(before, path));

    // Over each slider's track, clear of its handle, and the middle of a value display.
    const auto overTrack = [&](std::int32_t parameter) {
        const standalone_test::Point at =
            standalone_test::overTrack("tarvik", parameter, before.getParameter(parameter));
        return std::to_string(at.x) + " " + std::to_string(at.y);
    };
    const standalone_test::Point display =
        standalone_test::overDisplay("tarvik", Effect::filterFreq);
    const std::string overDisplay = std::to_string(display.x) + " " + std::to_string(display.y);
    const float reset = standalone_test::resetValue("tarvik", Effect::followMix);

    const std::string log = outputFolder + "/editor.log";
    std::vector<std::string> environment = StandaloneTest::environment();
    environment.push_back("HOME=" + home);
    environment.push_back("DISPLAY=" + server.display());
    // It ends by itself: long enough for the gestures on a loaded machine.
    support::Child player({QMT_PLAY, "tarvik", "--seconds", "8"}, environment, log);
    const auto drive = [&](const std::string& arguments) {
        return std::system(
                   ("DISPLAY=" + server.display() + " '" + xdotool + "' " + arguments).c_str()) ==
               0;
    };
    // The gestures go to the editor once its own window is in the player's.
    ASSERT_TRUE(support::waitFor(
        [&] { return standalone_test::editorShown(server.display(), "Tarvik"); }, 10s, 50ms))
        << readFile(log);

    struct Gesture {
        const char* what;
        std::string arguments;
    };
    const std::vector<Gesture> gestures = {
        {"three wheel notches up",
         "mousemove " + overTrack(Effect::filterRes) + " sleep 0.2 click --repeat 3 --delay 100 4"},
        {"Ctrl-click", "mousemove " + overTrack(Effect::followMix) +
                           " sleep 0.2 keydown ctrl click 1 keyup ctrl"},
        {"a double-click on the display",
         "mousemove " + overDisplay + " sleep 0.2 click --repeat 2 --delay 60 1 sleep 0.3"},
        {"a typed value", "type 0.25"},
        {"Return", "key Return sleep 0.2"},
        {"a click on the track",
         "mousemove " + overTrack(Effect::filterFreq) + " sleep 0.2 click 1 sleep 0.2"},
        {"Up", "key Up sleep 0.2"},
    };
    for (const Gesture& gesture : gestures) {
        ASSERT_TRUE(drive(gesture.arguments)) << gesture.what;
    }
    EXPECT_EQ(player.wait(), 0) << readFile(log);

    Effect after;
    ASSERT_TRUE(effect::standalone::loadSettings(after, path)) << readFile(log);
    struct Expected {
        const char* what;
        std::int32_t parameter;
        float value;
    };
    const std::vector<Expected> expected = {
        {"three notches of the wheel, 1 % each", Effect::filterRes, 0.53f},
        {"Ctrl-click resets", Effect::followMix, reset},
        {"0.25 typed, then Up: 1 %", Effect::filterFreq, 0.26f},
    };
    for (const Expected& e : expected) {
        EXPECT_NEAR(after.getParameter(e.parameter), e.value, 1e-6f)
            << e.what << "\n"
            << readFile(path) << readFile(log);
    }
    // Nothing else moved.
    for (std::int32_t p = Effect::followAttack; p <= Effect::delayFeedback; ++p) {
        EXPECT_EQ(after.getParameter(p), before.getParameter(p)) << "parameter " << p;
    }
}

TEST(StandaloneWithoutServer, SaysSoInItsOwnWordsAndEndsWithStatusThree) {
    const std::string log = outputFolder + "/no-server.log";
    std::system(("mkdir -p '" + outputFolder + "'").c_str());
    const std::string ours =
        "qmt-play: no JACK server is running (start one, or PipeWire with its JACK support)\n";
    for (const bool verbose : {false, true}) {
        std::vector<std::string> arguments = {QMT_PLAY, anyEffect().lower, "--no-editor",
                                              "--no-settings"};
        if (verbose) {
            arguments.push_back("--verbose");
        }
        EXPECT_EQ(run(arguments,
                      {"JACK_DEFAULT_SERVER=qmt-nobody-" + std::to_string(getpid()),
                       "JACK_NO_START_SERVER=1"},
                      log),
                  3);
        const std::string said = readFile(log);
        // The JACK library's own account of the failed connection only when asked for.
        if (verbose) {
            EXPECT_GT(said.size(), ours.size()) << said;
            EXPECT_NE(said.find(ours), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, ours);
        }
    }
}

TEST(StandaloneServerGone, EndsWithStatusFourItsSettingsSaved) {
    std::system(("mkdir -p '" + outputFolder + "'").c_str());
    const std::string server = "qmt-going-" + std::to_string(getpid());
    auto jack = std::make_unique<support::Child>(
        // As the suite's server: a loaded machine's slow client is waited for.
        std::vector<std::string>{QMT_JACKD, "-n", server, "-S", "-t", "10000", "-d", "dummy", "-r",
                                 "44100", "-p", std::to_string(kPeriod)},
        std::vector<std::string>{}, outputFolder + "/jackd-going.log");
    ASSERT_TRUE(support::waitFor(
        [&] {
            jack_client_t* probe = jack_client_open(
                "probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), nullptr,
                server.c_str());
            if (probe != nullptr) {
                jack_client_close(probe);
            }
            return probe != nullptr;
        },
        15s, 100ms))
        << readFile(outputFolder + "/jackd-going.log");

    const std::string home = outputFolder + "/home-going";
    std::system(("rm -rf '" + home + "'").c_str());
    const std::string log = outputFolder + "/going.log";
    // The last run's log would say the player is on JACK before this one does.
    std::remove(log.c_str());
    // Killed after 40 s, should it not end when its server does, rather than hang the test.
    support::Child player({"/usr/bin/timeout", "-s", "KILL", "40", QMT_PLAY, anyEffect().lower,
                           "--no-editor", "--program", "7"},
                          {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1",
                           "HOME=" + home, "XDG_CONFIG_HOME="},
                          log);
    ASSERT_TRUE(support::waitFor(
        [&] { return readFile(log).find(" on JACK as ") != std::string::npos; }, 15s, 50ms))
        << readFile(log);
    jack.reset();
    EXPECT_EQ(player.wait(), 4) << readFile(log);
    EXPECT_NE(readFile(log).find("qmt-play: the JACK server went away"), std::string::npos)
        << readFile(log);
    const std::string settings = readFile(settingsFile(home, anyEffect()));
    EXPECT_NE(settings.find("program 6\n"), std::string::npos) << settings;
    // The semaphore of a client whose server died under it stays behind.
    std::system(("rm -f /dev/shm/jack_sem.*_" + server + "_*").c_str());
}

TEST(StandaloneCommandLine, HelpAndListAnswerOnStandardOutput) {
    std::system(("mkdir -p '" + outputFolder + "'").c_str());
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> said;
    };
    // The help names every effect on its NAME line; the list shows each with its programs and
    // its sounds.
    std::string names;
    std::vector<std::string> listed;
    for (const effect::ListedEffect& e : effect::listedEffects()) {
        names += names.empty() ? "" : ", ";
        names += e.lower;
        listed.push_back(std::string(e.lower) + " (" + e.parts.info.name + ")\n   1  ");
        std::string sounds = "  sounds\n";
        for (const effect::Sound& sound : e.parts.info.sounds) {
            sounds += std::string("      ") + sound.name + "\n";
        }
        listed.push_back(sounds);
    }
    const std::vector<Case> cases = {
        {{QMT_PLAY, "--help"},
         {"usage: qmt-play NAME", "  NAME           one of: " + names + "\n", "--verbose", "--list",
          "--sound NAME"}},
        {{QMT_PLAY, "-h"}, {"usage: qmt-play NAME"}},
        {{QMT_PLAY, anyEffect().lower, "--program", "3", "-h"}, {"usage: qmt-play NAME"}},
        {{QMT_PLAY, "--list"}, listed},
    };
    for (const Case& c : cases) {
        const Outputs outputs = runApart(c.arguments);
        EXPECT_EQ(outputs.status, 0) << c.arguments.back();
        EXPECT_EQ(outputs.err, "") << c.arguments.back();
        for (const std::string& part : c.said) {
            EXPECT_NE(outputs.out.find(part), std::string::npos) << part << " in " << outputs.out;
        }
    }
    EXPECT_EQ(occurrences(runApart({QMT_PLAY, "--list"}).out, "\n  16  "),
              effect::listedEffects().size());
    // A name it does not know is answered with the ones it does.
    const Outputs unknown = runApart({QMT_PLAY, "nothing"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "qmt-play: no effect called nothing (one of: " + names + ")\n");
}

// The player's settings file as a user may have edited it: a value that is not a number
// changes nothing, one beyond 0..1 is taken at the nearer end.
TEST(StandaloneSettings, ValuesOutsideTheRangeAreTakenAtItsEndsAndOthersIgnored) {
    std::system(("mkdir -p '" + outputFolder + "'").c_str());
    const std::string path = outputFolder + "/edited.conf";
    const float before = 0.625f;
    const std::vector<std::pair<std::string, float>> cases = {
        {"0.25", 0.25f}, {"nan", before}, {"-nan", before}, {"inf", 1.0f}, {"-inf", 0.0f},
        {"1.5", 1.0f},   {"-0.5", 0.0f},  {"1e39", before}, {"x", before},
    };
    for (const auto& [text, expected] : cases) {
        plugins::TarvikEffect core;
        core.setParameter(1, before);
        std::ofstream(path) << "feedback " << text << "\n";
        ASSERT_TRUE(effect::standalone::loadSettings(core, path));
        EXPECT_EQ(core.getParameter(1), expected) << text;
    }
}

TEST(StandaloneCommandLine, MistakesEndWithStatusOne) {
    const std::string log = outputFolder + "/mistakes.log";
    std::system(("mkdir -p '" + outputFolder + "'").c_str());
    const std::string name = anyEffect().lower;
    std::vector<std::vector<std::string>> cases = {
        {QMT_PLAY},
        {QMT_PLAY, "nothing"},
        {QMT_PLAY, name, "--program", "17"},
        {QMT_PLAY, name, "--seconds", "-1"},
        {QMT_PLAY, name, "--what"},
        {QMT_PLAY, "--list", name},
        {QMT_PLAY, name, "--sound", "No Such Sound"},
        {QMT_PLAY, name, "--sound"},
    };
    // A sound's name is matched as it is written.
    for (const effect::Sound& sound : anyEffect().parts.info.sounds) {
        std::string lower = sound.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower != sound.name) {
            cases.push_back({QMT_PLAY, name, "--sound", lower});
            break;
        }
    }
    for (const auto& arguments : cases) {
        EXPECT_EQ(run(arguments, {}, log), 1) << arguments.back();
    }
}

} // namespace
