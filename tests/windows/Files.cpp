#include "tests/windows/Files.h"

#include "fileformats/Wav.h"
#include "tests/windows/Processes.h"

namespace windows_tests {

namespace {

std::uint32_t get32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t get16(const std::string& bytes, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) |
                         static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

bool writeFloatWav(const std::string& path, const Audio& audio) {
    return fileformats::writeFloatWav(path, audio.samples, audio.channels, audio.rate);
}

bool readFloatWav(const std::string& path, Audio& audio) {
    fileformats::WavReader reader;
    if (reader.open(path) != fileformats::WavError::none ||
        reader.encoding() != fileformats::WavEncoding::float32) {
        return false;
    }
    audio.rate = reader.sampleRate();
    audio.channels = reader.channels();
    audio.samples.assign(static_cast<std::size_t>(reader.frames()) * std::size_t(audio.channels),
                         0.0f);
    return reader.read(audio.samples.data(), reader.frames()) == reader.frames() &&
           reader.error() == fileformats::WavError::none;
}

bool readBmp(const std::string& path, Picture& picture) {
    const std::string bytes = readFile(path);
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) {
        return false;
    }
    const std::uint32_t offset = get32(bytes, 10);
    const auto width = static_cast<std::int32_t>(get32(bytes, 18));
    const auto height = static_cast<std::int32_t>(get32(bytes, 22));
    const std::uint16_t bits = get16(bytes, 28);
    const std::uint32_t compression = get32(bytes, 30);
    if (width <= 0 || height == 0 || (bits != 24 && bits != 32) ||
        (compression != 0 && compression != 3)) {
        return false;
    }
    const int rows = height < 0 ? -height : height;
    const std::size_t rowBytes = (std::size_t(width) * bits / 8 + 3) & ~std::size_t(3);
    if (offset + rowBytes * std::size_t(rows) > bytes.size()) {
        return false;
    }
    picture.width = width;
    picture.height = rows;
    picture.pixels.assign(std::size_t(width) * std::size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
        const int stored = height < 0 ? y : rows - 1 - y;
        const std::size_t row = offset + std::size_t(stored) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + std::size_t(x) * bits / 8;
            const auto blue = static_cast<unsigned char>(bytes[at]);
            const auto green = static_cast<unsigned char>(bytes[at + 1]);
            const auto red = static_cast<unsigned char>(bytes[at + 2]);
            picture.pixels[std::size_t(y) * width + x] =
                std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
        }
    }
    return true;
}

} // namespace windows_tests
