/*
 * Runs the plughost executable through runPlughost and checks what its info command, its failures
 * and its help print. The good fixture is read twice: once as JSON, parsed without exceptions, and
 * once as text, where only fragments are searched for. The failures form a table of cases. Each
 * case checks the exit code, an empty standard output and a single line on standard error. Usage
 * mistakes exit with 2, and plug-ins that cannot be loaded exit with 1. A plug-in that writes a
 * text past its buffer still gets its report printed, but the command then ends with exit code 1.
 */
#include "tests/host/CommandRunner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

namespace {

TEST(PlughostInfo, JsonHasTheRecordQueriesParametersAndPrograms) {
    // The --json option comes before the plug-in path, and success needs both exit code 0 and an
    // empty standard error.
    const CommandResult result = runPlughost({"info", "--json", FIXTURE_GOOD});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Passing false for allow_exceptions makes bad JSON come back as a discarded value instead of
    // throwing, so the next assertion can print the raw output.
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out;
    // The top-level keys hold what any plug-in format reports; the vst2 section below holds the
    // fields of the VST 2 record.
    EXPECT_EQ(report["format"], "vst2");
    EXPECT_EQ(report["id"], "HFix");
    EXPECT_EQ(report["presets"].size(), 4u);

    // What only VST 2 has, in its own section.
    const nlohmann::json& json = report["vst2"];
    EXPECT_EQ(json["magic"], "VstP");
    EXPECT_EQ(json["uniqueID"], "HFix");
    EXPECT_EQ(json["uniqueIDHex"], "0x48466978");
    EXPECT_EQ(json["version"], 3);
    EXPECT_EQ(json["numPrograms"], 4);
    EXPECT_EQ(json["numParams"], 3);
    EXPECT_EQ(json["numInputs"], 1);
    EXPECT_EQ(json["numOutputs"], 2);
    EXPECT_EQ(json["flags"], 24);
    EXPECT_EQ(json["flagNames"], nlohmann::json({"effFlagsCanMono", "effFlagsCanReplacing"}));
    EXPECT_EQ(json["initialDelay"], 0);
    EXPECT_EQ(json["ioRatio"], 1.0);
    EXPECT_EQ(json["vstVersion"], 2400);
    EXPECT_EQ(json["category"], 1);
    EXPECT_EQ(json["canDo"]["bypass"], 1);

    // Read on program 0, after the listing of the programs switched through all of them.
    const nlohmann::json parameters = {
        {{"index", 0}, {"name", "Left"}, {"unit", "x"}, {"display", "  0.5000"}, {"value", 0.5}},
        {{"index", 1}, {"name", "Right"}, {"unit", "x"}, {"display", "  0.2500"}, {"value", 0.25}},
        {{"index", 2},
         {"name", " Spare  "},
         {"unit", " units  "},
         {"display", "  0.0000"},
         {"value", 0.0}},
    };
    // Texts keep their leading and trailing blanks, as in parameter 2, and the display texts are
    // compared exactly as the plug-in formatted them.
    EXPECT_EQ(json["parameters"], parameters);
    // The name of program 2 is 23 characters long and must arrive whole; program 3 keeps its
    // blanks.
    const nlohmann::json programs = {{{"index", 0}, {"name", "Bright"}},
                                     {{"index", 1}, {"name", "Dark"}},
                                     {{"index", 2}, {"name", "Name of 23 characters.."}},
                                     {{"index", 3}, {"name", " Blank  "}}};
    EXPECT_EQ(json["programs"], programs);
}

TEST(PlughostInfo, TextShowsCodesFlagsAndQuotedTexts) {
    const CommandResult result = runPlughost({"info", FIXTURE_GOOD});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Only these fragments are searched for, so the layout around them can change; the quotes make
    // leading and trailing blanks visible in the text form.
    for (const char* expected :
         {"uniqueID       HFix 0x48466978", "magic          VstP 0x56737450",
          "flags          24 (effFlagsCanMono | effFlagsCanReplacing)", "category       1 (effect)",
          "\" Spare  \"", "\" units  \"", "     3  \" Blank  \""}) {
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
}

struct FailureCase {
    const char* label;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

// Lets gtest print the case's label instead of the raw bytes of the struct when it reports a
// failing parameter.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

class PlughostInfoFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(PlughostInfoFailures, ExitNonZeroWithOneLineOnStderr) {
    const FailureCase& c = GetParam();
    const CommandResult result = runPlughost(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    // Exactly one line is allowed, and message only has to appear somewhere in it.
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
}

// The generator at the end turns each label into the test name, so every label must be unique and
// a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostInfoFailures,
    testing::Values(
        FailureCase{"missingFile", {"info", "/nonexistent/Plugin.so"}, 1, "cannot load"},
        FailureCase{"noEntryPoint", {"info", FIXTURE_NO_ENTRY}, 1, "no entry point"},
        FailureCase{"mainReturnsNull", {"info", FIXTURE_NULL_MAIN}, 1, "returned no plug-in"},
        FailureCase{"unknownOption", {"info", "--yaml", FIXTURE_GOOD}, 2, "unknown option --yaml"},
        FailureCase{"noPlugin", {"info"}, 2, "usage"},
        FailureCase{"unknownCommand", {"inspect", FIXTURE_GOOD}, 2, "unknown command"},
        FailureCase{"noCommand", {}, 2, "no command"},
        FailureCase{"directoryWithoutManifest", {"info", "/"}, 1, "not an LV2 bundle"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// The fixture's unit for parameter 1 is 13 characters plus its terminating zero, so 14 bytes,
// which is 5 more than the 9-byte buffer. The report is still printed with the text as written,
// and standard error holds only that fault.
TEST(PlughostInfo, ReportsATextWrittenPastItsBufferAsAnError) {
    const CommandResult result = runPlughost({"info", FIXTURE_OVERRUN});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("\"much too long\""), std::string::npos);
    EXPECT_EQ(result.err,
              "plughost: error: parameter 1 unit: wrote 5 bytes past the end of its 9-byte "
              "buffer\n");
}

// The usage goes to standard output, and the command succeeds, however it is asked for.
TEST(PlughostHelp, PrintsTheUsageAndSucceeds) {
    // The two options and the command word must all print the usage and succeed alike.
    for (const char* option : {"--help", "-h", "help"}) {
        const CommandResult result = runPlughost({option});
        EXPECT_EQ(result.exitCode, 0) << option;
        EXPECT_TRUE(result.out.starts_with("usage: plughost COMMAND PLUGIN")) << result.out;
        EXPECT_EQ(result.err, "") << option;
    }
}

} // namespace
