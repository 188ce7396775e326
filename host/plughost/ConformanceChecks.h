// The checks of plughost check: each drives fresh instances of a plug-in the way some real
// host does, hostile but legal, and says whether the plug-in coped.
#pragma once

#include "host/vst2/PluginLibrary.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace plughost {

struct CheckOutcome {
    bool passed = true;
    std::string detail; // why it failed or was skipped, or what was covered
    // The check could not run (no display, an extension the plug-in lacks); passed is true.
    bool skipped = false;
};

// A check that cannot run, and why.
CheckOutcome skippedBecause(std::string reason);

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
    // legal setting. By default there is none: the output must only be finite, and the check
    // reports the largest magnitude it saw; --ceiling sets one.
    static constexpr float noCeiling = std::numeric_limits<float>::infinity();

    int level = defaultLevel;
    float ceiling = noCeiling;
    // --strict: a check that cannot run fails.
    bool strict = false;

    bool hasCeiling() const { return ceiling != noCeiling; }
    // "finite output" or "finite output within C", for the name of the check.
    std::string finiteOutputName() const;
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
