// plughost check: conformance under hostile but legal host behaviour, one line per check.
#include "host/plughost/CommandLine.h"
#include "host/plughost/Commands.h"
#include "host/plughost/ConformanceChecks.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>

#ifndef _WIN32
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace plughost {

namespace {

// How long one check may take before it counts as hung; the sweeping checks take longer at
// higher levels.
int checkTimeoutSeconds(int level) {
    // The allowance grows linearly with the level: level 0 gets 60 s, level 2 gets 180 s.
    return 60 + 60 * level;
}

#ifndef _WIN32
// Runs a check in a child process, so that a plug-in that crashes or hangs fails that
// check and the others still run.
CheckOutcome runIsolated(const ConformanceCheck& check, int timeoutSeconds) {
    // Flushing before fork empties the stdio buffers, so text already queued is not written a
    // second time when the child flushes its copy.
    std::fflush(stdout);
    std::fflush(stderr);
    int channel[2];
    if (pipe(channel) != 0) {
        // If pipe or fork fails, the check runs in this process, without crash isolation or a
        // timeout.
        return check.run();
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return check.run();
    }
    // The child runs the check and encodes the outcome as one letter followed by the detail: S for
    // skipped, P for passed, F for failed. It leaves with _exit so that the parent's atexit
    // handlers and static destructors do not run in the child.
    if (child == 0) {
        close(channel[0]);
        const CheckOutcome outcome = check.run();
        const std::string message = (outcome.skipped  ? "S"
                                     : outcome.passed ? "P"
                                                      : "F") +
                                    outcome.detail;
        // The write result is ignored. If nothing arrives, the parent sees an empty message and
        // reports a failure.
        const ssize_t written = write(channel[1], message.data(), message.size());
        (void)written;
        close(channel[1]);
        std::fflush(stdout);
        _exit(0);
    }
    // The parent closes its write end so that read returns 0 once the child has closed its own end
    // or exited.
    close(channel[1]);
    std::string message;
    char buffer[512];
    pollfd waiting{channel[0], POLLIN, 0};
    bool timedOut = false;
    while (true) {
        // The timeout applies to each wait separately and restarts after every chunk read. It
        // therefore bounds the silence between writes, not the child's whole run.
        const int ready = poll(&waiting, 1, timeoutSeconds * 1000);
        if (ready == 0) {
            timedOut = true;
            // A child that sends nothing in time is killed outright; the waitpid below then reaps
            // it.
            kill(child, SIGKILL);
            break;
        }
        if (ready < 0) {
            break;
        }
        const ssize_t got = read(channel[0], buffer, sizeof buffer);
        // A return of 0 means the pipe's end and a negative value means a read error; either ends
        // the collection.
        if (got <= 0) {
            break;
        }
        message.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    // Reaping the child here keeps finished or killed checks from piling up as zombie processes.
    waitpid(child, &status, 0);
    if (timedOut) {
        return CheckOutcome{false, "no answer within " + std::to_string(timeoutSeconds) + " s"};
    }
    if (WIFSIGNALED(status)) {
        // A child ended by a signal, such as a segmentation fault inside the plug-in, fails with
        // the signal's description.
        return CheckOutcome{false, std::string("crashed: ") + strsignal(WTERMSIG(status))};
    }
    // A nonzero exit, or a clean exit that wrote nothing, also counts as a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
        return CheckOutcome{false, "ended with status " + std::to_string(WEXITSTATUS(status))};
    }
    // The first byte selects the outcome. Anything other than S or P, including F, becomes a
    // failure carrying the rest as its detail.
    if (message[0] == 'S') {
        return skippedBecause(message.substr(1));
    }
    return CheckOutcome{message[0] == 'P', message.substr(1)};
}
#else
// Without fork there is no isolation, so a plug-in that crashes or hangs here stops the whole run.
CheckOutcome runIsolated(const ConformanceCheck& check, int) {
    return check.run();
}
#endif

} // namespace

CheckOutcome skippedBecause(std::string reason) {
    // A skip is marked as passed as well as skipped, so callers must test skipped first, as
    // runChecks does.
    return CheckOutcome{true, std::move(reason), true};
}

// --id is accepted only when pluginId is non-null, because only then does scanArguments receive it
// as a valued option. The final branch in apply is --ceiling.
bool parseCheckArguments(const Arguments& arguments, std::string& path, bool& json,
                         CheckOptions& options, std::string* pluginId) {
    std::vector<std::string> positional;
    auto apply = [&](const std::string& option, const std::string& value) {
        if (option == "--json") {
            json = true;
            return true;
        }
        if (option == "--strict") {
            options.strict = true;
            return true;
        }
        if (option == "--level") {
            std::int64_t level = 0;
            if (!readIntegerOption("--level", value, "a level", CheckOptions::lowestLevel,
                                   CheckOptions::highestLevel, level)) {
                return false;
            }
            options.level = static_cast<int>(level);
            return true;
        }
        if (option == "--id") {
            *pluginId = value;
            return true;
        }
        float ceiling = 0.0f;
        // The test !(ceiling > 0) also rejects NaN, since every comparison with NaN is false.
        // Zero, negative and infinite values are refused as well.
        if (!parseFloat(value, ceiling) || !std::isfinite(ceiling) || !(ceiling > 0.0f)) {
            reportError("--ceiling wants a positive number, got " + value);
            return false;
        }
        options.ceiling = ceiling;
        return true;
    };
    const bool scanned = pluginId != nullptr
                             ? scanArguments(arguments, {"--json", "--strict"},
                                             {"--level", "--ceiling", "--id"}, positional, apply)
                             : scanArguments(arguments, {"--json", "--strict"},
                                             {"--level", "--ceiling"}, positional, apply);
    if (!scanned) {
        return false;
    }
    // A second plug-in path is refused by name, and no path at all prints usage.
    if (positional.size() > 1) {
        reportError("check takes one plug-in, got a second: " + positional[1]);
        return false;
    }
    if (positional.empty()) {
        reportError("usage: plughost check PLUGIN [--level N] [--ceiling C] [--strict] [--json]");
        return false;
    }
    path = positional[0];
    return true;
}

// Runs each check isolated in turn and writes one line or one JSON entry per check. Returns
// exitSuccess only if no check failed and, under --strict, none was skipped.
int runChecks(const std::string& path, const std::vector<ConformanceCheck>& checks,
              const CheckOptions& options, bool json) {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const ConformanceCheck& check : checks) {
        const CheckOutcome outcome = runIsolated(check, checkTimeoutSeconds(options.level));
        (outcome.skipped ? skipped : outcome.passed ? passed : failed) += 1;
        const char* status = outcome.skipped ? "skip" : outcome.passed ? "pass" : "fail";
        if (json) {
            results.push_back({{"name", check.name},
                               {"passed", outcome.passed && !outcome.skipped},
                               {"status", status},
                               {"detail", outcome.detail}});
        } else {
            std::printf("%s  %s%s\n",
                        outcome.skipped  ? "SKIP"
                        : outcome.passed ? "PASS"
                                         : "FAIL",
                        check.name.c_str(),
                        outcome.detail.empty() ? "" : (": " + outcome.detail).c_str());
            // Flushing after each line shows progress before the next, possibly slow, check
            // starts.
            std::fflush(stdout);
        }
    }
    // For example, 10 passed, 0 failed and 2 skipped succeeds normally but fails under --strict.
    const bool success = failed == 0 && (skipped == 0 || !options.strict);
    if (json) {
        nlohmann::ordered_json report;
        report["plugin"] = path;
        report["level"] = options.level;
        // The ceiling is null in the report when no --ceiling was given.
        report["ceiling"] = options.hasCeiling()
                                ? nlohmann::ordered_json(floatAsDecimal(options.ceiling))
                                : nlohmann::ordered_json(nullptr);
        report["strict"] = options.strict;
        report["checks"] = results;
        report["passed"] = passed;
        report["failed"] = failed;
        report["skipped"] = skipped;
        // The replace handler makes dump substitute invalid UTF-8 in names or details instead of
        // throwing.
        std::cout << report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
    } else if (skipped == 0) {
        std::printf("%d passed, %d failed\n", passed, failed);
    } else {
        std::printf("%d passed, %d failed, %d skipped%s\n", passed, failed, skipped,
                    options.strict ? " (--strict: a skip fails)" : "");
    }
    return success ? exitSuccess : exitFailure;
}

} // namespace plughost
