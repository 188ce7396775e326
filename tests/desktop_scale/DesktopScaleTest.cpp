// The desktop decides the editor's factor when neither the user nor the host does: on a real
// X server whose resources say Xft.dpi 288 (192, 144), plughost's X11 host window asks each
// editor its size before opening it and must get three times (twice, 1.5 times) the 1x size,
// and the editor must show the golden picture at that factor. A host's factor wins over the
// desktop's, and the user's choice over both. VST 2 and CLAP alike.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "fileformats/Png.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Spawn.h"
#include "tests/support/XWindows.h"
#include "tests/x11/XvfbServer.h"

namespace {

// Every listed effect's VST 2 library and CLAP file.
struct Plugin {
    std::string name; // lower case, as its pictures
    std::string vst2;
    std::string clap;
    const effect::ListedEffect* listed;
};

const std::vector<Plugin>& plugins() {
    static const std::vector<Plugin> listed = [] {
        std::vector<Plugin> all;
        for (const test_support::EffectFiles& files : test_support::effectFiles()) {
            all.push_back({files.effect->lower, files.vst2, files.clap, files.effect});
        }
        return all;
    }();
    return listed;
}

// This program's own folder of pictures, logs and settings (two runs at once keep apart).
const std::string& output() {
    static const std::string folder = std::string(QMT_TEST_OUTPUT) + "/" + std::to_string(getpid());
    return folder;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One server for the whole program, kept from resetting (which drops the resources) by a
// connection of the test's own that stays open.
class DesktopScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Large enough for the editors at 3: a window reaching past the screen's edge cannot
        // be read back.
        server = new XvfbServer("1600x1200x24");
        std::string why;
        if (!server->start(why)) {
            problem = why;
            return;
        }
        keeper = xwindows::open(server->display().c_str());
        if (keeper == nullptr) {
            problem = "no connection to " + server->display();
        }
        std::filesystem::create_directories(output());
    }
    static void TearDownTestSuite() {
        if (keeper != nullptr) {
            xwindows::close(keeper);
            keeper = nullptr;
        }
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(problem.empty()) << problem;
        config = std::filesystem::path(output()) / "config";
        std::filesystem::remove_all(config);
    }

    // Replaces the server's resources with the text, as a desktop session does with xrdb.
    void loadResources(const std::string& text) {
        const std::string file = output() + "/resources";
        std::ofstream(file) << text;
        support::Child xrdb({QMT_XRDB, "-display", server->display(), "-load", file}, {},
                            output() + "/xrdb.log");
        ASSERT_EQ(xrdb.wait(), 0) << readAll(output() + "/xrdb.log");
    }

    void userChooses(const std::string& line) {
        std::filesystem::create_directories(config / "qmt-effects");
        std::ofstream(config / "qmt-effects" / "editor.conf") << line << "\n";
    }

    // plughost shot of the library with the arguments; its output, and the picture it saved.
    struct Shot {
        int status = -1;
        std::string output;
        fileformats::Picture picture;
    };
    Shot shoot(const std::string& library, const std::string& tag,
               const std::vector<std::string>& extra = {}) {
        Shot shot;
        const std::string png = output() + "/" + tag + ".png";
        const std::string log = output() + "/" + tag + ".log";
        std::filesystem::remove(png);
        std::vector<std::string> arguments{QMT_PLUGHOST, "shot", library, png};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // GDK_SCALE says nothing here; the settings file is the test's own.
        unsetenv("GDK_SCALE");
        support::Child plughost(arguments,
                                {"DISPLAY=" + server->display(),
                                 "XDG_CONFIG_HOME=" + config.string(), support::quietLeakChecker()},
                                log);
        shot.status = plughost.wait();
        shot.output = readAll(log);
        fileformats::readPng(png, shot.picture);
        return shot;
    }

    // The effect's golden picture at that factor, from its folder.
    static fileformats::Picture golden(const Plugin& plugin, const char* suffix) {
        fileformats::Picture picture;
        std::string missing;
        const std::string path = test_support::goldenPictureOrWhy(*plugin.listed, suffix, missing);
        EXPECT_FALSE(path.empty()) << missing;
        EXPECT_TRUE(path.empty() || fileformats::readPng(path, picture)) << path;
        return picture;
    }

    static void expectGolden(const Shot& shot, const fileformats::Picture& expected,
                             const std::string& what) {
        EXPECT_EQ(shot.status, 0) << what << ": " << shot.output;
        const std::string size =
            "editor " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
        EXPECT_NE(shot.output.find(size), std::string::npos)
            << what << ": wants " << size << ", says " << shot.output;
        EXPECT_EQ(shot.picture.width, expected.width) << what;
        EXPECT_EQ(shot.picture.height, expected.height) << what;
        EXPECT_TRUE(shot.picture.pixels == expected.pixels) << what << ": not the golden picture";
    }

    inline static XvfbServer* server = nullptr;
    inline static Display* keeper = nullptr;
    inline static std::string problem;
    std::filesystem::path config;
};

struct DesktopCase {
    const char* resources;
    const char* suffix; // of the golden picture
};

TEST_F(DesktopScaleTest, EditorsOpenAtTheDesktopsFactor) {
    const DesktopCase cases[] = {
        {"Xft.dpi:\t288\n", "-300"},
        {"Xft.dpi:\t192\n", "-200"},
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", "-150"},
        {"Xft.dpi:\t96\n", ""},
        {"", ""},
    };
    for (const DesktopCase& c : cases) {
        loadResources(c.resources);
        for (const Plugin& p : plugins()) {
            const fileformats::Picture expected = golden(p, c.suffix);
            const std::string what = std::string(p.name) + " at '" + c.resources + "'";
            expectGolden(shoot(p.vst2, std::string(p.name) + c.suffix), expected, "VST 2 " + what);
            expectGolden(shoot(p.clap, std::string(p.name) + c.suffix + "-clap"), expected,
                         "CLAP " + what);
        }
    }
}

TEST_F(DesktopScaleTest, TheHostsFactorAndTheUsersChoiceComeFirst) {
    loadResources("Xft.dpi:\t192\n");
    for (const Plugin& p : plugins()) {
        // The host's 1.5 over the desktop's 2.
        expectGolden(shoot(p.vst2, std::string(p.name) + "-host", {"--scale", "1.5"}),
                     golden(p, "-150"), std::string(p.name) + " VST 2, host 1.5");
        expectGolden(shoot(p.clap, std::string(p.name) + "-host-clap", {"--scale", "1.5"}),
                     golden(p, "-150"), std::string(p.name) + " CLAP, host 1.5");
    }
    // The user's 100 % over both.
    userChooses("scale=1");
    for (const Plugin& p : plugins()) {
        expectGolden(shoot(p.vst2, std::string(p.name) + "-user", {"--scale", "1.5"}),
                     golden(p, ""), std::string(p.name) + " VST 2, user 1");
        expectGolden(shoot(p.clap, std::string(p.name) + "-user-clap", {"--scale", "1.5"}),
                     golden(p, ""), std::string(p.name) + " CLAP, user 1");
    }
    // Auto: the host again.
    userChooses("scale=auto");
    const Plugin& first = plugins().front();
    expectGolden(shoot(first.vst2, first.name + "-auto", {"--scale", "1.5"}), golden(first, "-150"),
                 first.name + " VST 2, user auto, host 1.5");
}

} // namespace
