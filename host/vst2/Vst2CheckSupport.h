// What the VST 2 checks share: how they get the library and a fresh instance of it, the
// settings they sweep, and a runner that drives one instance through one processing function
// in guarded buffers. The dispatcher's and the record's checks are in Vst2Checks.cpp, the
// sweeps in Vst2Sweeps.cpp.
#pragma once

#include "host/CheckSupport.h"
#include "host/GuardedChannels.h"
#include "host/Instance.h"
#include "host/vst2/PluginInstance.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pluginhost::vst2 {

using Library = std::shared_ptr<vsthost::PluginLibrary>;
using vsthost::GuardedChannels;
using vsthost::PluginInstance;

// The block size every check announces, whatever it then sends.
constexpr int announcedBlock = 512;

CheckResult fail(const std::string& detail);
CheckResult skippedBecause(std::string reason);
inline bool passed(const CheckResult& result) {
    return result.status == CheckStatus::pass;
}

// What the checks start from: the library at the check's location (loaded in the check's own
// process), a fresh instance of it, or its record read from one that is gone again. A library
// that cannot make an instance fails the check with its reason.
using LibraryCheck = std::function<CheckResult(const Library&, const CheckContext&)>;
using InstanceCheck = std::function<CheckResult(const Library&, PluginInstance&)>;
using RecordCheck =
    std::function<CheckResult(const Library&, const CheckContext&, const AEffect& record)>;
Check onLibrary(std::string name, LibraryCheck check);
Check onFreshInstance(std::string name, InstanceCheck check);
// The same for a check of the editor: a plug-in without one skips it.
Check onFreshEditor(std::string name, InstanceCheck check);
Check onRecord(std::string name, RecordCheck check);

bool hasEditor(const AEffect& record);
bool canReplace(const AEffect& record);
// The processing functions the plug-in has, replacing first.
std::vector<bool> functionsOf(const AEffect& record);
const char* functionName(bool replacing);

// A program and, for a random set, a value for every parameter.
struct Settings {
    std::int32_t program = 0;
    std::vector<float> values;
    std::string label;
};

// Every program (or program 0 alone), then the random sets. The random sets of a level are
// the first ones of every level above it.
std::vector<Settings> settingsOf(const AEffect& record, const checks::Plan& plan);
void apply(PluginInstance& plugin, const Settings& settings);

// A fresh instance, opened, at the rate and block size, resumed; null with the reason if the
// library makes none.
std::unique_ptr<PluginInstance> started(const Library& library, float rate, std::int32_t block,
                                        std::string& error);

// Runs one plug-in instance through one processing function in blocks of at most a size.
class Runner {
public:
    Runner(PluginInstance& plugin, bool replacing, std::int32_t capacity)
        : plugin(plugin), replacing(replacing), capacity(capacity),
          in(plugin.record()->numInputs, capacity), out(plugin.record()->numOutputs, capacity) {}

    // Runs the signal through in blocks of the capacity, appending each output channel's
    // frames to output; returns what went wrong with the buffers, or nothing. The outputs
    // hold `before` when the block starts (what the accumulating function adds to).
    std::string run(const std::vector<float>& signal, checks::Output* output = nullptr,
                    float before = 0.0f);

private:
    PluginInstance& plugin;
    bool replacing;
    std::int32_t capacity;
    GuardedChannels in;
    GuardedChannels out;
};

// The sweeps (Vst2Sweeps.cpp).
CheckResult noSubnormalsAfterSilence(const Library& library, const CheckContext& context,
                                     const AEffect& record);
CheckResult accumulatingProcess(const Library& library, const CheckContext& context,
                                const AEffect& record);
CheckResult suspendResumeAndRates(const Library& library, const CheckContext& context,
                                  const AEffect& record);
CheckResult stateCopiedIntoFreshInstance(const Library& library, const CheckContext& context);
CheckResult editorWhileProcessingAndAutomating(const Library& library, const CheckContext& context);

} // namespace pluginhost::vst2
