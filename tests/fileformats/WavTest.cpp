// The WAV reader and writer: the exact bytes of a written file (plughost's renders on Windows and
// the demo phrase are written this way, and must stay what other programs read), and files of
// the two encodings read back sample for sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fileformats/Wav.h"

namespace {

using fileformats::WavAudio;
using fileformats::WavEncoding;
using fileformats::WavError;
using fileformats::WavReader;
using Bytes = std::vector<unsigned char>;

// The file name carries the run's random seed, so runs with different seeds do not share a file.
std::string temporaryPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("fileformats_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + name))
        .string();
}

// Reads the whole file as raw bytes, with no newline translation; a file that cannot be opened
// gives an empty vector, which then fails the comparison it is used in.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any file already at the path, so each case in a loop starts from its own bytes only.
void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void put(Bytes& bytes, const char* text) {
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// Writes low byte first, as WAV stores every number; 0x0102 becomes 02 01.
void put16(Bytes& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// Writes the low half first, so 48000 (0x0000BB80) becomes 80 BB 00 00.
void put32(Bytes& bytes, std::uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

TEST(Wav, AFloatFileHasTheFormatChunkOf18BytesAndAFactChunk) {
    const std::string path = temporaryPath("header.wav");
    const std::vector<float> samples = {0.5f, -0.25f, 1.0f, 0.0f, -1.0f, 0.125f};
    ASSERT_TRUE(fileformats::writeFloatWav(path, samples, 2, 48000));
    Bytes expected;
    put(expected, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 8 + 18 for the format
    // chunk, 8 + 4 for fact and 8 for the data header make 50, and the 24 data bytes follow.
    put32(expected, 50 + 24);
    put(expected, "WAVEfmt ");
    put32(expected, 18);
    put16(expected, 3); // IEEE float
    put16(expected, 2);
    put32(expected, 48000);
    // Bytes per second is 48000 frames times 2 channels times 4 bytes.
    put32(expected, 48000 * 8);
    put16(expected, 8);
    put16(expected, 32);
    // The extension size of 0 is what makes the format chunk 18 bytes rather than 16.
    put16(expected, 0);
    put(expected, "fact");
    put32(expected, 4);
    // Six samples over two channels make three frames.
    put32(expected, 3); // frames
    put(expected, "data");
    put32(expected, 24);
    for (float sample : samples) {
        std::uint32_t bits = 0;
        // Copies the float's bit pattern so the expected data holds its exact bytes, not a
        // converted value.
        std::memcpy(&bits, &sample, 4);
        put32(expected, bits);
    }
    EXPECT_EQ(readBytes(path), expected);
    std::remove(path.c_str());
}

TEST(Wav, FloatSamplesComeBackBitForBitInBlocks) {
    const std::string path = temporaryPath("float.wav");
    // Negative zero, a subnormal and infinity are chosen because a comparison by value would miss
    // them; the check below compares bits.
    const std::vector<float> samples = {0.0f,
                                        -0.0f,
                                        1e-40f, // subnormal
                                        std::numeric_limits<float>::infinity(),
                                        -3.5f,
                                        0.999999f};
    {
        // The writer lives in its own scope, so it is destroyed before the file is read back.
        fileformats::WavWriter writer;
        ASSERT_EQ(writer.open(path, 1, 44100), WavError::none);
        // In two calls, as plughost writes block by block.
        EXPECT_EQ(writer.write(samples.data(), 4), 4);
        EXPECT_EQ(writer.write(samples.data() + 4, 2), 2);
        EXPECT_EQ(writer.close(), WavError::none);
    }
    WavReader reader;
    ASSERT_EQ(reader.open(path), WavError::none);
    EXPECT_EQ(reader.channels(), 1);
    EXPECT_EQ(reader.sampleRate(), 44100);
    EXPECT_EQ(reader.encoding(), WavEncoding::float32);
    ASSERT_EQ(reader.frames(), 6);
    // Filled with 7.0f so that slots the reader does not fill stay recognisable.
    std::vector<float> back(8, 7.0f);
    EXPECT_EQ(reader.read(back.data(), 5), 5);
    // Three are asked for with one left, so the count tells how much was actually filled.
    EXPECT_EQ(reader.read(back.data() + 5, 3), 1) << "only what the file holds";
    // At the end a read gives 0, and the error check below shows that reaching the end is not an
    // error.
    EXPECT_EQ(reader.read(back.data(), 1), 0);
    EXPECT_EQ(std::memcmp(back.data(), samples.data(), samples.size() * 4), 0);
    EXPECT_EQ(reader.error(), WavError::none);
    std::remove(path.c_str());
}

// 16-bit integer input, as other programs write it: a format chunk of 16 bytes, an odd-sized
// chunk before the data (skipped with its pad byte), and the extensible form of the float tag.
TEST(Wav, SixteenBitAndExtensibleFilesRead) {
    const std::string path = temporaryPath("pcm16.wav");
    Bytes file;
    put(file, "RIFF");
    put32(file, 0); // readers do not rely on it
    put(file, "WAVEfmt ");
    put32(file, 16);
    put16(file, 1);
    put16(file, 2);
    put32(file, 22050);
    put32(file, 22050 * 4);
    put16(file, 4);
    put16(file, 16);
    put(file, "LIST");
    // A chunk of odd size 3 is followed by one pad byte that its size does not count, so the
    // reader must skip 4 bytes to find "data".
    put32(file, 3);
    put(file, "abc");
    file.push_back(0); // pad
    put(file, "data");
    put32(file, 8);
    for (std::int16_t sample :
         {std::int16_t(0), std::int16_t(16384), std::int16_t(-32768), std::int16_t(32767)}) {
        put16(file, static_cast<std::uint16_t>(sample));
    }
    writeBytes(path, file);
    WavAudio audio;
    ASSERT_TRUE(fileformats::readWav(path, audio));
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, 22050);
    // Sixteen-bit samples are divided by 32768: 16384 gives 0.5, -32768 gives -1.0 and 32767 gives
    // just under 1.
    EXPECT_EQ(audio.samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    Bytes extensible;
    put(extensible, "RIFF");
    put32(extensible, 0);
    put(extensible, "WAVEfmt ");
    // Forty bytes are the 16 basic bytes, 2 for the extension size and the 22 of the extension.
    put32(extensible, 40);
    put16(extensible, 0xFFFE);
    put16(extensible, 1);
    put32(extensible, 96000);
    put32(extensible, 96000 * 4);
    put16(extensible, 4);
    put16(extensible, 32);
    put16(extensible, 22);
    put16(extensible, 32);
    put32(extensible, 4);
    put16(extensible, 3); // the sub-format's tag
    // The rest of the 16-byte sub-format is left as zeros, and the file still reads as float.
    extensible.resize(extensible.size() + 14, 0);
    put(extensible, "data");
    put32(extensible, 4);
    put32(extensible, 0x3F800000); // 1.0f
    writeBytes(path, extensible);
    ASSERT_TRUE(fileformats::readWav(path, audio));
    EXPECT_EQ(audio.sampleRate, 96000);
    EXPECT_EQ(audio.samples, std::vector<float>{1.0f});
    std::remove(path.c_str());
}

TEST(Wav, FilesItCannotReadSayWhy) {
    const std::string path = temporaryPath("bad.wav");
    // Builds a mono file whose format chunk has the given tag and bit depth but no data chunk, for
    // the cases to extend.
    auto header = [](std::uint16_t tag, std::uint16_t bits) {
        Bytes file;
        put(file, "RIFF");
        put32(file, 0);
        put(file, "WAVEfmt ");
        put32(file, 16);
        put16(file, tag);
        put16(file, 1);
        put32(file, 44100);
        put32(file, 44100 * bits / 8);
        put16(file, bits / 8);
        put16(file, bits);
        return file;
    };
    Bytes notWave = header(3, 32);
    // Overwrites "WAVE" at offset 8, so only the form type is wrong.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    Bytes noData = header(3, 32);
    Bytes twentyFour = header(1, 24);
    put(twentyFour, "data");
    // Three bytes are one mono 24-bit frame; the header is otherwise valid, so only the encoding
    // is refused.
    put32(twentyFour, 3);
    put(twentyFour, "abc");
    Bytes dataBeforeFormat;
    put(dataBeforeFormat, "RIFF");
    put32(dataBeforeFormat, 0);
    put(dataBeforeFormat, "WAVEdata");
    put32(dataBeforeFormat, 0);
    const struct {
        const char* name;
        Bytes bytes;
        WavError error;
    } cases[] = {
        {"empty", {}, WavError::unrecognisedFormat},
        {"not WAVE", notWave, WavError::unrecognisedFormat},
        {"no data chunk", noData, WavError::malformedFile},
        {"data before the format", dataBeforeFormat, WavError::malformedFile},
        {"24-bit", twentyFour, WavError::unsupportedEncoding},
    };
    // A new reader for each case, so no error carries over from the previous file.
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        WavReader reader;
        EXPECT_EQ(reader.open(path), c.error) << c.name;
    }
    std::remove(path.c_str());
    // The file was just removed, so opening it fails in the system rather than on its contents.
    WavReader missing;
    EXPECT_EQ(missing.open(path), WavError::system);

    // A data chunk that claims more than the file holds: what is there, then an error.
    Bytes truncated = header(3, 32);
    put(truncated, "data");
    // Sixteen bytes claim four samples, but only one follows.
    put32(truncated, 16);
    put32(truncated, 0x3F800000);
    writeBytes(path, truncated);
    WavReader reader;
    ASSERT_EQ(reader.open(path), WavError::none);
    float samples[4] = {};
    EXPECT_EQ(reader.read(samples, 4), 1);
    EXPECT_EQ(samples[0], 1.0f);
    EXPECT_EQ(reader.error(), WavError::malformedFile);
    WavAudio audio;
    // The one-shot reader fails on such a file rather than returning the samples that are there.
    EXPECT_FALSE(fileformats::readWav(path, audio));
    std::remove(path.c_str());
}

TEST(Wav, AFileThatCannotBeCreatedIsReportedAndNothingIsLeft) {
    const std::string folder = temporaryPath("no_such_folder");
    EXPECT_FALSE(fileformats::writeFloatWav(folder + "/out.wav", {0.5f}, 1, 44100));
    // Writing does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
    fileformats::WavWriter writer;
    // Zero channels are refused at open, before any file is created, as the next check shows.
    EXPECT_EQ(writer.open(temporaryPath("never.wav"), 0, 44100), WavError::unsupportedEncoding);
    EXPECT_FALSE(std::filesystem::exists(temporaryPath("never.wav")));
}

} // namespace
