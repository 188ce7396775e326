// demophrase OUT.wav [--seconds S] [--rate HZ]: writes the demo phrase, drums and a bass line,
// as a mono 32-bit float WAV at 44100 Hz (or the same phrase at another rate).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileformats/Wav.h"
#include "tools/demo/PhraseSynth.h"

int main(int argc, char** argv) {
    PhraseSettings settings;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            settings.seconds = std::strtod(argv[++i], &end);
            // The end check rejects trailing text such as "5s", and the negated comparison also
            // rejects NaN.
            if (*end != 0 || !(settings.seconds > 0.0) || settings.seconds > 600.0) {
                std::fprintf(stderr, "demophrase: --seconds wants a number of seconds up to 600\n");
                return 2;
            }
        } else if (argument == "--rate" && i + 1 < argc) {
            char* end = nullptr;
            // Base 10, so "44.1k" or "0x1F40" stop early and fail the end check.
            const long rate = std::strtol(argv[++i], &end, 10);
            if (*end != 0 || rate < 8000 || rate > 768000) {
                std::fprintf(stderr, "demophrase: --rate wants a whole number of Hz from 8000 "
                                     "to 768000\n");
                return 2;
            }
            settings.sampleRate = static_cast<int>(rate);
        } else if (output.empty() && !argument.empty() && argument[0] != '-') {
            output = argument;
        } else {
            std::fprintf(stderr, "usage: demophrase OUT.wav [--seconds S] [--rate HZ]\n");
            return 2;
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: demophrase OUT.wav [--seconds S] [--rate HZ]\n");
        return 2;
    }
    // One channel, with the header's rate taken from the same settings the phrase was synthesised
    // at.
    if (!fileformats::writeFloatWav(output, synthesisePhrase(settings), 1, settings.sampleRate)) {
        std::fprintf(stderr, "demophrase: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
