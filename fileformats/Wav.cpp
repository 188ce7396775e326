/*
 * Reads and writes WAV files through C stdio. WavReader::open walks the RIFF chunks up to "data",
 * noting the format chunk's encoding, channels and rate, and leaves the stream at the first sample
 * so read converts frames on demand; a stored failure stops further reads. WavWriter::open writes
 * a float header with zero sizes, write appends frames, and close seeks back to fill in the three
 * size fields. writeFloatWav and readWav drive each class over a whole file in one call.
 */
#include "fileformats/Wav.h"

#include <algorithm>
#include <cstring>

namespace fileformats {

namespace {

constexpr std::uint16_t wavePcm = 1;
constexpr std::uint16_t waveFloat = 3;
constexpr std::uint16_t waveExtensible = 0xFFFE;
// RIFF header, "fmt " chunk of 18 bytes, "fact" chunk, "data" chunk header.
constexpr long floatHeaderSize = 12 + 8 + 18 + 12 + 8;
// The header is 58 bytes: the RIFF size sits at 4, the fact chunk's frame count at 46 and the data
// size at 54, its last four bytes.
constexpr long riffSizeOffset = 4;
constexpr long factFramesOffset = 12 + 8 + 18 + 8;
constexpr long dataSizeOffset = floatHeaderSize - 4;

// Assembles a little-endian value from four bytes, as every RIFF number is stored.
std::uint32_t read32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

std::uint16_t read16(const unsigned char* bytes) {
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

void put32(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void put16(unsigned char* bytes, std::uint16_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

} // namespace

const char* wavErrorText(WavError error) {
    switch (error) {
    case WavError::none:
        return "No error.";
    case WavError::unrecognisedFormat:
        return "Not a WAV file.";
    case WavError::system:
        return "System error.";
    case WavError::malformedFile:
        return "Malformed WAV file.";
    case WavError::unsupportedEncoding:
        return "Only 32-bit float and 16-bit integer WAV files are supported.";
    }
    // Reached only for a value outside the enumerators, which the switch does not cover.
    return "Unknown error.";
}

WavReader::~WavReader() {
    if (stream != nullptr) {
        std::fclose(stream);
    }
}

WavError WavReader::open(const std::string& path) {
    if (stream != nullptr) {
        std::fclose(stream);
    }
    // Reopening resets every field first, so a failed open leaves no counts from a former file.
    channelCount = 0;
    rate = 0;
    frameCount = 0;
    framesLeft = 0;
    failure = WavError::none;
    // Each failure closes the stream and records the error, so read afterwards returns 0.
    auto fail = [&](WavError error) {
        if (stream != nullptr) {
            std::fclose(stream);
            stream = nullptr;
        }
        failure = error;
        return error;
    };
    stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return fail(WavError::system);
    }
    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, stream) != sizeof riff ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return fail(WavError::unrecognisedFormat);
    }
    bool haveFormat = false;
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, sizeof chunk, stream) != sizeof chunk) {
            return fail(WavError::malformedFile);
        }
        const std::uint32_t size = read32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char format[40] = {};
            // The format chunk must hold at least the 16 bytes of the basic fields and fit the
            // 40-byte buffer, which takes the extensible form; the zeroed buffer keeps bytes
            // beyond a short chunk at 0.
            if (size < 16 || size > sizeof format || std::fread(format, 1, size, stream) != size) {
                return fail(WavError::malformedFile);
            }
            tag = read16(format);
            channels = read16(format + 2);
            sampleRate = read32(format + 4);
            bits = read16(format + 14);
            // For the extensible tag the real tag is taken from the sub-format 24 bytes in, when
            // the chunk reaches that far.
            if (tag == waveExtensible && size >= 26) {
                tag = read16(format + 24); // the sub-format GUID starts with the tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk before any format chunk, or a format with no channels, cannot be read.
            if (!haveFormat || channels == 0) {
                return fail(WavError::malformedFile);
            }
            if (tag == waveFloat && bits == 32) {
                sampleEncoding = WavEncoding::float32;
            } else if (tag == wavePcm && bits == 16) {
                sampleEncoding = WavEncoding::pcm16;
            } else {
                return fail(WavError::unsupportedEncoding);
            }
            const int bytesPerFrame = channels * (bits / 8);
            channelCount = channels;
            rate = static_cast<int>(sampleRate);
            // The frame count comes from the chunk's claimed size: 1000 bytes of stereo 16-bit
            // audio, 4 bytes per frame, are 250 frames; a trailing partial frame is ignored.
            frameCount = size / static_cast<std::uint32_t>(bytesPerFrame);
            framesLeft = frameCount;
            return WavError::none;
        } else if (std::fseek(stream, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
            return fail(WavError::malformedFile);
        }
    }
}

std::int64_t WavReader::read(float* frames, std::int64_t count) {
    if (stream == nullptr || count <= 0 || failure != WavError::none) {
        return 0;
    }
    // Never asks for more than the data chunk has left, so bytes after it are not read as samples.
    const std::int64_t wanted = std::min(count, framesLeft);
    const std::size_t samples = static_cast<std::size_t>(wanted) * std::size_t(channelCount);
    const std::size_t sampleBytes = sampleEncoding == WavEncoding::float32 ? 4 : 2;
    scratch.resize(samples * sampleBytes);
    const std::size_t got = std::fread(scratch.data(), sampleBytes, samples, stream);
    // Only whole frames are converted and counted; samples of a partial last frame are dropped.
    const std::size_t whole = got / std::size_t(channelCount);
    for (std::size_t i = 0; i < whole * std::size_t(channelCount); ++i) {
        const unsigned char* bytes = scratch.data() + i * sampleBytes;
        if (sampleEncoding == WavEncoding::float32) {
            const std::uint32_t bits = read32(bytes);
            std::memcpy(&frames[i], &bits, 4);
        } else {
            // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
            frames[i] = static_cast<float>(static_cast<std::int16_t>(read16(bytes))) / 32768.0f;
        }
    }
    if (got < samples) {
        failure = WavError::malformedFile; // the data chunk is shorter than it claims
    }
    framesLeft -= static_cast<std::int64_t>(whole);
    return static_cast<std::int64_t>(whole);
}

WavWriter::~WavWriter() {
    if (stream != nullptr) {
        close();
    }
}

WavError WavWriter::open(const std::string& path, int channels, int sampleRate) {
    if (stream != nullptr) {
        close();
    }
    framesWritten = 0;
    failure = WavError::none;
    // Checked before anything is created, so bad arguments leave no file.
    if (channels < 1 || sampleRate < 1) {
        return failure = WavError::unsupportedEncoding;
    }
    stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
        return failure = WavError::system;
    }
    channelCount = channels;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto count = static_cast<std::uint16_t>(channels);
    // Zeroed header: the three size fields and the format chunk's extra size of 0 stay zero until
    // close fills them.
    unsigned char header[floatHeaderSize] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    put32(header + 16, 18);
    put16(header + 20, waveFloat);
    put16(header + 22, count);
    put32(header + 24, rate);
    // Bytes per second and per frame for 32-bit samples: 2 channels at 44100 give 352800 and 8.
    put32(header + 28, rate * count * 4u);
    put16(header + 32, static_cast<std::uint16_t>(count * 4u));
    put16(header + 34, 32);
    put16(header + 36, 0);
    std::memcpy(header + 38, "fact", 4);
    put32(header + 42, 4);
    std::memcpy(header + 50, "data", 4);
    if (std::fwrite(header, 1, sizeof header, stream) != sizeof header) {
        failure = WavError::system;
    }
    return failure;
}

std::int64_t WavWriter::write(const float* frames, std::int64_t count) {
    if (stream == nullptr || count <= 0 || failure != WavError::none) {
        return 0;
    }
    const std::size_t samples = static_cast<std::size_t>(count) * std::size_t(channelCount);
    scratch.resize(samples * 4);
    // Each float is stored by its bits in little-endian order, whatever the host's byte order.
    for (std::size_t i = 0; i < samples; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &frames[i], 4);
        put32(scratch.data() + i * 4, bits);
    }
    // A short write records system and reports 0 frames; every later write then returns 0 at once.
    if (std::fwrite(scratch.data(), 4, samples, stream) != samples) {
        failure = WavError::system;
        return 0;
    }
    framesWritten += count;
    return count;
}

WavError WavWriter::close() {
    if (stream == nullptr) {
        // Closing twice, or closing what never opened, reports system unless an earlier error is
        // kept.
        return failure == WavError::none ? WavError::system : failure;
    }
    // Sizes are patched only when every write succeeded; after an error the headers keep their
    // zeros.
    if (failure == WavError::none) {
        const auto dataBytes = static_cast<std::uint32_t>(framesWritten * channelCount * 4);
        unsigned char value[4];
        const auto patch = [&](long offset, std::uint32_t number) {
            put32(value, number);
            return std::fseek(stream, offset, SEEK_SET) == 0 &&
                   std::fwrite(value, 1, 4, stream) == 4;
        };
        // With 100 stereo frames the data is 800 bytes and the RIFF size is 58 - 8 + 800 = 850.
        if (!patch(riffSizeOffset, static_cast<std::uint32_t>(floatHeaderSize - 8) + dataBytes) ||
            !patch(factFramesOffset, static_cast<std::uint32_t>(framesWritten)) ||
            !patch(dataSizeOffset, dataBytes)) {
            failure = WavError::system;
        }
    }
    if (std::fclose(stream) != 0 && failure == WavError::none) {
        failure = WavError::system;
    }
    stream = nullptr;
    return failure;
}

bool writeFloatWav(const std::string& path, const std::vector<float>& interleaved, int channels,
                   int sampleRate) {
    WavWriter writer;
    writer.open(path, channels, sampleRate);
    // open can fail with the file already created, when its header write fails; that case goes on
    // to the close and removal below.
    if (!writer.isOpen()) {
        return false; // nothing was created
    }
    // Samples past the last whole frame are left out.
    const auto frames = static_cast<std::int64_t>(interleaved.size() / std::size_t(channels));
    // A write of 0 frames would return 0, so an empty input skips it and still counts as written.
    bool good = writer.error() == WavError::none &&
                (frames == 0 || writer.write(interleaved.data(), frames) == frames);
    good = writer.close() == WavError::none && good;
    if (!good) {
        std::remove(path.c_str());
    }
    return good;
}

bool readWav(const std::string& path, WavAudio& audio) {
    WavReader reader;
    if (reader.open(path) != WavError::none) {
        return false;
    }
    audio.sampleRate = reader.sampleRate();
    audio.channels = reader.channels();
    // Sizes the buffer for every frame the data chunk claims and reads them in one call; any
    // shortfall fails the whole read.
    audio.samples.assign(static_cast<std::size_t>(reader.frames()) * std::size_t(audio.channels),
                         0.0f);
    const std::int64_t got = reader.read(audio.samples.data(), reader.frames());
    return got == reader.frames() && reader.error() == WavError::none;
}

} // namespace fileformats
