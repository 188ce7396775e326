/*
 * Helpers for the LV2 tests that share no state. runTool builds a shell command with LV2_PATH set
 * to the build's bundles and each argument single-quoted, runs it through popen, and gathers its
 * combined output and exit status. writeMonoWav and readFloatWav write and read little-endian RIFF
 * files of 32-bit float samples, using the byte helpers in the anonymous namespace. floatText
 * prints a float for passing on a command line.
 */
#include "tests/lv2/Tools.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

// Wraps the text in single quotes so the shell expands nothing inside. Each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's gives 'it'\''s'. Empty text gives '' and still
// stays one argument.
std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}

// Lowest byte first, as RIFF needs: 0x11223344 goes out as 44 33 22 11.
void put32(std::ofstream& out, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

void put16(std::ofstream& out, std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    out.write(reinterpret_cast<const char*>(bytes), 2);
}

// Reads the four bytes at `at` as a little-endian number, starting at the highest byte (at + 3)
// and shifting each lower one in. The caller must leave four bytes from `at`.
std::uint32_t get32(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

} // namespace

ToolRun runTool(const std::vector<std::string>& arguments) {
    std::string command = "LV2_PATH=" + shellQuoted(QMT_LV2_PATH);
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    // Standard error goes into the same pipe, so the output holds the tool's messages too.
    command += " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // A failed popen leaves status -1 and output empty.
        return run;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    // A tool stopped by a signal is reported as -1 rather than as an exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool writeMonoWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: the WAVE tag (4), the fmt header and body
    // (8 + 16), the data header (8) and the samples. For 100 samples (400 bytes) it is 436.
    put32(out, 4 + 8 + 16 + 8 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 3); // IEEE float
    put16(out, 1);
    put32(out, static_cast<std::uint32_t>(rate));
    // Byte rate and block align are for one channel of four-byte samples: at 48000 Hz that is
    // 192000 bytes a second.
    put32(out, static_cast<std::uint32_t>(rate) * 4);
    put16(out, 4);
    put16(out, 32);
    out.write("data", 4);
    put32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    // False if opening the file or any write failed.
    return static_cast<bool>(out);
}

std::vector<float> readFloatWav(const std::string& path, int& channels) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    channels = 0;
    // Anything shorter than the 12-byte RIFF header, or without its RIFF and WAVE tags, reads as
    // nothing.
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
        return {};
    }
    bool isFloat = false;
    // Walks the chunks after the header, each an id and a size, until no full eight-byte chunk
    // header is left.
    for (std::size_t at = 12; at + 8 <= data.size();) {
        const std::string id = data.substr(at, 4);
        const std::uint32_t size = get32(data, at + 4);
        const std::size_t body = at + 8;
        // A chunk claiming more bytes than the file holds ends the read with nothing.
        if (body + size > data.size()) {
            return {};
        }
        if (id == "fmt " && size >= 16) {
            const unsigned format = static_cast<unsigned char>(data[body]) |
                                    (static_cast<unsigned char>(data[body + 1]) << 8);
            // Only the low byte of the channel count is read.
            channels = static_cast<unsigned char>(data[body + 2]);
            const unsigned bits = static_cast<unsigned char>(data[body + 14]);
            // 3: IEEE float; 0xFFFE: the extensible form, whose subformat is float for 32 bits
            // from these tools.
            isFloat = (format == 3 || format == 0xFFFE) && bits == 32;
        } else if (id == "data" && isFloat && channels > 0) {
            // A data chunk counts only after a float fmt chunk has been seen. Bytes short of a
            // whole sample are dropped, so a 10-byte chunk gives two samples.
            std::vector<float> samples(size / sizeof(float));
            std::memcpy(samples.data(), data.data() + body, samples.size() * sizeof(float));
            return samples;
        }
        // Chunk bodies are padded to an even length, so a chunk of size 7 is followed by a pad
        // byte and the next chunk starts 8 bytes after the body.
        at = body + size + (size & 1);
    }
    // Reached when no float data chunk was found. In that case channels keeps whatever a fmt chunk
    // set.
    return {};
}

std::string floatText(float value) {
    char text[32];
    // Nine significant digits are enough for any float to parse back to the same value.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}
