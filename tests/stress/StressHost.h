// The host window a stress case's editor opens in, and the test that gives it: an X11 case
// needs the tests' virtual X server and a window on it, and is skipped without them (a
// failure under CI=true); a headless case needs neither.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/stress/StressCases.h"
#ifdef QMT_STRESS_X11
#include "host/plughost/X11HostWindow.h"
#include "tests/x11/SharedServer.h"
#endif

namespace stress {

#ifdef QMT_STRESS_X11
inline const auto* const sharedServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new xvfb::SharedServerEnvironment);

inline bool serverRunning(std::string& why) {
    why = xvfb::sharedServerProblem();
    return xvfb::sharedServer().running();
}

// The host's top-level window on the server.
class HostWindow {
public:
    bool create(std::string& error) {
        return window.connect(error) && window.create(10, 10, 400, 320, 0x202020, error);
    }
    unsigned long id() const { return window.id(); }
    void destroy() { window.destroyWindow(); }

private:
    plughost::X11HostWindow window;
};
#else
inline bool serverRunning(std::string& why) {
    why = "built without the X11 libraries the test needs (Debian packages libx11-dev, "
          "libxtst-dev)";
    return false;
}

class HostWindow {
public:
    bool create(std::string&) { return false; }
    unsigned long id() const { return 0; }
    void destroy() {}
};
#endif

// A stress case; for the X11 backend, its host window is made before the body runs.
template <class Plugin> class StressTest : public ::testing::TestWithParam<Case<Plugin>> {
protected:
    void SetUp() override {
        if (this->GetParam().backend != Backend::x11) {
            return;
        }
        std::string why;
        if (!serverRunning(why)) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << why;
            }
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(hostWindow.create(why)) << why;
    }

    HostWindow hostWindow;
};

} // namespace stress
