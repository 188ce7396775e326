/*
 * Wraps conformance checks so each starts from a fresh plug-in instance created from the library,
 * failing with the creation error when none can be made. Editor checks also skip plug-ins whose
 * record lacks the editor flag. Sweeps receive a copy of the record, read from a probing instance
 * that is destroyed before the sweep runs.
 */
#include "host/plughost/CheckFixture.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace plughost {

namespace {

using vsthost::PluginInstance;

bool hasEditor(const AEffect& record) {
    return (record.flags & effFlagsHasEditor) != 0;
}

} // namespace

LibraryCheck onFreshInstance(InstanceCheck check) {
    return [check = std::move(check)](const Library& library) {
        std::string error;
        auto plugin = PluginInstance::create(library, error);
        if (!plugin) {
            return CheckOutcome{false, error};
        }
        return check(library, *plugin);
    };
}

LibraryCheck onFreshEditor(InstanceCheck check) {
    return onFreshInstance(
        [check = std::move(check)](const Library& library, PluginInstance& plugin) {
            if (!hasEditor(*plugin.record())) {
                return skippedBecause("the plug-in has no editor");
            }
            return check(library, plugin);
        });
}

LibrarySweep onRecord(RecordSweep sweep) {
    return [sweep = std::move(sweep)](const Library& library, const CheckOptions& options) {
        std::string error;
        auto probe = PluginInstance::create(library, error);
        if (!probe) {
            return CheckOutcome{false, error};
        }
        // The record is copied by value, so the sweep still has it after probe.reset() has
        // destroyed the instance.
        const AEffect record = *probe->record();
        probe.reset();
        return sweep(library, options, record);
    };
}

std::string valueText(float value) {
    // NaN and infinities get fixed texts; every other value uses %g, so 0.5 prints as "0.5" and
    // 1e-07 as "1e-07".
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+inf" : "-inf";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace plughost
