// The settings an effect is benchmarked at, from its folder's bench.txt: one a line, a name,
// the budgets in ns per sample for processReplacing and for process, and the parameters set on
// top of program 0 ("both-away 35 35 --set 0=1 --set 4=0.3"); # starts a comment. An effect
// without the file is benchmarked at program 0 alone, with no budget.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/effect/editors/EffectList.h"

namespace bench {

struct BenchSetting {
    std::string name;
    std::optional<double> replacingBudget;
    std::optional<double> addingBudget;
    std::vector<std::pair<std::int32_t, float>> values;
};

// The settings of one listed effect; `root` is the source tree's root. Throws
// std::runtime_error naming the file and line of what it cannot read.
inline std::vector<BenchSetting> benchSettings(const effect::ListedEffect& listed,
                                               const std::string& root) {
    const std::string path = root + "/" + listed.folder + "/bench.txt";
    std::ifstream file(path);
    if (!file) {
        return {BenchSetting{"program0", std::nullopt, std::nullopt, {}}};
    }
    std::vector<BenchSetting> settings;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        BenchSetting setting;
        double replacing = 0.0;
        double adding = 0.0;
        if (!(words >> setting.name) || setting.name.front() == '#') {
            continue;
        }
        const auto fail = [&](const std::string& what) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + what);
        };
        if (!(words >> replacing >> adding)) {
            fail("a setting is 'name replacing-budget adding-budget [--set I=V ...]'");
        }
        setting.replacingBudget = replacing;
        setting.addingBudget = adding;
        std::string option;
        while (words >> option) {
            std::string assignment;
            const auto equals = (words >> assignment) ? assignment.find('=') : std::string::npos;
            if (option != "--set" || equals == std::string::npos) {
                fail("parameters are '--set INDEX=VALUE'");
            }
            char* end = nullptr;
            const long index = std::strtol(assignment.c_str(), &end, 10);
            if (end != assignment.c_str() + equals || index < 0 ||
                index >= listed.parts.info.parameterCount()) {
                fail("no parameter " + assignment.substr(0, equals) + " in " + listed.name);
            }
            const char* value = assignment.c_str() + equals + 1;
            const float v = std::strtof(value, &end);
            if (end == value || *end != '\0') {
                fail("the value of '" + assignment + "' is not a number");
            }
            setting.values.emplace_back(static_cast<std::int32_t>(index), v);
        }
        settings.push_back(std::move(setting));
    }
    if (settings.empty()) {
        throw std::runtime_error(path + ": no setting");
    }
    return settings;
}

} // namespace bench
