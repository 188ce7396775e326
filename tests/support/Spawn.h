// Starting a program for a test: a child process that ends with the test, even when the test
// is killed.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace support {

// Runs arguments[0] with the arguments; inChild runs in the new process first (redirections,
// environment). The child's id, or -1 when there is no process; a program that cannot be run
// exits with 127.
inline pid_t spawn(
    std::vector<std::string> arguments, const std::function<void()>& inChild = [] {}) {
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        inChild();
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The environment setting that quiets a sanitizer build's leak checker in a child that shows
// an editor: the editor's text loads fontconfig with the plug-in library, and fontconfig's own
// process-wide caches (a few hundred bytes, only freed by a call that would pull the
// configuration from under any other user in the process) are lost as the library is
// unloaded, with frames the suppressions cannot name. Other sanitizer options are kept.
inline std::string quietLeakOptions() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string(options != nullptr ? options : "") + ":detect_leaks=0";
}

// The same as a setting for a child's environment.
inline std::string quietLeakChecker() {
    return "ASAN_OPTIONS=" + quietLeakOptions();
}

// A program the test runs with settings added to its environment, its output in a log file
// and no input; ended (SIGTERM, then SIGKILL) when the object goes, if still running.
class Child {
public:
    Child(std::vector<std::string> arguments, const std::vector<std::string>& environment,
          const std::string& log) {
        pid = spawn(std::move(arguments), [&] {
            for (const std::string& setting : environment) {
                putenv(const_cast<char*>(setting.c_str()));
            }
            const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int none = open("/dev/null", O_RDONLY);
            dup2(none, 0);
            dup2(file, 1);
            dup2(file, 2);
        });
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

    // Waits for the program's end: its exit status, or -1 when it did not exit by itself.
    int wait() {
        if (pid <= 0) {
            return -1;
        }
        int status = 0;
        const pid_t ended = waitpid(pid, &status, 0);
        pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
};

} // namespace support
