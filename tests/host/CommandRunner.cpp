/*
 * Runs external programs for the host tests and collects what they print. The child's stdin,
 * stdout and stderr are redirected to temporary files. Extra environment variables are set in the
 * child only, and then the program is executed. The parent polls until the child exits or a
 * deadline passes, then reads both outputs back and removes all three files. The smaller helpers
 * run the host program, split output into lines, and give each test an emptied folder under the
 * test output directory.
 */
#include "tests/host/CommandRunner.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// mkstemp replaces the XXXXXX in the pattern in place, so the returned string names the file it
// created.
std::string temporaryFile(const std::string& content) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hosttest-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor >= 0) {
        if (!content.empty()) {
            const ssize_t written = write(descriptor, content.data(), content.size());
            (void)written;
        }
        close(descriptor);
    }
    return pattern;
}

} // namespace

CommandResult runCommand(const std::vector<std::string>& arguments, const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         int timeoutSeconds) {
    CommandResult result;
    const std::string inPath = temporaryFile(input);
    const std::string outPath = temporaryFile("");
    const std::string errPath = temporaryFile("");

    // The child points descriptors 0, 1 and 2 at the files, so the program reads the given input
    // and writes into files the parent can read afterwards. If exec fails, the child leaves with
    // code 127 through _exit, which skips the exit handlers of the copied test process.
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // If fork failed, the result keeps its defaults, but the files are still read and removed.
    if (child > 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        int status = 0;
        // The wait polls every 5 ms without blocking. After the deadline the child is killed and
        // then waited for, so no zombie remains. A signal death is reported as 128 plus the signal
        // number, for example 137 for SIGKILL.
        while (true) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                result.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.exitCode = 128 + WTERMSIG(status);
        }
    }
    // The child has ended by now, so both files hold its complete output.
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

// The host program path goes first as argv[0], and no input is given.
CommandResult runPlughost(const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
    std::vector<std::string> command{PLUGHOST};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runCommand(command, "", environment);
}

// Splits at newlines. A trailing newline adds no empty last line, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Any earlier contents are removed, so each test starts with an empty folder of that name.
std::string freshOutputFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(TEST_OUTPUT_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}
