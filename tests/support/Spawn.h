// Starting a program for a test: a child process that ends with the test, even when the test
// is killed.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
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

} // namespace support
