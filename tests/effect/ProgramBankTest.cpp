/*
 * Runs the same checks on every listed effect core and plug-in. For the cores, it checks a
 * 16-program bank, with program names and values kept per program and parameters stored as given.
 * It also checks that observers are told once per change, that a program switch applies values in
 * the description's order, and that texts stay inside their buffers. PluginRecord checks the VST 2
 * record each plug-in builds from its description, and a fixed table pins the identifiers and
 * parameter counts of the shipped plug-ins. Buffers are prefilled with '#', so a '#' still just
 * past the allowed size proves nothing was written there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/effect/editors/EditorBase.h"
#include "plugins/ombrel/OmbrelEffect.h"
#include "plugins/quisel/QuiselEffect.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/support/EffectTypes.h"

using namespace gui;
using namespace effect;
using namespace plugins;

namespace {

constexpr std::size_t kProgramNameSize = EffectCore::kProgramNameSize;
// One more than kHostTextLength, to hold the terminator after the longest host text.
constexpr std::size_t kShortTextSize = kHostTextLength + 1;

template <typename Effect> constexpr std::int32_t parameterCountOf() {
    return static_cast<std::int32_t>(Effect::description.parameters.size());
}

// The byte at kProgramNameSize must still be '#', so getProgramName writes at most
// kProgramNameSize bytes, terminator included; the returned string ends at that terminator.
std::string programName(EffectCore& effect) {
    char text[kProgramNameSize + 8];
    std::memset(text, '#', sizeof(text));
    effect.getProgramName(text);
    EXPECT_EQ(text[kProgramNameSize], '#') << "wrote past the program name buffer";
    return text;
}

template <typename Effect> class ProgramBank : public testing::Test {};
using Effects = test_support::ListedEffectCores<testing::Types>;
TYPED_TEST_SUITE(ProgramBank, Effects);

TYPED_TEST(ProgramBank, UntouchedProgramsAreNumbered) {
    TypeParam effect;
    EXPECT_EQ(programName(effect), "Init 1");
    // A program that was never renamed reports Init and its number counted from 1, so program 0 is
    // Init 1 and program 15 is Init 16.
    for (int program = 0; program < 16; ++program) {
        effect.setProgram(program);
        EXPECT_EQ(programName(effect), "Init " + std::to_string(program + 1));
    }
}

TYPED_TEST(ProgramBank, RenamedProgramsKeepTheirName) {
    TypeParam effect;
    effect.setProgram(4);
    const struct {
        const char* given;
        const char* reported;
    } cases[] = {
        {"Warm pad", "Warm pad"},
        {"Init", "Init 5"},
        {"init", "init"},
        {"Init ", "Init "},
        {"", ""},
        {"A name that is far too long for the bank", "A name that is far too "},
        {"exactly twenty-three ch", "exactly twenty-three ch"},
    };
    // Names are set one after another on program 4. Exactly Init reads back as the default Init 5,
    // and any other text, even an empty one, is kept. Only the first 23 characters of a longer
    // name are kept.
    for (const auto& c : cases) {
        char text[64];
        std::strcpy(text, c.given);
        effect.setProgramName(text);
        EXPECT_EQ(programName(effect), c.reported) << c.given;
    }
    // Program 5 was never renamed, which shows that the names above stayed with program 4.
    effect.setProgram(5);
    EXPECT_EQ(programName(effect), "Init 6");
}

TYPED_TEST(ProgramBank, ValuesStayWithTheirProgram) {
    TypeParam effect;
    // Index 2, or the last index for an effect with fewer than three parameters.
    const std::int32_t index = std::min(2, parameterCountOf<TypeParam>() - 1);
    effect.setProgram(3);
    effect.setParameter(index, 0.3f);
    effect.setProgram(0);
    // Program 0 keeps its own value, so the 0.3 set under program 3 must not show there.
    EXPECT_NE(effect.getParameter(index), 0.3f);
    effect.setProgram(3);
    EXPECT_EQ(effect.getParameter(index), 0.3f);
}

TYPED_TEST(ProgramBank, ValuesAreStoredUnchangedAndOnlyForParameters) {
    TypeParam effect;
    const std::int32_t n = parameterCountOf<TypeParam>();
    // 1.5 lies outside 0 to 1 yet reads back unchanged, so values are stored without clamping.
    effect.setParameter(1, 1.5f);
    EXPECT_EQ(effect.getParameter(1), 1.5f);
    // An index equal to the count, and -1, name no parameter: the set is dropped, reading gives 0,
    // and no real parameter takes the 0.9.
    effect.setParameter(n, 0.9f);
    effect.setParameter(-1, 0.9f);
    EXPECT_EQ(effect.getParameter(n), 0.0f);
    EXPECT_EQ(effect.getParameter(-1), 0.0f);
    for (std::int32_t index = 0; index < n; ++index) {
        EXPECT_NE(effect.getParameter(index), 0.9f);
    }
    // The text getters must leave the buffer as it was for an index that names no parameter.
    char text[16] = "untouched";
    effect.getParameterName(n, text);
    effect.getParameterUnit(n, text);
    effect.getParameterText(n, text);
    EXPECT_STREQ(text, "untouched");
}

TYPED_TEST(ProgramBank, MeterLevelStartsAtZero) {
    TypeParam effect;
    EXPECT_EQ(effect.getMeterLevel(), 0.0f);
    EXPECT_EQ(effect.getMeterLevel(), 0.0f);
}

// Each plug-in's VST 2 record, made from its description.
template <typename Plugin> class PluginRecord : public testing::Test {};
using Plugins = test_support::ListedEffectPlugins<testing::Types>;
TYPED_TEST_SUITE(PluginRecord, Plugins);

TYPED_TEST(PluginRecord, ShapeAndIdentifierFromTheDescription) {
    // Made with no host, so the record's shape comes from the description alone.
    TypeParam effect(nullptr);
    ASSERT_TRUE(effect.ready());
    const EffectInfo& info = effect.getCore().info();
    const AEffect* record = effect.getRecord();
    EXPECT_EQ(record->numPrograms, 16);
    EXPECT_EQ(record->numParams, info.parameterCount());
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    // Every listed plug-in has a meter, processes in place and has an editor, and has no other
    // flag.
    EXPECT_EQ(record->flags, effFlagsHasVu | effFlagsCanReplacing | effFlagsHasEditor);
    ASSERT_EQ(std::strlen(info.uniqueId), 4u);
    // The five zeroed bytes give the four copied id characters a terminator before fourCharCode
    // reads them.
    char code[5] = {};
    std::memcpy(code, info.uniqueId, 4);
    EXPECT_EQ(record->uniqueID, fourCharCode(code));
    // The chunk query answers 0 for every listed plug-in.
    EXPECT_EQ(effect.dispatcher(effGetChunk, 0, 0, nullptr, 0.0f), 0);
}

// The identifiers and parameter counts the shipped plug-ins were published with: hosts find
// sessions' plug-ins by them, so none may change.
TEST(PluginRecord, ThePublishedIdentifiers) {
    const struct {
        EffectInfo info;
        std::int32_t parameters;
        const char* uniqueId;
    } published[] = {{TarvikEffect::description.info(), 9, "QmtT"},
                     {OmbrelEffect::description.info(), 7, "QmtO"},
                     {QuiselEffect::description.info(), 5, "QmtQ"}};
    for (const auto& p : published) {
        EXPECT_EQ(p.info.parameterCount(), p.parameters) << p.info.name;
        EXPECT_STREQ(p.info.uniqueId, p.uniqueId) << p.info.name;
    }
}

// Counts what the effect tells its observer.
class MarkCounter : public ParameterObserver {
public:
    // Parameter marks are kept in order, so the test can compare the exact sequence.
    void parameterChanged(std::int32_t index) override { parameters.push_back(index); }
    void everythingChanged() override { ++everything; }
    std::vector<std::int32_t> parameters;
    int everything = 0;
};

// One mark per change: a parameter set marks that parameter (also one that is not a
// parameter: the editor then refreshes everything); a switch or a rename marks everything
// once, not each value it applies.
TYPED_TEST(ProgramBank, EachChangeMarksTheObserverOnce) {
    TypeParam effect;
    MarkCounter marks;
    effect.setObserver(&marks);
    effect.setParameter(1, 0.5f);
    effect.setParameter(parameterCountOf<TypeParam>(), 0.5f);
    EXPECT_EQ(marks.parameters, (std::vector<std::int32_t>{1, parameterCountOf<TypeParam>()}));
    EXPECT_EQ(marks.everything, 0);
    effect.setProgram(2);
    EXPECT_EQ(marks.everything, 1);
    // A rename counts as an everything mark, not a parameter mark, so the parameter list stays at
    // two entries.
    effect.setProgramName("Lead");
    EXPECT_EQ(marks.everything, 2);
    EXPECT_EQ(marks.parameters.size(), 2u);
    effect.setObserver(nullptr);
    // Once the observer is cleared, changes are no longer reported to it.
    effect.setParameter(1, 0.25f);
    EXPECT_EQ(marks.parameters.size(), 2u);
}

// Counts update calls; idle calls it at most once for the marks that came before.
class UpdateCounter : public EditorBase {
public:
    void update() override { ++updates; }
    int updates = 0;
};

TYPED_TEST(ProgramBank, EveryParameterChangeAsksTheEditorToRefresh) {
    TypeParam effect;
    UpdateCounter editor;
    effect.setObserver(&editor);
    effect.setParameter(parameterCountOf<TypeParam>(), 0.5f);
    // Idle runs the update that the set asked for, even for an index outside the parameters.
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
    // A program switch also leads to exactly one update at the next idle.
    effect.setProgram(2);
    editor.idle();
    EXPECT_EQ(editor.updates, 2);
    // Cleared because the editor, declared after the effect, is destroyed first, and the effect
    // must not keep a pointer to it.
    effect.setObserver(nullptr);
}

// Watches the order in which a program switch applies its values.
template <typename Effect> class OrderWatcher : public Effect {
public:
    // Records the index, then calls the effect's own applyParameter, so the switch still works as
    // usual.
    void applyParameter(std::int32_t index, float value) override {
        order.push_back(index);
        Effect::applyParameter(index, value);
    }
    std::vector<std::int32_t> order;
};

// The switch applies every value once, in the order the effect's description gives.
TYPED_TEST(ProgramBank, ProgramSwitchAppliesEveryValueOnceInTheTablesOrder) {
    OrderWatcher<TypeParam> effect;
    // Cleared after construction, so only what the switch below applies is recorded.
    effect.order.clear();
    effect.setProgram(1);
    const auto& order = TypeParam::description.programOrder;
    EXPECT_EQ(effect.order, std::vector<std::int32_t>(order.begin(), order.end()));
    std::vector<std::int32_t> sorted = effect.order;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, position i must hold i, so each index from 0 up appears and none is skipped.
    for (std::int32_t index = 0; index < parameterCountOf<TypeParam>(); ++index) {
        EXPECT_EQ(sorted[static_cast<std::size_t>(index)], index);
    }
}

// Names and units are the table's texts cut to what the buffer holds (so units longer than
// 8 characters, which end in blanks, read the same in every host); no text is written past
// the buffer. The texts themselves are checked through the shipped libraries.
TYPED_TEST(ProgramBank, ParameterTextsStayInsideTheirBuffer) {
    TypeParam effect;
    for (std::int32_t index = 0; index < parameterCountOf<TypeParam>(); ++index) {
        SCOPED_TRACE(testing::Message() << "parameter " << index);
        const ParameterSpec& parameter =
            TypeParam::description.parameters[static_cast<std::size_t>(index)];
        char text[kShortTextSize + 8];
        std::memset(text, '#', sizeof(text));
        effect.getParameterName(index, text);
        // The expected name is the table's text cut to kShortTextSize - 1 characters, the most the
        // buffer holds before its terminator.
        EXPECT_EQ(std::string(text),
                  std::string(parameter.name.text).substr(0, kShortTextSize - 1));
        EXPECT_EQ(text[kShortTextSize], '#');
        effect.getParameterUnit(index, text);
        EXPECT_EQ(std::string(text),
                  std::string(parameter.unit.text).substr(0, kShortTextSize - 1));
        EXPECT_EQ(text[kShortTextSize], '#');
        effect.getParameterText(index, text);
        // Value texts change with the value, so only their length is checked.
        EXPECT_LT(std::strlen(text), kShortTextSize);
        EXPECT_EQ(text[kShortTextSize], '#');
    }
}

TEST(QuiselDelay, DelayLengthInWholeSamplesWithinTheRing) {
    QuiselEffect effect;
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.0f, "      0"},  {1.0f, "   1764"},          {0.25f, "    441"},
                 {-1.0f, "      0"}, {std::nanf(""), "      0"}, {1e9f, "  44099"}};
    for (const auto& c : cases) {
        effect.setParameter(QuiselEffect::delayTime, c.value);
        char text[16];
        effect.getParameterText(QuiselEffect::delayTime, text);
        EXPECT_STREQ(text, c.text) << c.value;
        // NaN never compares equal to itself, so only the other values are checked to be stored as
        // given.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(effect.getParameter(QuiselEffect::delayTime), c.value);
        }
    }
}

} // namespace
