// One virtual X server for all the tests of a program: started before the first test, its
// display put in DISPLAY, ended after the last. A test that finds it not running skips with
// the reason.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/x11/XvfbServer.h"

namespace xvfb {

inline XvfbServer& sharedServer() {
    static XvfbServer instance;
    return instance;
}

// Why the shared server did not start; empty while it runs.
inline std::string& sharedServerProblem() {
    static std::string why;
    return why;
}

// Register with ::testing::AddGlobalTestEnvironment; a program with more to do before the
// server starts overrides prepare().
class SharedServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        prepare();
        if (sharedServer().start(sharedServerProblem())) {
            setenv("DISPLAY", sharedServer().display().c_str(), 1);
        }
    }
    void TearDown() override { sharedServer().kill(); }

protected:
    virtual void prepare() {}
};

} // namespace xvfb
