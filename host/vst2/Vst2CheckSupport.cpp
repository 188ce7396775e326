/*
 * Builds checks by wrapping a check body in layers. onLibrary loads the library anew for each run,
 * onFreshInstance adds an unopened instance, onFreshEditor skips plug-ins without the editor flag,
 * and onRecord passes a copy of the record once the probe is gone. Any load or create failure
 * becomes a fail result carrying the error line. Runner::run then pushes a signal through a
 * started instance block by block.
 */
#include "host/vst2/Vst2CheckSupport.h"

#include <algorithm>
#include <utility>

namespace pluginhost::vst2 {

CheckResult fail(const std::string& detail) {
    return CheckResult{CheckStatus::fail, detail};
}

CheckResult skippedBecause(std::string reason) {
    return CheckResult{CheckStatus::skip, std::move(reason)};
}

Check onLibrary(std::string name, LibraryCheck check) {
    return Check{std::move(name), [check = std::move(check)](const CheckContext& context) {
                     std::string error;
                     const Library library = vsthost::PluginLibrary::load(context.location, error);
                     if (library == nullptr) {
                         return fail(error);
                     }
                     return check(library, context);
                 }};
}

Check onFreshInstance(std::string name, InstanceCheck check) {
    return onLibrary(std::move(name),
                     [check = std::move(check)](const Library& library, const CheckContext&) {
                         std::string error;
                         // The instance is created but not opened. It is destroyed when this
                         // lambda returns, and its destructor closes the plug-in.
                         auto plugin = PluginInstance::create(library, error);
                         if (plugin == nullptr) {
                             return fail(error);
                         }
                         return check(library, *plugin);
                     });
}

Check onFreshEditor(std::string name, InstanceCheck check) {
    return onFreshInstance(std::move(name), [check = std::move(check)](const Library& library,
                                                                       PluginInstance& plugin) {
        if (!hasEditor(*plugin.record())) {
            return skippedBecause("the plug-in has no editor");
        }
        return check(library, plugin);
    });
}

Check onRecord(std::string name, RecordCheck check) {
    return onLibrary(std::move(name), [check = std::move(check)](const Library& library,
                                                                 const CheckContext& context) {
        std::string error;
        auto probe = PluginInstance::create(library, error);
        if (probe == nullptr) {
            return fail(error);
        }
        // The record is copied by value before the probe is reset, so the check reads its fields
        // after the plug-in is closed and unbound. The library stays loaded through library.
        const AEffect record = *probe->record();
        probe.reset();
        return check(library, context, record);
    });
}

bool hasEditor(const AEffect& record) {
    return (record.flags & effFlagsHasEditor) != 0;
}

bool canReplace(const AEffect& record) {
    return (record.flags & effFlagsCanReplacing) != 0 && record.processReplacing != nullptr;
}

std::vector<bool> functionsOf(const AEffect& record) {
    std::vector<bool> functions;
    // Replacing is listed first, then process. The list is empty when the record offers neither.
    if (canReplace(record)) {
        functions.push_back(true);
    }
    if (record.process != nullptr) {
        functions.push_back(false);
    }
    return functions;
}

const char* functionName(bool replacing) {
    return replacing ? "processReplacing" : "process";
}

std::vector<Settings> settingsOf(const AEffect& record, const checks::Plan& plan) {
    std::vector<Settings> all;
    // With everyProgram set, each program gets one setting, and there is at least one even when
    // numPrograms is 0. Otherwise only program 0 gets a setting.
    const std::int32_t programs = plan.everyProgram ? std::max(record.numPrograms, 1) : 1;
    for (std::int32_t k = 0; k < programs; ++k) {
        all.push_back(Settings{k, {}, "program " + std::to_string(k)});
    }
    // The fixed seed, carried across sets, repeats the same values on every run while each set
    // differs. A 32-bit draw shifted right by 8 leaves 24 bits, and dividing by 16777215 maps it
    // into 0 to 1.
    std::uint32_t seed = 0x9E3779B9u;
    for (int set = 0; set < plan.randomSets; ++set) {
        Settings s{0, {}, "random set " + std::to_string(set)};
        for (std::int32_t i = 0; i < record.numParams; ++i) {
            s.values.push_back(static_cast<float>(checks::nextRandom(seed) >> 8) / 16777215.0f);
        }
        all.push_back(std::move(s));
    }
    return all;
}

void apply(PluginInstance& plugin, const Settings& settings) {
    // Programs beyond the plug-in's count are not selected. Values are applied by index after any
    // program change.
    if (plugin.record()->numPrograms > settings.program) {
        plugin.setProgram(settings.program);
    }
    for (std::size_t i = 0; i < settings.values.size(); ++i) {
        plugin.setParameter(static_cast<std::int32_t>(i), settings.values[i]);
    }
}

std::unique_ptr<PluginInstance> started(const Library& library, float rate, std::int32_t block,
                                        std::string& error) {
    auto plugin = PluginInstance::create(library, error);
    if (plugin != nullptr) {
        // The instance is opened, given its rate and block size, then resumed. If create fails,
        // null is returned and error is set.
        plugin->open();
        plugin->setSampleRate(rate);
        plugin->setBlockSize(block);
        plugin->resume();
    }
    return plugin;
}

std::string Runner::run(const std::vector<float>& signal, checks::Output* output, float before) {
    const auto frames = static_cast<std::int32_t>(signal.size());
    if (output != nullptr) {
        output->resize(static_cast<std::size_t>(std::max(out.channels(), 0)));
    }
    std::vector<float> part(static_cast<std::size_t>(capacity), 0.0f);
    // Each block is copied into a zero-filled part, so a short last block is padded with zeros.
    // For example, 1000 frames with capacity 256 run as 256, 256, 256 and 232.
    for (std::int32_t at = 0; at < frames;) {
        const std::int32_t n = std::min(capacity, frames - at);
        std::fill(part.begin(), part.end(), 0.0f);
        std::copy(signal.begin() + at, signal.begin() + at + n, part.begin());
        in.fill(part.data());
        out.fill(before);
        if (replacing) {
            plugin.processReplacing(in.data(), out.data(), n);
        } else {
            plugin.process(in.data(), out.data(), n);
        }
        // Output damage is reported before input damage, and the first damaged block ends the run.
        // An empty string means every block passed.
        std::string damage = out.damage();
        if (!damage.empty()) {
            return std::string(functionName(replacing)) + ": output " + damage;
        }
        damage = in.damage();
        if (!damage.empty()) {
            return std::string(functionName(replacing)) + ": input " + damage;
        }
        if (output != nullptr) {
            for (int c = 0; c < out.channels(); ++c) {
                const float* samples = out.channel(c);
                (*output)[static_cast<std::size_t>(c)].insert(
                    (*output)[static_cast<std::size_t>(c)].end(), samples, samples + n);
            }
        }
        at += n;
    }
    return "";
}

} // namespace pluginhost::vst2
