/*
 * Parses and checks the command-line words of the plughost subcommands and formats values for
 * output. scanArguments is the core walker: it splits words into positional ones and options and
 * hands each option to a handler the command supplies, and parsePluginAndJson and
 * parseInfoArguments build on it, while the read and add helpers check one option's value and
 * print their own one-line error through reportError. pluginArgument works apart from all this,
 * skipping option values through a fixed table of every valued option. The number writers produce
 * the shortest text that reads back to the same value.
 */
#include "host/plughost/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace plughost {

void reportError(const std::string& message) {
    std::cerr << "plughost: error: " << message << '\n';
}

// from_chars takes an optional leading minus but no plus sign or blanks, and the whole text must
// be consumed: "-5" gives -5, while "+5", "12x" and values outside int64 fail.
bool parseInteger(const std::string& text, std::int64_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [stop, failure] = std::from_chars(begin, end, value);
    return failure == std::errc() && stop == end && !text.empty();
}

bool parseFloat(const std::string& text, float& value) {
    if (text.empty()) {
        return false;
    }
    // strtof accepts "inf" and "nan", which a test of a plug-in may well want to send.
    char* stop = nullptr;
    // strtof skips leading blanks, so " 0.5" is accepted, while trailing text fails the end check
    // below; an out-of-range text such as "1e50" reads as infinity, since errno is not looked at.
    const float parsed = std::strtof(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseSetting(const std::string& text, ParameterSetting& setting) {
    // The split is at the first '=': "3=0.25" gives index 3 and value 0.25, "=1" fails on the
    // empty index, and "3=a=b" fails because "a=b" is not a float.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    std::int64_t index = 0;
    if (!parseInteger(text.substr(0, equals), index) || index < INT32_MIN || index > INT32_MAX) {
        return false;
    }
    float value = 0.0f;
    if (!parseFloat(text.substr(equals + 1), value)) {
        return false;
    }
    setting.index = static_cast<std::int32_t>(index);
    setting.value = value;
    return true;
}

// Options may come anywhere among the positionals, which keep their order; a word starting with a
// single dash such as "-1" is positional, and a valued option's value is taken whatever it looks
// like, so "--set --x" hands "--x" to apply.
bool scanArguments(const std::vector<std::string>& arguments,
                   std::initializer_list<std::string_view> flags,
                   std::initializer_list<std::string_view> valued,
                   std::vector<std::string>& positional, const OptionHandler& apply) {
    auto named = [](std::initializer_list<std::string_view> names, const std::string& option) {
        for (const std::string_view name : names) {
            if (option == name) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with("--")) {
            positional.push_back(argument);
        } else if (named(flags, argument)) {
            if (!apply(argument, std::string())) {
                return false;
            }
        } else if (!named(valued, argument)) {
            reportError("unknown option " + argument);
            return false;
        } else if (i + 1 >= arguments.size()) {
            reportError(argument + " needs a value");
            return false;
        } else if (!apply(argument, arguments[++i])) {
            return false;
        }
    }
    return true;
}

bool parsePluginAndJson(const std::vector<std::string>& arguments, const std::string& command,
                        std::string& path, bool& json) {
    std::vector<std::string> positional;
    // --json is the only option scanArguments can pass here, so the option name is not looked at.
    auto apply = [&json](const std::string&, const std::string&) {
        json = true;
        return true;
    };
    if (!scanArguments(arguments, {"--json"}, {}, positional, apply)) {
        return false;
    }
    // A second plug-in is reported before a missing one, with its own message instead of the usage
    // line.
    if (positional.size() > 1) {
        reportError(command + " takes one plug-in, got a second: " + positional[1]);
        return false;
    }
    if (positional.empty()) {
        reportError("usage: plughost " + command + " PLUGIN [--json]");
        return false;
    }
    path = positional[0];
    return true;
}

bool parseInfoArguments(const std::vector<std::string>& arguments, const char* usage,
                        std::string& path, std::string& pluginId, bool& json) {
    std::vector<std::string> positional;
    // Only --json and --id reach this handler; a repeated --id keeps the last value.
    auto apply = [&](const std::string& option, const std::string& value) {
        if (option == "--json") {
            json = true;
        } else {
            pluginId = value;
        }
        return true;
    };
    if (!scanArguments(arguments, {"--json"}, {"--id"}, positional, apply)) {
        return false;
    }
    if (positional.size() != 1) {
        reportError(usage);
        return false;
    }
    path = positional[0];
    return true;
}

bool takeRenderFiles(const std::vector<std::string>& positional, const char* usage,
                     std::string& plugin, std::string& input, std::string& output) {
    if (positional.size() != 3) {
        reportError(usage);
        return false;
    }
    plugin = positional[0];
    input = positional[1];
    output = positional[2];
    return true;
}

bool addSettingOption(const std::string& value, std::vector<ParameterSetting>& settings) {
    ParameterSetting setting;
    if (!parseSetting(value, setting)) {
        reportError("--set wants INDEX=VALUE, got " + value);
        return false;
    }
    settings.push_back(setting);
    return true;
}

bool readProgramOption(const std::string& value, std::optional<std::int64_t>& program) {
    std::int64_t number = 0;
    // Any int64 is taken, negatives included; the range is left to the caller.
    if (!parseInteger(value, number)) {
        reportError("--program wants a program number, got " + value);
        return false;
    }
    program = number;
    return true;
}

bool readIntegerOption(const std::string& option, const std::string& value, const std::string& what,
                       std::int64_t low, std::int64_t high, std::int64_t& result) {
    std::int64_t number = 0;
    // Both bounds are inclusive: with low 0 and high 600000, "0" and "600000" pass, "-1" fails.
    if (!parseInteger(value, number) || number < low || number > high) {
        reportError(option + " wants " + what + " from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", got " + value);
        return false;
    }
    result = number;
    return true;
}

bool readRateOption(const std::string& value, float& rate) {
    float parsed = 0.0f;
    // The negated comparison also rejects NaN, which parseFloat lets through, and isfinite rejects
    // infinity.
    if (!parseFloat(value, parsed) || !(parsed > 0.0f) || !std::isfinite(parsed)) {
        reportError("--rate wants a sample rate above 0, got " + value);
        return false;
    }
    rate = parsed;
    return true;
}

bool splitTimedOption(const std::string& value, std::int64_t& frame, std::string& rest) {
    const std::size_t colon = value.find(':');
    // The split is at the first colon, so "480:3=0.5" gives frame 480 and rest "3=0.5"; rest may
    // be empty or hold more colons. Nothing is reported here; the caller writes the error.
    if (colon == std::string::npos || !parseInteger(value.substr(0, colon), frame) || frame < 0) {
        return false;
    }
    rest = value.substr(colon + 1);
    return true;
}

bool readSecondsOption(const std::string& value, float& seconds) {
    constexpr float longestRun = 3600.0f;
    // NaN fails the negated comparison and infinity fails the upper bound, which is itself
    // allowed: "3600" passes.
    if (!parseFloat(value, seconds) || !(seconds > 0.0f) || seconds > longestRun) {
        reportError("--seconds wants a duration above 0 and at most " + floatText(longestRun) +
                    ", got " + value);
        return false;
    }
    return true;
}

std::vector<float> benchSignal(bool noise, std::size_t frames) {
    std::vector<float> samples(frames, 0.0f);
    if (!noise) {
        samples[0] = 1.0f;
        return samples;
    }
    // A fixed seed, so each call with the same length returns the same samples.
    std::uint32_t state = 0x9E3779B9u;
    for (float& sample : samples) {
        // The 13, 17, 5 shift triple is the standard 32-bit xorshift step.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits are below 2^24 = 16777216, so the quotient lies in [0, 1) and is exact
        // in a float, and subtracting 0.5 gives samples in [-0.5, 0.5).
        sample = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f);
    }
    return samples;
}

bool readScaleOption(const std::string& option, const std::string& value,
                     std::optional<double>& result) {
    double number = 0.0;
    const char* begin = value.data();
    const char* end = begin + value.size();
    // from_chars takes "nan" and "inf" text; NaN then fails both negated comparisons and infinity
    // fails the upper bound, so only 0.5 through 4 inclusive pass.
    const auto [stop, failure] = std::from_chars(begin, end, number);
    if (failure != std::errc() || stop != end || value.empty() || !(number >= 0.5) ||
        !(number <= 4.0)) {
        reportError(option + " wants a factor from 0.5 to 4, got " + value);
        return false;
    }
    result = number;
    return true;
}

namespace {

// Every option of every command that takes a value, so that the plug-in, the first word
// that is neither an option nor an option's value, is found whatever the command.
bool takesValue(const std::string& option) {
    // This table must name every valued option of every command; an option missing from it would
    // have its value taken for the plug-in, while flags such as --json are left out so the word
    // after them is examined.
    static const char* const valued[] = {"--set",        "--program",    "--at",      "--block",
                                         "--mode",       "--rate",       "--seconds", "--level",
                                         "--ceiling",    "--wait",       "--until",   "--id",
                                         "--load-state", "--save-state", "--preset",  "--scale"};
    return std::any_of(std::begin(valued), std::end(valued),
                       [&option](const char* name) { return option == name; });
}

} // namespace

// For "--set 1=0.5 --json a.clap" this returns "a.clap"; an option not in the table is passed over
// alone, and nullopt comes back when every word is an option or an option's value.
std::optional<std::string> pluginArgument(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].starts_with("--")) {
            return arguments[i];
        }
        if (takesValue(arguments[i])) {
            ++i;
        }
    }
    return std::nullopt;
}

std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            // "\xHH" and its terminator take five of the eight bytes.
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            result += escape;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

std::string floatText(float value) {
    char text[32];
    // to_chars with no format gives the shortest text that reads back to the same float; "?" is
    // returned only if the buffer were too small.
    const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    return failure == std::errc() ? std::string(text, end) : std::string("?");
}

std::string doubleText(double value) {
    char text[40];
    const auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    return failure == std::errc() ? std::string(text, end) : std::string("?");
}

double floatAsDecimal(float value) {
    // Infinities and NaN are returned unchanged rather than going through text.
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    // Reading back the shortest text gives the double nearest the decimal: 0.8f, about
    // 0.800000011920929 as a double, becomes the double nearest 0.8.
    return std::strtod(floatText(value).c_str(), nullptr);
}

} // namespace plughost
