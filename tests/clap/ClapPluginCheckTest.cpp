// plughost check and shot on our own CLAP plug-ins, on a virtual X server of the program's
// own: every check passes at its default settings, with the editor in an X11 window and
// without a display, and shot's picture is the editor's golden picture at the defaults.
#include "fileformats/Png.h"
#include "tests/host/CommandRunner.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Spawn.h"
#include "tests/x11/SharedServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Plugin = test_support::EffectFiles;

std::string clapPath(const Plugin& p) {
    return p.clap;
}

// The editor's picture at the defaults, from the effect's folder; the test fails in one line
// when the effect has none.
bool readGolden(const Plugin& p, fileformats::Picture& golden) {
    std::string why;
    const std::string path = test_support::goldenPictureOrWhy(*p.effect, "", why);
    if (path.empty()) {
        ADD_FAILURE() << why;
        return false;
    }
    return fileformats::readPng(path, golden);
}

class ClapPluginCheck : public testing::TestWithParam<Plugin> {
protected:
    void SetUp() override {
        if (!xvfb::sharedServerProblem().empty()) {
            FAIL() << xvfb::sharedServerProblem();
        }
    }
};

// The whole battery at its default settings, once with the editor in a window on the server
// (strict: nothing may be skipped) and once with no display at all, where the editor checks
// are skipped and say why.
TEST_P(ClapPluginCheck, PassesEveryCheckWithAndWithoutADisplay) {
    const Plugin& p = GetParam();
    for (const bool withDisplay : {true, false}) {
        SCOPED_TRACE(withDisplay ? "with a display" : "without a display");
        std::vector<std::string> command = {PLUGHOST, "check", clapPath(p)};
        if (withDisplay) {
            command.push_back("--strict");
        } else {
            command.insert(command.begin(), {"env", "-u", "DISPLAY"});
        }
        const CommandResult result = runCommand(command);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::vector<std::string> lines = linesOf(result.out);
        ASSERT_FALSE(lines.empty()) << result.err;
        EXPECT_TRUE(lines.back().ends_with(withDisplay ? " passed, 0 failed"
                                                       : " passed, 0 failed, 2 skipped"))
            << result.out;
        const auto editorLine = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.find("  editor: open, idle and close") != std::string::npos;
        });
        ASSERT_NE(editorLine, lines.end()) << result.out;
        EXPECT_TRUE(editorLine->starts_with(withDisplay ? "PASS  " : "SKIP  ")) << *editorLine;
        EXPECT_NE(editorLine->find(withDisplay ? "in an X11 window" : "no display"),
                  std::string::npos)
            << *editorLine;
    }
}

// plughost shot in a sanitizer build, its leak checker quiet: an editor that draws text loads
// fontconfig with the library, and fontconfig's process-wide caches are lost as the library is
// unloaded, with frames the suppressions cannot name (as for the VST 2 shot in tests/x11).
CommandResult runShot(const std::vector<std::string>& arguments) {
    return runPlughost(arguments, {{"ASAN_OPTIONS", support::quietLeakOptions()}});
}

TEST_P(ClapPluginCheck, ShotIsTheGoldenPictureAtTheDefaults) {
    const Plugin& p = GetParam();
    const std::string folder = freshOutputFolder(std::string("shot-") + p.effect->lower);
    const std::string out = folder + "/editor.png";
    const CommandResult result = runShot({"shot", clapPath(p), out});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    fileformats::Picture shown;
    fileformats::Picture golden;
    ASSERT_TRUE(fileformats::readPng(out, shown));
    ASSERT_TRUE(readGolden(p, golden));
    EXPECT_EQ(shown.width, golden.width);
    EXPECT_EQ(shown.height, golden.height);
    EXPECT_TRUE(shown == golden) << "plughost shot's picture of " << p.name()
                                 << " differs from its golden picture";
}

// A value moved away from its default shows: the picture is no longer the golden one.
TEST(ClapPluginShot, ShowsTheValuesSet) {
    if (!xvfb::sharedServerProblem().empty()) {
        FAIL() << xvfb::sharedServerProblem();
    }
    const Plugin& p = test_support::effectFiles().front();
    const std::string out = freshOutputFolder("shot-set") + "/editor.png";
    const CommandResult result = runShot({"shot", clapPath(p), out, "--set", "0=0.1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    fileformats::Picture shown;
    fileformats::Picture golden;
    ASSERT_TRUE(fileformats::readPng(out, shown));
    ASSERT_TRUE(readGolden(p, golden));
    EXPECT_FALSE(shown == golden);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ClapPluginCheck, testing::ValuesIn(test_support::effectFiles()),
                         test_support::EffectFilesName());

struct ShotFailure {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    int exitCode;
    std::string message;
};

void PrintTo(const ShotFailure& c, std::ostream* out) {
    *out << c.label;
}

class ClapShotFailure : public testing::TestWithParam<ShotFailure> {};

// Each fails with its reason and writes no picture.
TEST_P(ClapShotFailure, ReportsTheReason) {
    const ShotFailure& c = GetParam();
    const std::string out = freshOutputFolder(std::string("shot-failure-") + c.label) + "/x.png";
    std::vector<std::string> arguments = {"env"};
    for (const auto& [name, value] : c.environment) {
        arguments.push_back(value.empty() ? "-u" : name + "=" + value);
        if (value.empty()) {
            arguments.push_back(name);
        }
    }
    arguments.insert(arguments.end(), {PLUGHOST, "shot"});
    for (const std::string& argument : c.arguments) {
        arguments.push_back(argument == "OUT" ? out : argument);
    }
    const CommandResult result = runCommand(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// An index one past the first effect's last parameter, and what plughost says of it.
std::string indexPastTheEnd() {
    return std::to_string(test_support::effectFiles().front().effect->parts.info.parameterCount());
}

std::string parametersAre() {
    const auto count = test_support::effectFiles().front().effect->parts.info.parameterCount();
    return "parameters are 0 to " + std::to_string(count - 1);
}

std::vector<ShotFailure> shotFailures() {
    const std::string first = test_support::effectFiles().front().clap;
    return {ShotFailure{"no_display", {first, "OUT"}, {{"DISPLAY", ""}}, 1, "no X display"},
            // The fixture announces an X11 editor but has no size or parent to give it.
            ShotFailure{"no_editor", {CLAP_FIXTURE, "OUT"}, {}, 1, "has no editor"},
            ShotFailure{"index_out_of_range",
                        {first, "OUT", "--set", indexPastTheEnd() + "=0.5"},
                        {},
                        2,
                        parametersAre()}};
}

INSTANTIATE_TEST_SUITE_P(Cases, ClapShotFailure, testing::ValuesIn(shotFailures()),
                         [](const testing::TestParamInfo<ShotFailure>& info) {
                             return std::string(info.param.label);
                         });

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new xvfb::SharedServerEnvironment);
    return RUN_ALL_TESTS();
}
