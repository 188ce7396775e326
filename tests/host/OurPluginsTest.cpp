// What a host sees of each listed effect through plughost info: the record's counts, the
// programs, and every parameter's texts exactly as written into the host's buffers, which are
// the core's (a name or unit longer than a host shows reaches it as its first 8 characters).
#include "tests/host/CommandRunner.h"
#include "tests/support/EffectFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>

namespace {

class OurPlugins : public testing::TestWithParam<test_support::EffectFiles> {
protected:
    void SetUp() override {
        if (std::string(GetParam().vst2).empty()) {
            GTEST_SKIP() << GetParam().name() << ": this build makes no VST 2 library";
        }
        core.reset(GetParam().effect->parts.makeCore());
        ASSERT_NE(core, nullptr);
    }
    // A new instance of the effect's core, which the library's texts must agree with.
    std::unique_ptr<effect::EffectCore> core;
};

std::string textOf(void (effect::EffectCore::*read)(std::int32_t, char*) const,
                   const effect::EffectCore& core, std::int32_t index) {
    char text[effect::kHostTextLength + 1] = {};
    (core.*read)(index, text);
    return text;
}

TEST_P(OurPlugins, InfoJsonShowsRecordProgramsAndParameterTexts) {
    const std::size_t count = static_cast<std::size_t>(core->parameterCount());
    const CommandResult result = runPlughost({"info", "--json", GetParam().vst2});
    // A text written past its buffer would make info fail with the reason on stderr.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto report = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out;
    EXPECT_EQ(report["presets"].size(), 16u);
    EXPECT_EQ(report["parameters"].size(), count);

    const nlohmann::json& json = report["vst2"];
    EXPECT_EQ(json["magic"], "VstP");
    EXPECT_EQ(json["version"], 1);
    EXPECT_EQ(json["numPrograms"], 16);
    EXPECT_EQ(json["numParams"], count);
    EXPECT_EQ(json["numInputs"], 1);
    EXPECT_EQ(json["numOutputs"], 2);
    EXPECT_EQ(json["initialDelay"], 0);
    EXPECT_EQ(json["ioRatio"], 1.0);
    EXPECT_EQ(json["vstVersion"], 2);

    ASSERT_EQ(json["programs"].size(), 16u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(json["programs"][k]["index"], k);
        EXPECT_EQ(json["programs"][k]["name"], "Init " + std::to_string(k + 1));
    }
    ASSERT_EQ(json["parameters"].size(), count);
    using effect::EffectCore;
    for (std::size_t i = 0; i < count; ++i) {
        const nlohmann::json& p = json["parameters"][i];
        const auto index = static_cast<std::int32_t>(i);
        EXPECT_EQ(p["index"], i);
        EXPECT_EQ(p["name"], textOf(&EffectCore::getParameterName, *core, index)) << i;
        EXPECT_EQ(p["unit"], textOf(&EffectCore::getParameterUnit, *core, index)) << i;
        EXPECT_EQ(p["display"], textOf(&EffectCore::getParameterText, *core, index)) << i;
        EXPECT_EQ(p["value"], core->getParameter(index)) << i;
        // The description's texts, cut to what a host takes.
        const effect::ParameterSpec& spec = GetParam().effect->parts.info.parameters[i];
        EXPECT_EQ(p["name"], std::string(spec.name.text).substr(0, effect::kHostTextLength)) << i;
        EXPECT_EQ(p["unit"], std::string(spec.unit.text).substr(0, effect::kHostTextLength)) << i;
    }
}

TEST_P(OurPlugins, InfoTextListsTheSameProgramsAndCounts) {
    const CommandResult result = runPlughost({"info", GetParam().vst2});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const std::string& expected :
         {std::string("numPrograms    16"),
          "numParams      " + std::to_string(core->parameterCount()),
          std::string("numInputs      1"), std::string("numOutputs     2"),
          std::string("    15  \"Init 16\"")}) {
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, OurPlugins, testing::ValuesIn(test_support::effectFiles()),
                         test_support::EffectFilesName());

} // namespace
