// The factory sounds in every format. For each sound of each effect, the core's own render of
// the demo phrase (the sound loaded through EffectCore::loadSound) is the reference; the LV2
// and CLAP presets rendered by plughost, and the VST 2 bank and program files loaded into the
// library as a host loads them, must give exactly its samples. The reference must be finite,
// not silent, and peak no more than 6 dB above the input; and every two sounds of an effect
// must be at least kLeastDistance apart (the spectral distance of SoundMeasures.h). The
// headroom holds for pink noise too; and at 48 and 96 kHz, rendered from the phrase made at
// that rate, each sound keeps those bounds and lies within kRateDistance of its 44.1 kHz render.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fileformats/Wav.h"
#include "framework/effect/vst2/Interface.h"
#include "tests/host/CommandRunner.h"
#include "tests/sounds/SoundMeasures.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/RecordingHost.h"
#include "tools/demo/PhraseSynth.h"
#include "tools/demo/RateConversion.h"

namespace {

using effect::EffectCore;

// Four seconds of the phrase: two bars, every drum and several bass notes.
constexpr double kSeconds = 4.0;
constexpr std::int32_t kBlock = 512;
constexpr double kLeastDistance = 3.0; // dB
constexpr double kHeadroomDb = 6.0;
constexpr double kSilenceDb = -60.0; // RMS
// How far a sound's render at another rate, converted to 44.1 kHz, may lie from its 44.1 kHz
// render: half of what tells two sounds apart (an echo with feedback is a comb whose teeth
// high up move with the few microseconds by which a whole number of samples misses its length
// at each rate: Dub Echo lies 1.1 dB away at 96 kHz). The phrase made at 48 kHz and converted back
// lies 0.00 dB from the 44.1 kHz one, Quisel's Short Room with its delay made 48/44.1 as long
// 0.2 dB; renders whose times and frequencies are all 9 % off lie 0.5 to 8 dB away at 48 kHz
// (the filter sounds the least: the rate tests measure their frequencies), 2.7 to 14 dB at
// 96 kHz.
constexpr double kRateDistance = 1.5; // dB
constexpr double kOtherRates[] = {48000.0, 96000.0};

// One listed effect: its core and the files the build made of it.
struct Plugin {
    const char* name;
    const char* vst2;
    const char* lv2Bundle;
    const char* clap;
    EffectCore* (*make)();
};

void PrintTo(const Plugin& p, std::ostream* out) {
    *out << p.name;
}

std::vector<Plugin> everyPlugin() {
    std::vector<Plugin> plugins;
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        plugins.push_back(
            {files.name(), files.vst2, files.lv2Bundle, files.clap, files.effect->parts.makeCore});
    }
    return plugins;
}

std::vector<float> phraseAt(int rate) {
    PhraseSettings settings;
    settings.seconds = kSeconds;
    settings.sampleRate = rate;
    return synthesisePhrase(settings);
}

const std::vector<float>& phrase() {
    static const std::vector<float> samples = phraseAt(44100);
    return samples;
}

// Three seconds of pink noise (white noise through Paul Kellet's three-pole filter, within
// 0.05 dB of -3 dB an octave from 10 Hz to 20 kHz at 44.1 kHz) peaking at half scale.
const std::vector<float>& pinkNoise() {
    static const std::vector<float> samples = [] {
        std::vector<double> pink(3 * 44100);
        std::uint32_t seed = 20240601u;
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        double peak = 0.0;
        for (double& s : pink) {
            seed = seed * 1664525u + 1013904223u;
            const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            s = b0 + b1 + b2 + white * 0.1848;
            peak = std::max(peak, std::fabs(s));
        }
        std::vector<float> out;
        for (double s : pink) {
            out.push_back(static_cast<float>(0.5 * s / peak));
        }
        return out;
    }();
    return samples;
}

// In a folder of the test's own: ctest runs each test in a process of its own, in parallel,
// and one that made the file afresh would pull it from under another's plughost.
const std::string& phraseFile() {
    static const std::string path = [] {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string folder = "phrase";
        if (test != nullptr) {
            folder += std::string("-") + test->test_suite_name() + "-" + test->name();
            std::replace(folder.begin(), folder.end(), '/', '-');
        }
        const std::string file = freshOutputFolder(folder) + "/phrase.wav";
        EXPECT_TRUE(fileformats::writeFloatWav(file, phrase(), 1, 44100));
        return file;
    }();
    return path;
}

using Stereo = std::vector<float>; // interleaved left, right

// The input through `process`, which handles one block of input into two outputs.
Stereo renderWith(const std::vector<float>& input,
                  const std::function<void(float**, float**, std::int32_t)>& process) {
    Stereo out(2 * input.size());
    std::vector<float> in(kBlock), left(kBlock), right(kBlock);
    for (std::size_t start = 0; start < input.size(); start += kBlock) {
        const auto n =
            static_cast<std::int32_t>(std::min<std::size_t>(kBlock, input.size() - start));
        std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(start), n, in.begin());
        float* inputs[] = {in.data()};
        float* outputs[] = {left.data(), right.data()};
        process(inputs, outputs, n);
        for (std::int32_t i = 0; i < n; ++i) {
            out[2 * (start + static_cast<std::size_t>(i))] = left[static_cast<std::size_t>(i)];
            out[2 * (start + static_cast<std::size_t>(i)) + 1] = right[static_cast<std::size_t>(i)];
        }
    }
    return out;
}

// The phrase through `process`.
Stereo renderWith(const std::function<void(float**, float**, std::int32_t)>& process) {
    return renderWith(phrase(), process);
}

// The core's own render of the input, at a rate a host sets before it resumes.
Stereo coreRender(const Plugin& plugin, std::int32_t sound, const std::vector<float>& input,
                  double rate = 44100.0) {
    std::unique_ptr<EffectCore> core(plugin.make());
    EXPECT_TRUE(core->ready());
    EXPECT_TRUE(core->loadSound(sound));
    core->setSampleRate(static_cast<float>(rate));
    core->resume();
    return renderWith(input, [&](float** in, float** out, std::int32_t n) {
        core->processReplacing(in, out, n);
    });
}

// Interleaved stereo at `rate` as stereo at 44.1 kHz, so that its bands are measured over the
// same bins as a 44.1 kHz render's.
Stereo at44100(const Stereo& samples, double rate) {
    std::vector<float> channels[2];
    for (std::size_t i = 0; i < samples.size(); ++i) {
        channels[i % 2].push_back(samples[i]);
    }
    for (std::vector<float>& channel : channels) {
        channel = convertRate(channel, static_cast<int>(rate), 44100);
    }
    Stereo out;
    for (std::size_t i = 0; i < channels[0].size(); ++i) {
        out.push_back(channels[0][i]);
        out.push_back(channels[1][i]);
    }
    return out;
}

Stereo referenceRender(const Plugin& plugin, std::int32_t sound) {
    return coreRender(plugin, sound, phrase());
}

// The first sample where two renders differ, as text; empty when they are the same bits.
std::string firstDifference(const Stereo& a, const Stereo& b) {
    if (a.size() != b.size()) {
        return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) {
            return "frame " + std::to_string(i / 2) + " channel " + std::to_string(i % 2) + ": " +
                   std::to_string(a[i]) + " against " + std::to_string(b[i]);
        }
    }
    return "";
}

// The presets plughost finds in a plug-in file: name to the id render --preset takes.
std::vector<std::pair<std::string, std::string>> presetsOf(const std::string& path) {
    const CommandResult info = runPlughost({"info", "--json", path});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    std::vector<std::pair<std::string, std::string>> presets;
    const auto report = nlohmann::json::parse(info.out, nullptr, false);
    if (report.is_discarded()) {
        ADD_FAILURE() << info.out;
        return presets;
    }
    for (const auto& preset : report["presets"]) {
        presets.emplace_back(preset["name"].get<std::string>(), preset["id"].get<std::string>());
    }
    return presets;
}

Stereo plughostRender(const std::string& path, const std::string& preset,
                      const std::string& output) {
    const CommandResult run =
        runPlughost({"render", path, phraseFile(), output, "--preset", preset});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    fileformats::WavAudio audio;
    EXPECT_TRUE(fileformats::readWav(output, audio)) << output;
    EXPECT_EQ(audio.channels, 2);
    return audio.samples;
}

// ---- the VST 2 files, read as a host reads them

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint32_t tag(const char* text) {
    return (std::uint32_t{static_cast<unsigned char>(text[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(text[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(text[2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(text[3])};
}

struct FileProgram {
    std::string name;
    std::vector<float> values;
};

struct FileHeader {
    std::int32_t id = 0;
    std::int32_t version = 0;
};

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One 'CcnK' program at `at`; false on anything that does not add up.
bool readProgram(const std::vector<unsigned char>& bytes, std::size_t& at, FileHeader& header,
                 FileProgram& program) {
    if (at + 56 > bytes.size() || bigEndian(bytes, at) != tag("CcnK") ||
        bigEndian(bytes, at + 8) != tag("FxCk") || bigEndian(bytes, at + 12) != 1) {
        return false;
    }
    const std::size_t size = bigEndian(bytes, at + 4);
    const std::size_t count = bigEndian(bytes, at + 24);
    if (size != 48 + 4 * count || at + 8 + size > bytes.size()) {
        return false;
    }
    header.id = static_cast<std::int32_t>(bigEndian(bytes, at + 16));
    header.version = static_cast<std::int32_t>(bigEndian(bytes, at + 20));
    const char* name = reinterpret_cast<const char*>(&bytes[at + 28]);
    program.name.assign(name, strnlen(name, 28));
    program.values.clear();
    for (std::size_t i = 0; i < count; ++i) {
        program.values.push_back(std::bit_cast<float>(bigEndian(bytes, at + 56 + 4 * i)));
    }
    at += 8 + size;
    return true;
}

bool readBank(const std::vector<unsigned char>& bytes, FileHeader& header,
              std::vector<FileProgram>& programs) {
    if (bytes.size() < 156 || bigEndian(bytes, 0) != tag("CcnK") ||
        bigEndian(bytes, 8) != tag("FxBk") || bigEndian(bytes, 12) != 1 ||
        bigEndian(bytes, 4) != bytes.size() - 8) {
        return false;
    }
    header.id = static_cast<std::int32_t>(bigEndian(bytes, 16));
    header.version = static_cast<std::int32_t>(bigEndian(bytes, 20));
    const std::size_t count = bigEndian(bytes, 24);
    std::size_t at = 156;
    for (std::size_t p = 0; p < count; ++p) {
        FileHeader programHeader;
        FileProgram program;
        if (!readProgram(bytes, at, programHeader, program) || programHeader.id != header.id ||
            programHeader.version != header.version) {
            return false;
        }
        programs.push_back(std::move(program));
    }
    return at == bytes.size();
}

// The library's instance, opened and set up as a host does before it processes.
class Vst2Instance {
public:
    explicit Vst2Instance(const char* path) {
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr) {
            return;
        }
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "main"));
        record = entry != nullptr ? entry(host.callback()) : nullptr;
        if (record != nullptr) {
            call(effOpen);
            call(effSetSampleRate, 0, 0, nullptr, 44100.0f);
            call(effSetBlockSize, 0, kBlock);
            call(effMainsChanged, 0, 1);
        }
    }
    ~Vst2Instance() {
        if (record != nullptr) {
            call(effMainsChanged, 0, 0);
            call(effClose);
        }
        if (library != nullptr) {
            dlclose(library);
        }
    }
    Vst2Instance(const Vst2Instance&) = delete;
    Vst2Instance& operator=(const Vst2Instance&) = delete;

    std::intptr_t call(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    // A chunk-less program into the current program: its name, then every value.
    void loadProgram(const FileProgram& program) {
        char name[24] = {};
        std::strncpy(name, program.name.c_str(), sizeof name - 1);
        call(effSetProgramName, 0, 0, name);
        for (std::size_t i = 0; i < program.values.size(); ++i) {
            record->setParameter(record, static_cast<std::int32_t>(i), program.values[i]);
        }
    }

    // A chunk-less bank: each program in turn, then back to the first.
    void loadBank(const std::vector<FileProgram>& programs) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            call(effSetProgram, 0, static_cast<std::intptr_t>(p));
            loadProgram(programs[p]);
        }
        call(effSetProgram, 0, 0);
    }

    std::string programName() {
        char name[64] = {};
        call(effGetProgramName, 0, 0, name);
        return name;
    }

    Stereo render() {
        return renderWith([this](float** in, float** out, std::int32_t n) {
            record->processReplacing(record, in, out, n);
        });
    }

    RecordingHost host;
    void* library = nullptr;
    AEffect* record = nullptr;
};

class FactorySounds : public testing::TestWithParam<Plugin> {
protected:
    std::span<const effect::Sound> sounds() const {
        std::unique_ptr<EffectCore> core(GetParam().make());
        return core->info().sounds;
    }
};

// Each sound's reference render: within the bounds, and apart from every other sound's. The
// figures go to the output for the record.
TEST_P(FactorySounds, AreFiniteAudibleWithinHeadroomAndDistinct) {
    const auto list = sounds();
    ASSERT_GE(list.size(), 8u);
    const sounds::Measures input = sounds::measure(phrase(), 1);
    std::vector<sounds::Measures> measures;
    for (std::size_t s = 0; s < list.size(); ++s) {
        SCOPED_TRACE(list[s].name);
        measures.push_back(
            sounds::measure(referenceRender(GetParam(), static_cast<std::int32_t>(s)), 2));
        const sounds::Measures& m = measures.back();
        std::printf("%-24s peak %6.1f dBFS (input %5.1f)  RMS %6.1f dBFS  from dry %5.1f dB\n",
                    list[s].name, m.peakDb, input.peakDb, m.rmsDb,
                    sounds::spectralDistance(m, input));
        EXPECT_TRUE(m.finite);
        EXPECT_GT(m.rmsDb, kSilenceDb);
        EXPECT_LE(m.peakDb, input.peakDb + kHeadroomDb);
    }
    for (std::size_t a = 0; a < list.size(); ++a) {
        std::printf("%-24s", list[a].name);
        for (std::size_t b = 0; b < list.size(); ++b) {
            const double d = sounds::spectralDistance(measures[a], measures[b]);
            std::printf(" %5.1f", d);
            if (b > a) {
                EXPECT_GE(d, kLeastDistance) << list[a].name << " and " << list[b].name;
            }
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Pink noise finds the peaks a resonance or a feedback loop makes that the phrase leaves
// alone: the headroom holds for it as well.
TEST_P(FactorySounds, PinkNoiseWithinHeadroom) {
    const auto list = sounds();
    const sounds::Measures input = sounds::measure(pinkNoise(), 1);
    for (std::size_t s = 0; s < list.size(); ++s) {
        SCOPED_TRACE(list[s].name);
        const sounds::Measures m =
            sounds::measure(coreRender(GetParam(), static_cast<std::int32_t>(s), pinkNoise()), 2);
        std::printf("%-24s pink noise: peak %5.1f dB above the input's\n", list[s].name,
                    m.peakDb - input.peakDb);
        EXPECT_TRUE(m.finite);
        EXPECT_LE(m.peakDb, input.peakDb + kHeadroomDb);
    }
    std::fflush(stdout);
}

// At 48 and 96 kHz, from the phrase made at that rate, each sound keeps the bounds of the
// 44.1 kHz render and its spectrum stays close to that render's.
TEST_P(FactorySounds, SoundAsAt44100At48And96kHz) {
    const auto list = sounds();
    std::vector<sounds::Measures> references;
    for (std::size_t s = 0; s < list.size(); ++s) {
        references.push_back(
            sounds::measure(referenceRender(GetParam(), static_cast<std::int32_t>(s)), 2));
    }
    for (const double rate : kOtherRates) {
        const std::vector<float> input = phraseAt(static_cast<int>(rate));
        const sounds::Measures dry = sounds::measure(input, 1);
        for (std::size_t s = 0; s < list.size(); ++s) {
            SCOPED_TRACE(std::string(list[s].name) + " at " + std::to_string(rate));
            const Stereo out = coreRender(GetParam(), static_cast<std::int32_t>(s), input, rate);
            // Peaks and levels as rendered; the bands at 44.1 kHz.
            const sounds::Measures m = sounds::measure(out, 2);
            const double distance =
                sounds::spectralDistance(sounds::measure(at44100(out, rate), 2), references[s]);
            std::printf("%-24s %6.0f Hz: peak %6.1f dBFS (44.1 kHz %6.1f)  RMS %6.1f dBFS "
                        "(44.1 kHz %6.1f)  from 44.1 kHz %5.1f dB\n",
                        list[s].name, rate, m.peakDb, references[s].peakDb, m.rmsDb,
                        references[s].rmsDb, distance);
            EXPECT_TRUE(m.finite);
            EXPECT_GT(m.rmsDb, kSilenceDb);
            EXPECT_LE(m.peakDb, dry.peakDb + kHeadroomDb);
            EXPECT_LE(distance, kRateDistance);
        }
    }
    std::fflush(stdout);
}

// Every sound is a preset of the LV2 bundle and of the CLAP file, by its name, and loading it
// gives the reference render.
TEST_P(FactorySounds, LoadAsLv2AndClapPresets) {
    const auto list = sounds();
    const std::string name = GetParam().name;
    const std::string folder = freshOutputFolder("presets-" + name);
    for (const std::string& path :
         {std::string(GetParam().lv2Bundle), std::string(GetParam().clap)}) {
        SCOPED_TRACE(path);
        const auto presets = presetsOf(path);
        // The 16 programs stay beside them (LV2 hosts list presets in an order of their own).
        EXPECT_EQ(presets.size(), EffectCore::kProgramCount + list.size());
        for (std::size_t s = 0; s < list.size(); ++s) {
            SCOPED_TRACE(list[s].name);
            const auto found = std::find_if(presets.begin(), presets.end(),
                                            [&](const auto& p) { return p.first == list[s].name; });
            ASSERT_NE(found, presets.end());
            const std::string& id = found->second;
            const Stereo rendered =
                plughostRender(path, id, folder + "/" + std::to_string(s) + ".wav");
            EXPECT_EQ(firstDifference(rendered,
                                      referenceRender(GetParam(), static_cast<std::int32_t>(s))),
                      "");
        }
    }
}

// The bank holds the sounds as its first programs and new-instance programs after them; loaded
// as a host loads a bank, each program renders its sound. Each program file holds the same.
TEST_P(FactorySounds, LoadFromVst2BankAndProgramFiles) {
    const auto list = sounds();
    const std::string name = GetParam().name;
    const std::string folder = std::string(SOUNDS_FOLDER) + "/vst2/" + name;
    FileHeader bankHeader;
    std::vector<FileProgram> bank;
    ASSERT_TRUE(readBank(readBytes(folder + "/" + name + " factory.fxb"), bankHeader, bank));
    {
        Vst2Instance probe(GetParam().vst2);
        ASSERT_NE(probe.record, nullptr);
        EXPECT_EQ(bankHeader.id, probe.record->uniqueID);
        EXPECT_EQ(bankHeader.version, probe.record->version);
        ASSERT_EQ(bank.size(), static_cast<std::size_t>(probe.record->numPrograms));
        for (std::size_t p = list.size(); p < bank.size(); ++p) {
            EXPECT_EQ(bank[p].name, "Init " + std::to_string(p + 1));
        }
    }
    for (std::size_t s = 0; s < list.size(); ++s) {
        SCOPED_TRACE(list[s].name);
        const Stereo reference = referenceRender(GetParam(), static_cast<std::int32_t>(s));
        {
            Vst2Instance instance(GetParam().vst2);
            ASSERT_NE(instance.record, nullptr);
            instance.loadBank(bank);
            instance.call(effSetProgram, 0, static_cast<std::intptr_t>(s));
            EXPECT_EQ(instance.programName(), list[s].name);
            EXPECT_EQ(firstDifference(instance.render(), reference), "");
        }
        FileHeader header;
        FileProgram program;
        std::size_t at = 0;
        const std::vector<unsigned char> bytes = readBytes(folder + "/" + list[s].name + ".fxp");
        ASSERT_TRUE(readProgram(bytes, at, header, program));
        EXPECT_EQ(at, bytes.size());
        EXPECT_EQ(header.id, bankHeader.id);
        EXPECT_EQ(program.name, bank[s].name);
        EXPECT_EQ(program.values, bank[s].values);
        Vst2Instance instance(GetParam().vst2);
        ASSERT_NE(instance.record, nullptr);
        instance.loadProgram(program);
        EXPECT_EQ(firstDifference(instance.render(), reference), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, FactorySounds, testing::ValuesIn(everyPlugin()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
