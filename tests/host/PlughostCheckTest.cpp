#include "tests/host/CommandRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <ostream>
#include <regex>

namespace {

struct CheckedPlugin {
    const char* label;
    const char* path;
    // The largest output the plug-in states it gives, for --ceiling; empty for the default.
    const char* ceiling;
};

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

class PlughostCheckPasses : public testing::TestWithParam<CheckedPlugin> {};

TEST_P(PlughostCheckPasses, EveryCheckOnItsOwnLineThenTheCount) {
    const CheckedPlugin& c = GetParam();
    if (std::string(c.path).empty()) {
        GTEST_SKIP() << c.label << " is not part of this build";
    }
    std::vector<std::string> arguments = checkArguments({"check", c.path});
    if (std::string(c.ceiling).empty() == false) {
        arguments.insert(arguments.end(), {"--ceiling", c.ceiling});
    }
    const CommandResult result = runPlughost(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto lines = linesOf(result.out);
    ASSERT_GT(lines.size(), 20u) << result.out;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("PASS  ")) << lines[i];
    }
    EXPECT_EQ(lines.back(), std::to_string(lines.size() - 1) + " passed, 0 failed");
}

INSTANTIATE_TEST_SUITE_P(Libraries, PlughostCheckPasses,
                         testing::Values(CheckedPlugin{"fixture", FIXTURE_GOOD, ""},
                                         CheckedPlugin{"Tarvik", PLUGIN_TARVIK, CEILING_TARVIK},
                                         CheckedPlugin{"Ombrel", PLUGIN_OMBREL, CEILING_OMBREL},
                                         CheckedPlugin{"Quisel", PLUGIN_QUISEL, CEILING_QUISEL}),
                         [](const testing::TestParamInfo<CheckedPlugin>& info) {
                             return std::string(info.param.label);
                         });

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
    std::smatch counts;
    const std::regex closing(R"((\d+) passed, (\d+) failed)");
    ASSERT_TRUE(std::regex_match(lines.back(), counts, closing)) << lines.back();
    EXPECT_EQ(std::stoul(counts[1]) + std::stoul(counts[2]), lines.size() - 1);
    EXPECT_GT(std::stoul(counts[2]), 1u);
}

TEST(PlughostCheck, JsonListsTheChecksWithTheirCounts) {
    const CommandResult result = runPlughost(checkArguments({"check", "--json", FIXTURE_OVERRUN}));
    EXPECT_EQ(result.exitCode, 1);
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["failed"], 1);
    EXPECT_EQ(json["passed"].get<std::size_t>() + 1, json["checks"].size());
    for (const auto& check : json["checks"]) {
        const bool texts = check["name"].get<std::string>().starts_with("texts");
        EXPECT_EQ(check["passed"], !texts) << check["name"];
        if (texts) {
            EXPECT_EQ(check["detail"],
                      "parameter 1 unit: wrote 5 bytes past the end of its 9-byte buffer");
        }
    }
}

// A plug-in whose feedback runs away in some programs and leaves subnormal numbers in
// another: the sweeps find both, the checks at fixed settings pass.
TEST(PlughostCheck, SweepsFindRunawayOutputAndLingeringSubnormals) {
    const CommandResult result = runPlughost({"check", "--level", "2", "--json", FIXTURE_UNSTABLE});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["level"], 2);
    EXPECT_EQ(json["ceiling"], 1000);
    std::map<std::string, std::string> failures;
    for (const auto& check : json["checks"]) {
        if (!check["passed"].get<bool>()) {
            failures[check["name"].get<std::string>()] = check["detail"].get<std::string>();
        }
    }
    ASSERT_EQ(failures.size(), 2u) << result.out;
    const auto finite = failures.begin();
    EXPECT_TRUE(finite->first.starts_with("finite output within 1000 ")) << finite->first;
    // Program 1 integrates the DC input past the ceiling.
    EXPECT_TRUE(finite->second.starts_with("program 1, ")) << finite->second;
    const std::string subnormal =
        failures["no subnormal numbers in the output after a long silence"];
    EXPECT_TRUE(subnormal.starts_with("program 3, processReplacing: after 10 s of silence"))
        << subnormal;
    EXPECT_EQ(json["failed"], 2);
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
            EXPECT_NE(line.find("program 2, "), std::string::npos) << line;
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
