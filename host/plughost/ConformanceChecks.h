// The checks of plughost check: each drives fresh instances of a plug-in the way some real
// host does, hostile but legal, and says whether the plug-in coped.
#pragma once

#include "host/PluginLibrary.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plughost {

struct CheckOutcome {
    bool passed = true;
    std::string detail; // why it failed, or what was covered
};

struct ConformanceCheck {
    std::string name;
    std::function<CheckOutcome()> run;
};

// How far the sweeping checks go, and what they accept.
struct CheckOptions {
    static constexpr int lowestLevel = 1;
    static constexpr int defaultLevel = 5;
    static constexpr int highestLevel = 10;
    // The largest output magnitude a plug-in may give from inputs within full scale at any
    // legal setting: 60 dB above full scale unless the plug-in's maker states another.
    static constexpr float defaultCeiling = 1000.0f;

    int level = defaultLevel;
    float ceiling = defaultCeiling;
};

// The arguments of plughost check; --id (a CLAP file's plug-in) only where pluginId is given.
// Reports what is wrong and returns false.
bool parseCheckArguments(const std::vector<std::string>& arguments, std::string& path, bool& json,
                         CheckOptions& options, std::string* pluginId);

// Runs the checks in turn, each in a process of its own where the platform has them (a
// check that crashes or hangs fails alone), prints one line per check and the counts, or
// the JSON report; returns the exit status.
int runChecks(const std::string& path, const std::vector<ConformanceCheck>& checks,
              const CheckOptions& options, bool json);

// The checks for one library, in the order they run.
std::vector<ConformanceCheck> conformanceChecks(std::shared_ptr<vsthost::PluginLibrary> library,
                                                const CheckOptions& options);

// The checks that sweep rates, block sizes, inputs, programs and parameter sets, and the
// editor under load (SweepChecks.cpp).
void addSweepChecks(std::vector<ConformanceCheck>& checks,
                    const std::shared_ptr<vsthost::PluginLibrary>& library,
                    const CheckOptions& options);

} // namespace plughost
