// The sequencer tests' input and their comparison of a host's output with plughost's.
//
//   sequencer_signal make OUT.wav --lead N --frames L --total T
//       a mono float WAV at 48000 Hz: N frames of silence, L frames of the test noise
//       (the same sequence the hosts' own test source plays), silence up to T frames
//   sequencer_signal compare HOST.wav HOST_FRAME REF.wav REF_FRAME FRAMES [--tolerance T]
//                            [--reference-channel C]
//       compares FRAMES frames of every channel of REF, from REF_FRAME on, with HOST from
//       HOST_FRAME on (HOST may be a comma-separated list of files whose channels are taken
//       one after the other, as hosts that record one file a channel write them); prints
//       the largest difference and, when it is above T (1e-5), the first frame and channel
//       where it is, and exits 1; with --reference-channel, every channel of HOST is compared
//       with channel C of REF (a host that keeps only a mono track's first output plays it
//       on both sides)
//
// The test noise is integer arithmetic turned into floats exactly, so a script in any
// language makes the same samples: x = (k * 1103515245 + 12345) mod 2^31, sample =
// ((x / 128) mod 2^24) / 2^25 - 0.25, for k = 0, 1, 2...
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int sampleRate = 48000;

float noiseSample(std::int64_t k) {
    const std::int64_t x = (k * 1103515245 + 12345) % 2147483648;
    return static_cast<float>(static_cast<double>((x / 128) % 16777216) / 33554432.0 - 0.25);
}

struct Audio {
    int channels = 0;
    std::vector<float> samples; // interleaved
    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
};

bool readAudio(const std::string& path, Audio& audio) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    audio.channels = info.channels;
    audio.samples.resize(static_cast<std::size_t>(info.frames) *
                         static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    if (got != info.frames) {
        std::fprintf(stderr, "cannot read %s: short read\n", path.c_str());
        return false;
    }
    return true;
}

// Reads "A.wav,B.wav,..." as one file with the channels of A, then those of B...
bool readChannels(const std::string& list, Audio& audio) {
    std::vector<Audio> parts;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        parts.emplace_back();
        if (!readAudio(list.substr(begin, comma - begin), parts.back())) {
            return false;
        }
        begin = comma + 1;
    }
    if (parts.size() == 1) {
        audio = std::move(parts.front());
        return true;
    }
    std::int64_t frames = parts.front().frames();
    audio.channels = 0;
    for (const Audio& part : parts) {
        frames = std::min(frames, part.frames());
        audio.channels += part.channels;
    }
    audio.samples.assign(static_cast<std::size_t>(frames * audio.channels), 0.0f);
    int first = 0;
    for (const Audio& part : parts) {
        for (std::int64_t f = 0; f < frames; ++f) {
            for (int c = 0; c < part.channels; ++c) {
                audio.samples[static_cast<std::size_t>(f * audio.channels + first + c)] =
                    part.samples[static_cast<std::size_t>(f * part.channels + c)];
            }
        }
        first += part.channels;
    }
    return true;
}

bool parseCount(const char* text, std::int64_t& value) {
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0) {
        std::fprintf(stderr, "not a frame count: %s\n", text);
        return false;
    }
    value = parsed;
    return true;
}

int make(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr,
                     "usage: sequencer_signal make OUT.wav --lead N --frames L --total T\n");
        return 2;
    }
    std::int64_t lead = -1;
    std::int64_t length = -1;
    std::int64_t total = -1;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        std::int64_t* target = option == "--lead"     ? &lead
                               : option == "--frames" ? &length
                               : option == "--total"  ? &total
                                                      : nullptr;
        if (target == nullptr || !parseCount(argv[i + 1], *target)) {
            std::fprintf(stderr, "unknown option or bad value: %s\n", argv[i]);
            return 2;
        }
    }
    if (lead < 0 || length < 0 || total < lead + length) {
        std::fprintf(stderr, "--lead, --frames and --total (at least lead + frames) are needed\n");
        return 2;
    }
    std::vector<float> samples(static_cast<std::size_t>(total), 0.0f);
    for (std::int64_t k = 0; k < length; ++k) {
        samples[static_cast<std::size_t>(lead + k)] = noiseSample(k);
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(argv[2], SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], sf_strerror(nullptr));
        return 1;
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), total);
    if (sf_close(file) != 0 || written != total) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int compare(int argc, char** argv) {
    double tolerance = 1e-5;
    int referenceChannel = -1;
    bool usage = argc < 7 || argc % 2 == 0;
    for (int i = 7; !usage && i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        std::int64_t channel = 0;
        if (option == "--tolerance") {
            tolerance = std::strtod(argv[i + 1], nullptr);
        } else if (option == "--reference-channel" && parseCount(argv[i + 1], channel)) {
            referenceChannel = static_cast<int>(channel);
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: sequencer_signal compare HOST.wav HOST_FRAME REF.wav "
                             "REF_FRAME FRAMES [--tolerance T] [--reference-channel C]\n");
        return 2;
    }
    Audio host;
    Audio reference;
    std::int64_t hostStart = 0;
    std::int64_t referenceStart = 0;
    std::int64_t frames = 0;
    if (!readChannels(argv[2], host) || !parseCount(argv[3], hostStart) ||
        !readAudio(argv[4], reference) || !parseCount(argv[5], referenceStart) ||
        !parseCount(argv[6], frames)) {
        return 2;
    }
    if (referenceChannel >= reference.channels) {
        std::printf("FAIL: %s has no channel %d\n", argv[4], referenceChannel);
        return 1;
    }
    const int compared = referenceChannel >= 0 ? host.channels : reference.channels;
    if (host.channels < compared) {
        std::printf("FAIL: %s has %d channels, %s has %d\n", argv[2], host.channels, argv[4],
                    reference.channels);
        return 1;
    }
    if (hostStart + frames > host.frames() || referenceStart + frames > reference.frames()) {
        std::printf("FAIL: %lld frames from %lld do not fit into %s (%lld frames) or from %lld "
                    "into %s (%lld frames)\n",
                    static_cast<long long>(frames), static_cast<long long>(hostStart), argv[2],
                    static_cast<long long>(host.frames()), static_cast<long long>(referenceStart),
                    argv[4], static_cast<long long>(reference.frames()));
        return 1;
    }
    double largest = 0.0;
    double referencePeak = 0.0;
    std::int64_t firstFrame = -1;
    int firstChannel = 0;
    for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < compared; ++c) {
            const int rc = referenceChannel >= 0 ? referenceChannel : c;
            const float r = reference.samples[static_cast<std::size_t>(
                (referenceStart + f) * reference.channels + rc)];
            const float h =
                host.samples[static_cast<std::size_t>((hostStart + f) * host.channels + c)];
            // A non-finite sample on either side is a difference, whatever the other holds.
            const double difference = std::isfinite(r) && std::isfinite(h)
                                          ? std::fabs(static_cast<double>(r) - h)
                                          : INFINITY;
            referencePeak = std::fmax(referencePeak, std::fabs(static_cast<double>(r)));
            if (difference > tolerance && firstFrame < 0) {
                firstFrame = f;
                firstChannel = c;
            }
            largest = std::fmax(largest, difference);
        }
    }
    if (referencePeak == 0.0) {
        std::printf("FAIL: the reference is silent over the compared frames\n");
        return 1;
    }
    if (firstFrame >= 0) {
        std::printf("FAIL: largest difference %.3g (tolerance %.3g); first at frame %lld of the "
                    "comparison, channel %d (host %.9g, reference %.9g)\n",
                    largest, tolerance, static_cast<long long>(firstFrame), firstChannel,
                    static_cast<double>(host.samples[static_cast<std::size_t>(
                        (hostStart + firstFrame) * host.channels + firstChannel)]),
                    static_cast<double>(reference.samples[static_cast<std::size_t>(
                        (referenceStart + firstFrame) * reference.channels +
                        (referenceChannel >= 0 ? referenceChannel : firstChannel))]));
        return 1;
    }
    std::printf("same: %lld frames x %d channels, largest difference %.3g, reference peak %.3g\n",
                static_cast<long long>(frames), compared, largest, referencePeak);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "make") {
        return make(argc, argv);
    }
    if (command == "compare") {
        return compare(argc, argv);
    }
    std::fprintf(stderr, "usage: sequencer_signal make|compare ...\n");
    return 2;
}
