// What the checks start from, made the same way in each: a fresh instance of the plug-in, or,
// for the sweeps, its record read from one. A library that cannot make an instance fails the
// check with its reason.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/vst2/PluginInstance.h"
#include "host/plughost/ConformanceChecks.h"

namespace plughost {

using Library = std::shared_ptr<vsthost::PluginLibrary>;
using LibraryCheck = std::function<CheckOutcome(const Library&)>;
using LibrarySweep = std::function<CheckOutcome(const Library&, const CheckOptions&)>;

// A check of one fresh instance (not yet opened); the library is there for checks that make
// more instances.
using InstanceCheck = std::function<CheckOutcome(const Library&, vsthost::PluginInstance&)>;
LibraryCheck onFreshInstance(InstanceCheck check);
// The same for a check of the editor: a plug-in without one passes it as "no editor".
LibraryCheck onFreshEditor(InstanceCheck check);

// A sweep planned from the plug-in's record, read from an instance that is gone again when
// the sweep starts.
using RecordSweep =
    std::function<CheckOutcome(const Library&, const CheckOptions&, const AEffect& record)>;
LibrarySweep onRecord(RecordSweep sweep);

// How the checks write a sample or parameter value: NaN, +inf, -inf, or as printf's %g.
std::string valueText(float value);

} // namespace plughost
