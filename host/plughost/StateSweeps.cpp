// The sweeps of state: suspend, resume and sample-rate changes between runs, and the state a
// host copies into a fresh instance through parameters and program names.
#include "host/plughost/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plughost::sweep {

CheckOutcome suspendResumeAndRates(const Library& library, const CheckOptions& options,
                                   const AEffect& record) {
    const Plan plan = planFor(options.level);
    std::string error;
    int runs = 0;
    // Program 0 and at most 4 random sets.
    for (const Settings& settings : settingsOf(record, narrowed(plan, 4, false))) {
        for (const bool replacing : functionsOf(record)) {
            // Two instances through the same history must give the same output: what a
            // resume leaves must not depend on memory the plug-in never wrote.
            Output outputs[2];
            // Each pass of this loop builds one instance and records its whole history into its
            // output.
            for (Output& output : outputs) {
                auto plugin = started(library, plan.rates.front(), announcedBlock, error);
                if (!plugin) {
                    return fail(error);
                }
                apply(*plugin, settings);
                // One more step than there are rates, so the last resume goes back to the first
                // rate. With rates 22050, 44100 and 192000, the instance runs at 22050, then at
                // 44100, 192000 and 22050 again.
                for (std::size_t r = 0; r <= plan.rates.size(); ++r) {
                    const float rate = plan.rates[r % plan.rates.size()];
                    // The first run uses the rate the instance started with. Each later run first
                    // suspends, changes rate and block size, and resumes, in that order.
                    if (r > 0) {
                        plugin->suspend();
                        plugin->setSampleRate(rate);
                        plugin->setBlockSize(announcedBlock);
                        plugin->resume();
                    }
                    // A new runner for each segment on the same instance, so only the plug-in's
                    // own state carries over.
                    Runner runner(*plugin, replacing, announcedBlock);
                    Output part;
                    const std::string where = settings.label + ", " + functionName(replacing) +
                                              ", resumed at " + rateText(rate);
                    std::string damage = runner.run(signalOf(Input::noise, 4096, rate), &part);
                    if (damage.empty()) {
                        // Checked only when processing itself reported no damage.
                        damage = outOfBounds(part, options.ceiling);
                    }
                    if (!damage.empty()) {
                        return fail(where + ": " + damage);
                    }
                    // Segments are appended per channel, so each instance's output is its segments
                    // end to end.
                    output.resize(part.size());
                    for (std::size_t c = 0; c < part.size(); ++c) {
                        output[c].insert(output[c].end(), part[c].begin(), part[c].end());
                    }
                    // runs counts the segments of both instances.
                    ++runs;
                }
                // Left suspended before the instance is destroyed.
                plugin->suspend();
            }
            const std::string difference = firstDifference(outputs[1], outputs[0]);
            if (!difference.empty()) {
                return fail(settings.label + ", " + functionName(replacing) +
                            ": two instances through the same suspends, resumes and rate "
                            "changes differ: " +
                            difference);
            }
        }
    }
    return CheckOutcome{true, std::to_string(runs) + " runs after suspends and rate changes"};
}

CheckOutcome stateCopiedIntoFreshInstance(const Library& library, const CheckOptions& options) {
    const Plan plan = planFor(options.level);
    std::string error;
    auto original = started(library, 44100.0f, announcedBlock, error);
    // The copy is made only when the original started, so error describes whichever start failed
    // first.
    auto copy = original ? started(library, 44100.0f, announcedBlock, error) : nullptr;
    if (!original || !copy) {
        return fail(error);
    }
    const AEffect& record = *original->record();
    const std::int32_t programs = record.numPrograms;
    const std::int32_t params = record.numParams;
    // Every program gets its own values and a name; the session ends on the last but one.
    std::uint32_t seed = 0x51ED270Bu + static_cast<std::uint32_t>(options.level);
    for (std::int32_t k = 0; k < programs; ++k) {
        original->setProgram(k);
        for (std::int32_t i = 0; i < params; ++i) {
            original->setParameter(i, static_cast<float>(nextRandom(seed) >> 8) / 16777215.0f);
        }
        original->setProgramName("Copy " + std::to_string(k));
    }
    // With 8 programs the session ends on program 6; with one program it ends on program 0.
    const std::int32_t current = programs > 1 ? programs - 2 : 0;
    if (programs > 0) {
        original->setProgram(current);
    }
    // What a host saves without chunks: per program its name and every parameter's value.
    struct Saved {
        std::string name;
        std::vector<float> values;
    };
    std::vector<Saved> saved;
    // Reading a program means switching to it, so the original is set back to current afterwards.
    for (std::int32_t k = 0; k < programs; ++k) {
        original->setProgram(k);
        Saved s{original->programName(), {}};
        for (std::int32_t i = 0; i < params; ++i) {
            s.values.push_back(original->parameter(i));
        }
        saved.push_back(std::move(s));
    }
    if (programs > 0) {
        original->setProgram(current);
    }
    // Written as such a host would: for each program, select it, set every parameter, then name
    // it.
    for (std::int32_t k = 0; k < programs; ++k) {
        copy->setProgram(k);
        for (std::int32_t i = 0; i < params; ++i) {
            copy->setParameter(i, saved[static_cast<std::size_t>(k)].values[std::size_t(i)]);
        }
        copy->setProgramName(saved[static_cast<std::size_t>(k)].name);
    }
    if (programs > 0) {
        copy->setProgram(current);
    }
    // Read back only after every program is written, so a program overwritten by a later write
    // shows up here.
    for (std::int32_t k = 0; k < programs; ++k) {
        copy->setProgram(k);
        if (copy->programName() != saved[static_cast<std::size_t>(k)].name) {
            return fail("program " + std::to_string(k) + " came back named \"" +
                        copy->programName() + "\", not \"" +
                        saved[static_cast<std::size_t>(k)].name + "\"");
        }
        for (std::int32_t i = 0; i < params; ++i) {
            const float value = copy->parameter(i);
            const float expected = saved[static_cast<std::size_t>(k)].values[std::size_t(i)];
            // Compared bit for bit, so a plug-in that rounds or quantizes a stored value fails
            // even by the smallest step.
            if (std::memcmp(&value, &expected, sizeof value) != 0) {
                return fail("program " + std::to_string(k) + " parameter " + std::to_string(i) +
                            " came back as " + valueText(value) + ", not " + valueText(expected));
            }
        }
    }
    // Both instances are put on the same program before rendering, so the renders compare that
    // program's values.
    if (programs > 0) {
        copy->setProgram(current);
        original->setProgram(current);
    }
    const std::vector<float> signal = signalOf(Input::noise, plan.frames, 44100.0f);
    for (const bool replacing : functionsOf(record)) {
        // Both runners get the same noise. When the plug-in has both functions, the second
        // function continues from the state the first one left, on both instances alike.
        Output outputs[2];
        Runner first(*original, replacing, announcedBlock);
        Runner second(*copy, replacing, announcedBlock);
        std::string damage = first.run(signal, &outputs[0]);
        if (damage.empty()) {
            damage = second.run(signal, &outputs[1]);
        }
        if (!damage.empty()) {
            return fail(damage);
        }
        const std::string difference = firstDifference(outputs[1], outputs[0]);
        if (!difference.empty()) {
            return fail(std::string(functionName(replacing)) + ": the copy's " + difference +
                        " as in the original");
        }
    }
    return CheckOutcome{true, std::to_string(programs) + " programs of " + std::to_string(params) +
                                  " parameters"};
}

} // namespace plughost::sweep
