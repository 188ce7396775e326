// Helpers the subcommands share: argument parsing, loading a plug-in with a one-line
// error, and writing values the way plughost shows them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plughost {

// One line on stderr: "plughost: error: " and the message.
void reportError(const std::string& message);

bool parseInteger(const std::string& text, std::int64_t& value);
bool parseFloat(const std::string& text, float& value);

// "I=V": a parameter index and a value.
struct ParameterSetting {
    std::int32_t index = 0;
    float value = 0.0f;
};
bool parseSetting(const std::string& text, ParameterSetting& setting);

// Walks a command's arguments. A word that does not begin with "--" is positional; an
// option named in `flags` stands alone, one named in `valued` takes the next argument as
// its value. Each option goes to `apply` (a flag with an empty value), which reports a bad
// value itself and returns false. An unknown option or a missing value is reported here.
// Stops at the first error.
using OptionHandler = std::function<bool(const std::string& option, const std::string& value)>;
bool scanArguments(const std::vector<std::string>& arguments,
                   std::initializer_list<std::string_view> flags,
                   std::initializer_list<std::string_view> valued,
                   std::vector<std::string>& positional, const OptionHandler& apply);

// The arguments of a command that takes one plug-in and --json: reports a missing or a
// second plug-in with the command's usage line.
bool parsePluginAndJson(const std::vector<std::string>& arguments, const std::string& command,
                        std::string& path, bool& json);

// The arguments of info: one plug-in, --json and --id; reports anything else with the usage.
bool parseInfoArguments(const std::vector<std::string>& arguments, const char* usage,
                        std::string& path, std::string& pluginId, bool& json);

// render's three positional arguments: the plug-in, the input and the output file; reports
// any other count with the usage.
bool takeRenderFiles(const std::vector<std::string>& positional, const char* usage,
                     std::string& plugin, std::string& input, std::string& output);

// Timed settings in frame order; settings for the same frame keep their command-line order.
template <typename Timed> void sortByFrame(std::vector<Timed>& timed) {
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
}

// The values of the options several commands share; each reports its own one-line error.
// --set INDEX=VALUE, added to the settings in command-line order.
bool addSettingOption(const std::string& value, std::vector<ParameterSetting>& settings);
// --program K.
bool readProgramOption(const std::string& value, std::optional<std::int64_t>& program);
// A whole number from low to high; the error says "OPTION wants WHAT from LOW to HIGH".
bool readIntegerOption(const std::string& option, const std::string& value, const std::string& what,
                       std::int64_t low, std::int64_t high, std::int64_t& result);

// --rate HZ: a sample rate above 0.
bool readRateOption(const std::string& value, float& rate);
// "FRAME:REST" of --at: the frame (0 or more) and what follows the colon.
bool splitTimedOption(const std::string& value, std::int64_t& frame, std::string& rest);
// --seconds S for bench: a duration above 0 and at most an hour.
bool readSecondsOption(const std::string& value, float& seconds);

// What bench measures on, at 44100 Hz: uniform noise at half scale from a fixed seed, so that
// runs compare, or an impulse followed by silence; and the repetitions it takes the median of.
constexpr float benchRate = 44100.0f;
constexpr int benchRepetitions = 7;
std::vector<float> benchSignal(bool noise, std::size_t frames);

// --scale S: an editor's scale factor, a number from 0.5 to 4 (the plug-in takes what it
// supports nearest to it).
bool readScaleOption(const std::string& option, const std::string& value,
                     std::optional<double>& result);

// The plug-in among a command's arguments: the first word that is neither an option nor an
// option's value.
std::optional<std::string> pluginArgument(const std::vector<std::string>& arguments);

// The text between double quotes, with quotes, backslashes and unprintable bytes escaped;
// blanks stay as they are.
std::string quoted(const std::string& text);
// The shortest decimal text that reads back as the same float.
std::string floatText(float value);
// A double as the shortest text that reads back as the same number.
std::string doubleText(double value);
// The same number as a double, for JSON, so that 0.8f prints as 0.8.
double floatAsDecimal(float value);

} // namespace plughost
