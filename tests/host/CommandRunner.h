// Runs a program the way a shell would, with the given standard input and extra
// environment, and collects what it printed and how it ended.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CommandResult {
    // The exit status, or 128 + the signal that ended it, or -1 when it could not start.
    int exitCode = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
};

CommandResult runCommand(const std::vector<std::string>& arguments, const std::string& input = "",
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         int timeoutSeconds = 120);

// plughost with the given arguments and settings added to its environment. In a sanitizer
// build its leak checker is on unless the settings say otherwise: plughost unloads each library
// it loads, and a library must leave nothing behind.
CommandResult runPlughost(const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment = {});

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// A fresh, empty folder for one test's files.
std::string freshOutputFolder(const std::string& name);
