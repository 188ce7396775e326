#include "tests/host/CommandRunner.h"
#include "tests/support/EffectFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <ostream>
#include <regex>

namespace {

struct CheckedPlugin {
    std::string label;
    std::string path;
};

// The fixture and every listed effect's VST 2 library (empty where this build makes none).
std::vector<CheckedPlugin> checkedPlugins() {
    std::vector<CheckedPlugin> plugins{{"fixture", FIXTURE_GOOD}};
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        plugins.push_back({files.name(), files.vst2});
    }
    return plugins;
}

void PrintTo(const CheckedPlugin& c, std::ostream* out) {
    *out << c.label;
}

// plughost check at its default level, except in sanitizer builds: there the checks run many
// times slower, and level 2 (three rates, one random set) still runs every check, within the
// runner's time limit with room to spare on a loaded machine. The default level is covered by
// the other builds and under Wine.
std::vector<std::string> checkArguments(std::vector<std::string> arguments) {
#ifdef SANITIZED_BUILD
    arguments.insert(arguments.end(), {"--level", "2"});
#endif
    return arguments;
}

// The closing line: "P passed, F failed" and, when checks were skipped, ", S skipped".
struct Counts {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t skipped = 0;
};
bool readCounts(const std::string& line, Counts& counts) {
    std::smatch match;
    const std::regex closing(R"((\d+) passed, (\d+) failed(, (\d+) skipped.*)?)");
    if (!std::regex_match(line, match, closing)) {
        return false;
    }
    counts.passed = std::stoul(match[1]);
    counts.failed = std::stoul(match[2]);
    counts.skipped = match[4].matched ? std::stoul(match[4]) : 0;
    return true;
}

// With its default settings (no ceiling: the output must be finite) check passes on our own
// plug-ins. Without a display the editor check that needs a window is skipped, and says so.
class PlughostCheckPasses : public testing::TestWithParam<CheckedPlugin> {};

TEST_P(PlughostCheckPasses, EveryCheckOnItsOwnLineThenTheCount) {
    const CheckedPlugin& c = GetParam();
    if (c.path.empty()) {
        GTEST_SKIP() << c.label << " is not part of this build";
    }
    const CommandResult result = runPlughost(checkArguments({"check", c.path}), {{"DISPLAY", ""}});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto lines = linesOf(result.out);
    ASSERT_GT(lines.size(), 20u) << result.out;
    std::size_t skips = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with("SKIP  ")) {
            ++skips;
            EXPECT_NE(lines[i].find("editor"), std::string::npos) << lines[i];
        } else {
            EXPECT_TRUE(lines[i].starts_with("PASS  ")) << lines[i];
        }
        if (lines[i].starts_with("PASS  finite output over ")) {
            EXPECT_NE(lines[i].find("; largest magnitude "), std::string::npos) << lines[i];
        }
    }
    Counts counts;
    ASSERT_TRUE(readCounts(lines.back(), counts)) << lines.back();
    EXPECT_EQ(counts.failed, 0u);
    EXPECT_EQ(counts.skipped, skips);
    EXPECT_EQ(counts.passed + counts.skipped, lines.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Libraries, PlughostCheckPasses, testing::ValuesIn(checkedPlugins()),
                         [](const testing::TestParamInfo<CheckedPlugin>& info) {
                             return info.param.label;
                         });

// A check that cannot run is counted apart; --strict makes it a failure.
TEST(PlughostCheck, SkipsAreCountedApartAndFailOnlyWhenStrict) {
    struct Case {
        bool strict;
        int exitCode;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        std::vector<std::string> arguments{"check", "--level", "1", "--json", FIXTURE_GOOD};
        if (c.strict) {
            arguments.push_back("--strict");
        }
        const CommandResult result = runPlughost(arguments, {{"DISPLAY", ""}});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        const auto json = nlohmann::json::parse(result.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << result.out;
        EXPECT_EQ(json["strict"], c.strict);
        EXPECT_EQ(json["failed"], 0);
        EXPECT_TRUE(json["ceiling"].is_null());
        std::size_t skips = 0;
        for (const auto& check : json["checks"]) {
            if (check["status"] == "skip") {
                ++skips;
                EXPECT_FALSE(check["passed"].get<bool>());
                EXPECT_FALSE(check["detail"].get<std::string>().empty()) << check["name"];
            }
        }
        EXPECT_GT(skips, 0u) << result.out;
        EXPECT_EQ(json["skipped"].get<std::size_t>(), skips);
        EXPECT_EQ(json["passed"].get<std::size_t>() + skips, json["checks"].size());
    }
}

TEST(PlughostCheck, ReportsEachFaultAndRunsTheRestAfterACrash) {
    const CommandResult result = runPlughost(checkArguments({"check", FIXTURE_BROKEN}));
    EXPECT_EQ(result.exitCode, 1);
    const auto lines = linesOf(result.out);
    ASSERT_FALSE(lines.empty());
    auto lineAbout = [&](const std::string& name) {
        for (const std::string& line : lines) {
            if (line.find(name) != std::string::npos) {
                return line;
            }
        }
        return std::string();
    };
    EXPECT_TRUE(lineAbout("parameters at NaN").starts_with("FAIL  ")) << result.out;
    EXPECT_NE(lineAbout("parameters at NaN").find("crashed"), std::string::npos) << result.out;
    EXPECT_EQ(lineAbout("blocks of 512 frames"),
              "FAIL  blocks of 512 frames (512 announced): processReplacing: output channel 0 "
              "written 2 frames past the 512 it was given");
    // Nothing is written for a count of 0.
    EXPECT_TRUE(lineAbout("blocks of 0 frames").starts_with("PASS  ")) << result.out;
    EXPECT_TRUE(lineAbout("program names of").starts_with("PASS  ")) << result.out;
    EXPECT_TRUE(lineAbout("blocks of 1 frames").starts_with("FAIL  ")) << result.out;
    Counts counts;
    ASSERT_TRUE(readCounts(lines.back(), counts)) << lines.back();
    EXPECT_EQ(counts.passed + counts.failed + counts.skipped, lines.size() - 1);
    EXPECT_GT(counts.failed, 1u);
}

TEST(PlughostCheck, JsonListsTheChecksWithTheirCounts) {
    const CommandResult result = runPlughost(checkArguments({"check", "--json", FIXTURE_OVERRUN}));
    EXPECT_EQ(result.exitCode, 1);
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["failed"], 1);
    EXPECT_EQ(json["passed"].get<std::size_t>() + json["skipped"].get<std::size_t>() + 1,
              json["checks"].size());
    for (const auto& check : json["checks"]) {
        const bool texts = check["name"].get<std::string>().starts_with("texts");
        EXPECT_EQ(check["status"] == "fail", texts) << check["name"];
        if (texts) {
            EXPECT_EQ(check["detail"],
                      "parameter 1 unit: wrote 5 bytes past the end of its 9-byte buffer");
        }
    }
}

// A plug-in whose accumulating process overwrites the outputs instead of adding to them: its
// output alone is sound, so only the check that hands it outputs holding a value finds it.
TEST(PlughostCheck, AProcessThatReplacesFailsTheAccumulatingCheckAlone) {
    const CommandResult result =
        runPlughost({"check", "--level", "1", "--json", FIXTURE_REPLACING_PROCESS});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["failed"], 1) << result.out;
    for (const auto& check : json["checks"]) {
        const bool accumulating =
            check["name"].get<std::string>().starts_with("process (accumulating): ");
        EXPECT_EQ(check["status"] == "fail", accumulating) << check["name"];
        if (accumulating) {
            EXPECT_TRUE(check["detail"].get<std::string>().starts_with(
                "program 0, 44100 Hz in blocks of 1, outputs holding 0.25: channel 0 frame 0 is "))
                << check["detail"];
        }
    }
}

// A plug-in whose feedback runs away in some programs and leaves subnormal numbers in
// another: the sweeps find both, through either processing function, and so does the check of
// the parameters' range ends (parameter 2 at its maximum runs away); the checks at fixed
// settings pass. By default the output must only be finite, which program 2's infinity breaks;
// a ceiling of 1000 also catches program 1 ("Dark"), whose output integrates the DC input, and
// comes first.
TEST(PlughostCheck, SweepsFindRunawayOutputAndLingeringSubnormals) {
    struct Case {
        std::vector<std::string> ceiling;
        const char* finiteName;
        const char* finiteDetail;
        const char* processDetail;
    };
    const std::string processName = "process (accumulating): finite output over rates, ";
    const std::string rangeEndsName = "parameters changed to their minimum and maximum";
    for (const Case& c :
         {Case{{}, "finite output over ", "preset \"Name of 23 characters..\", ", "program 2, "},
          Case{{"--ceiling", "1000"},
               "finite output within 1000 ",
               "preset \"Dark\", ",
               "program 1, "}}) {
        std::vector<std::string> arguments{"check", "--level", "2", "--json", FIXTURE_UNSTABLE};
        arguments.insert(arguments.end(), c.ceiling.begin(), c.ceiling.end());
        const CommandResult result = runPlughost(arguments);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const auto json = nlohmann::json::parse(result.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << result.out;
        EXPECT_EQ(json["level"], 2);
        EXPECT_EQ(json["ceiling"].is_null(), c.ceiling.empty());
        std::map<std::string, std::string> failures;
        for (const auto& check : json["checks"]) {
            if (check["status"] == "fail") {
                failures[check["name"].get<std::string>()] = check["detail"].get<std::string>();
            }
        }
        ASSERT_EQ(failures.size(), 4u) << result.out;
        auto detailOf = [&](const std::string& prefix) {
            for (const auto& [name, detail] : failures) {
                if (name.starts_with(prefix)) {
                    return detail;
                }
            }
            return "no failed check named " + prefix + "...";
        };
        EXPECT_TRUE(detailOf(c.finiteName).starts_with(c.finiteDetail)) << detailOf(c.finiteName);
        EXPECT_TRUE(detailOf(processName).starts_with(c.processDetail)) << detailOf(processName);
        EXPECT_TRUE(detailOf(rangeEndsName).starts_with("maxima: ")) << detailOf(rangeEndsName);
        const std::string subnormal =
            failures["no subnormal numbers in the output after a long silence"];
        EXPECT_TRUE(subnormal.starts_with("program 3, processReplacing: after 10 s of silence"))
            << subnormal;
        EXPECT_EQ(json["failed"], 4);
    }
}

TEST(PlughostCheck, ACeilingAboveTheRunawayLevelsStillCatchesInfinity) {
    const CommandResult result =
        runPlughost({"check", "--level", "2", "--ceiling", "3e38", FIXTURE_UNSTABLE});
    EXPECT_EQ(result.exitCode, 1);
    const auto lines = linesOf(result.out);
    bool found = false;
    for (const std::string& line : lines) {
        if (line.starts_with("FAIL  finite output within 3e+38 ")) {
            found = true;
            EXPECT_NE(line.find("preset \"Name of 23 characters..\", "), std::string::npos) << line;
            EXPECT_NE(line.find("inf"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(found) << result.out;
}

TEST(PlughostCheck, RejectsLevelsAndCeilingsOutsideTheirRange) {
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--level", "0"},
                                                    {"--level", "11"},
                                                    {"--level", "x"},
                                                    {"--ceiling", "0"},
                                                    {"--ceiling", "-5"},
                                                    {"--ceiling", "nan"},
                                                    {"--ceiling", "inf"},
                                                    {"--level"}}) {
        std::vector<std::string> arguments{"check", FIXTURE_GOOD};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CommandResult result = runPlughost(arguments);
        EXPECT_EQ(result.exitCode, 2) << options[0];
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
    }
}

TEST(PlughostCheck, FailsInOneLineWhenThereIsNoPlugin) {
    const CommandResult result = runPlughost({"check", FIXTURE_NULL_MAIN});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
}

} // namespace
