// The runner of plughost check: its options, and the checks it runs each in a process of its
// own, one line (or JSON entry) each.
#pragma once

#include "host/CheckSupport.h"

#include <functional>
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
    static constexpr float noCeiling = pluginhost::checks::noCeiling;

    int level = defaultLevel;
    float ceiling = noCeiling;
    // --strict: a check that cannot run fails.
    bool strict = false;

    bool hasCeiling() const { return ceiling != noCeiling; }
    // "finite output" or "finite output within C", for the name of the check.
    std::string finiteOutputName() const { return pluginhost::checks::finiteOutputName(ceiling); }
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

} // namespace plughost
