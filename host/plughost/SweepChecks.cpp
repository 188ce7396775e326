// The checks of plughost check that sweep what a host may vary: sample rates, block sizes,
// inputs, programs and parameter sets, both processing functions, suspend and resume, and an
// editor open while other threads process and automate. How far each sweep goes depends on
// the check level.
#include "host/plughost/ConformanceChecks.h"
#include "host/plughost/Sweeps.h"

#include <cstdio>

namespace plughost {

using namespace sweep;

void addSweepChecks(std::vector<ConformanceCheck>& checks, const Library& library,
                    const CheckOptions& options) {
    auto add = [&](std::string name, LibrarySweep run) {
        checks.push_back(ConformanceCheck{
            std::move(name), [library, options, run] { return run(library, options); }});
    };
    add(options.finiteOutputName() +
            " over rates, block sizes, inputs, programs and parameter sets",
        onRecord(finiteWithinCeiling));
    add("no subnormal numbers in the output after a long silence",
        onRecord(noSubnormalsAfterSilence));
    add("the same output whatever the block size, also beyond the announced 512",
        onRecord(sameWhateverTheBlockSize));
    add("suspend, resume and sample-rate changes between runs", onRecord(suspendResumeAndRates));
    add("state copied by parameters and program names gives the same output",
        stateCopiedIntoFreshInstance);
    add("editor: open while one thread processes and another sets parameters",
        editorWhileProcessingAndAutomating);
}

} // namespace plughost
