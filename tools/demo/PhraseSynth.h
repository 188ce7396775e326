// A short phrase of drums and a bass line, synthesised from scratch: something with
// transients, noise, sustained low notes and silence between hits, so that each effect's
// character shows in a render.
#pragma once

#include <vector>

struct PhraseSettings {
    double seconds = 10.0;
    // At any rate but 44100 the phrase is the 44.1 kHz one converted to that rate (band-limited
    // below 0.475 of the lower of the two rates), so that it is the same sound at every rate:
    // its noise, made sample by sample, would otherwise change colour and level with the rate.
    int sampleRate = 44100;
    double tempo = 120.0; // beats per minute
};

std::vector<float> synthesisePhrase(const PhraseSettings& settings);
