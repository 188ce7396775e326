/*
 * Keeps an EffectCore's program and parameter values in a text file between runs. settingsPath
 * picks the file from the environment, settingsWritable makes its folder and checks that it can be
 * written, saveSettings formats everything in memory, writes it beside the target and renames it
 * over, and loadSettings reads it back in two passes, the program line first and the symbol lines
 * after it.
 */
#include "framework/effect/standalone/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace effect {

namespace standalone {
namespace {

// Makes every missing folder of the path's parent.
bool makeParents(const std::string& path, std::string& error) {
    // The search starts at 1 so the leading '/' gives no empty folder, and the part after the last
    // '/' is the file: for /h/.config/qmt-effects/x.conf it makes /h, /h/.config and
    // /h/.config/qmt-effects, taking EEXIST as already made.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            error = folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// A number written by saveSettings, or false.
bool parseValue(const std::string& text, float& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof only sets errno on failure, so it is cleared first; the checks below reject text with
    // no number ("abc"), trailing characters ("0.5x") and a value beyond float's range.
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    if (end == begin || *end != 0 || errno == ERANGE) {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

std::string settingsPath(const EffectInfo& info) {
    std::string folder;
    // Only an absolute value counts: a relative XDG_CONFIG_HOME falls back to HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    // With XDG_CONFIG_HOME=/cfg and an effect named Delay this gives /cfg/qmt-effects/Delay.conf.
    return folder + "/qmt-effects/" + info.name + ".conf";
}

bool loadSettings(EffectCore& core, const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    const EffectInfo& info = core.info();
    std::string line;
    bool programRead = false;
    // The program comes first wherever the file has it: it sets every value.
    std::string pending;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        std::string text;
        // A line needs two words, so key is never empty when key[0] is read; words after the
        // second are ignored.
        if (!(words >> key >> text) || key[0] == '#') {
            continue;
        }
        float value = 0.0f;
        if (key == "program") {
            // Only a whole number below the program count is applied: "3" is taken, while "3.5"
            // and "-1" are skipped and leave a later program line still able to count.
            if (!programRead && parseValue(text, value) && value >= 0.0f &&
                value < static_cast<float>(EffectCore::kProgramCount) &&
                value == static_cast<float>(static_cast<int>(value))) {
                core.setProgram(static_cast<std::int32_t>(value));
                programRead = true;
            }
            continue;
        }
        pending += key + " " + text + "\n";
    }
    std::istringstream lines(pending);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string symbol;
        std::string text;
        words >> symbol >> text;
        float value = 0.0f;
        // "nan" and "inf" read as numbers: not a number is ignored, and a value beyond the
        // parameters' range is taken at its end, as the file's writer never puts one there.
        if (!parseValue(text, value) || std::isnan(value)) {
            continue;
        }
        // For example 1.7 becomes 1, -0.2 becomes 0 and "inf" becomes 1.
        value = std::clamp(value, 0.0f, 1.0f);
        // Lines apply in file order, so a symbol given twice ends with its later value; a symbol
        // no parameter has sets nothing.
        for (std::size_t i = 0; i < info.parameters.size(); ++i) {
            if (symbol == info.parameters[i].symbol) {
                core.setParameter(static_cast<std::int32_t>(i), value);
            }
        }
    }
    return true;
}

bool settingsWritable(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no settings folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    if (!makeParents(path, error)) {
        return false;
    }
    // After makeParents the folder exists; access checks that this process may write into it.
    const std::string folder = path.substr(0, path.rfind('/'));
    if (access(folder.c_str(), W_OK) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool saveSettings(const EffectCore& core, const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no settings folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    if (!makeParents(path, error)) {
        return false;
    }
    std::ostringstream text;
    text << "# qmt-play: " << core.info().name << "\n";
    text << "program " << core.getProgram() << "\n";
    for (std::size_t i = 0; i < core.info().parameters.size(); ++i) {
        char number[32];
        // Nine significant digits give back the same float when strtof reads them, so a save
        // followed by a load changes no value.
        std::snprintf(number, sizeof number, "%.9g",
                      static_cast<double>(core.getParameter(static_cast<std::int32_t>(i))));
        text << core.info().parameters[i].symbol << " " << number << "\n";
    }
    // Written beside and moved over, so that a crash half-way never leaves half a file.
    const std::string temporary = path + ".new";
    std::ofstream file(temporary, std::ios::trunc);
    file << text.str();
    file.close();
    // close flushes the stream, so checking after it also catches a failed final write.
    if (!file) {
        error = temporary + ": cannot write";
        std::remove(temporary.c_str());
        return false;
    }
    // The temporary file sits in the same folder, so rename replaces the old file in one step
    // without crossing file systems.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace standalone

} // namespace effect
