// WAV audio files: read as 32-bit float or 16-bit integer samples, written as 32-bit float
// (WAVE_FORMAT_IEEE_FLOAT with an 18-byte format chunk and a fact chunk, as common writers
// make them). Samples pass as interleaved floats; 16-bit samples read as n / 32768.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fileformats {

enum class WavError { none, unrecognisedFormat, system, malformedFile, unsupportedEncoding };
enum class WavEncoding { float32, pcm16 };

const char* wavErrorText(WavError error);

class WavReader {
public:
    WavReader() = default;
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // Reads the headers up to the data chunk; other chunks are skipped.
    WavError open(const std::string& path);

    int channels() const { return channelCount; }
    int sampleRate() const { return rate; }
    WavEncoding encoding() const { return sampleEncoding; }
    std::int64_t frames() const { return frameCount; }

    // Up to count frames into frames; the number read, 0 at the end or after an error. A data
    // chunk shorter than it claims sets malformedFile.
    std::int64_t read(float* frames, std::int64_t count);
    WavError error() const { return failure; }

private:
    std::FILE* stream = nullptr;
    int channelCount = 0;
    int rate = 0;
    WavEncoding sampleEncoding = WavEncoding::float32;
    std::int64_t frameCount = 0;
    std::int64_t framesLeft = 0;
    WavError failure = WavError::none;
    std::vector<unsigned char> scratch;
};

class WavWriter {
public:
    WavWriter() = default;
    // Closes a file still open (its error, if any, is lost: call close to see it).
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the file and writes its headers; channels and rate from 1 up.
    WavError open(const std::string& path, int channels, int sampleRate);
    // Appends count interleaved frames; the number written, 0 after an error.
    std::int64_t write(const float* frames, std::int64_t count);
    // Completes the headers' sizes and closes the file.
    WavError close();
    WavError error() const { return failure; }
    bool isOpen() const { return stream != nullptr; }

private:
    std::FILE* stream = nullptr;
    int channelCount = 0;
    std::int64_t framesWritten = 0;
    WavError failure = WavError::none;
    std::vector<unsigned char> scratch;
};

// A whole file at once; false when it could not be written whole (a partial file is removed).
bool writeFloatWav(const std::string& path, const std::vector<float>& interleaved, int channels,
                   int sampleRate);

struct WavAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
};

// A whole file at once; false on a file it cannot read whole.
bool readWav(const std::string& path, WavAudio& audio);

} // namespace fileformats
