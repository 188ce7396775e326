/*
 * Drives effects through the record's dispatcher the way a host does, then checks the answers, the
 * state changes and the record fields that follow. Most tests use BareEffect with no host, so
 * every answer comes from the framework's defaults. The editor tests attach a CountingEditor, and
 * the last test sends the host's rate through a CoreEffect to a plug-in core. Every opcode goes
 * through dispatch, which calls the record's own dispatcher with the record as its first argument,
 * just as a host does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/effect/boundary/CoreEffect.h"
#include "framework/effect/editors/EditorBase.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/effect/BareEffect.h"
#include "tests/support/RecordingHost.h"

using namespace effect;

namespace {

std::intptr_t dispatch(AEffect* record, std::int32_t opcode, std::int32_t index = 0,
                       std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

// One row of the default table: the opcode, its index and value arguments, and the answer the
// dispatcher must give.
struct OpcodeCase {
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    std::intptr_t expected;
};

// What a host sees from an effect that keeps every default.
const OpcodeCase defaultAnswers[] = {
    {effIdentify, 0, 0, 0x4E764566},
    {effIdentify, 7, -3, 0x4E764566},
    {effGetVstVersion, 0, 0, 2},
    {effGetPlugCategory, 0, 0, 0},
    {effKeysRequired, 0, 0, 1},
    {effCanBeAutomated, 0, 0, 1},
    {effCanBeAutomated, 999, 0, 1},
    {effGetNumProgramCategories, 0, 0, 1},
    {effConnectInput, 0, 1, 1},
    {effConnectOutput, 1, 0, 1},
    {effGetChunk, 0, 0, 0},
    {effSetChunk, 0, 0, 0},
    {effGetTailSize, 0, 0, 0},
    {effEditGetRect, 0, 0, 0},
    {effEditOpen, 0, 0, 0},
    {effGetProgram, 0, 0, 0},
    {59, 0, 0, 0},
    {-1, 0, 0, 0},
    {1000, 0, 0, 0},
};

TEST(Dispatcher, DefaultAnswers) {
    BareEffect effect(nullptr);
    for (const OpcodeCase& c : defaultAnswers) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode);
        char scratch[64] = {};
        void* chunk = nullptr;
        // effGetChunk writes a pointer through ptr, so it gets the address of a pointer; every
        // other opcode gets a zeroed 64-byte buffer to write into.
        void* ptr = c.opcode == effGetChunk ? static_cast<void*>(&chunk) : scratch;
        EXPECT_EQ(dispatch(effect.getRecord(), c.opcode, c.index, c.value, ptr), c.expected);
    }
}

TEST(Dispatcher, TextQueriesLeaveTheTextOfTheDefaultsAlone) {
    BareEffect effect(nullptr);
    for (std::int32_t opcode :
         {effGetEffectName, effGetVendorString, effGetProductString, effGetErrorText, effCanDo}) {
        // The buffer is filled first so the test can tell that the default handlers wrote nothing,
        // not even a terminator.
        char text[64] = "untouched";
        EXPECT_EQ(dispatch(effect.getRecord(), opcode, 0, 0, text), 0);
        EXPECT_STREQ(text, "untouched");
    }
}

TEST(Dispatcher, NullTextPointersAreIgnored) {
    BareEffect effect(nullptr);
    for (std::int32_t opcode : {effSetProgramName, effGetProgramName, effGetParamLabel,
                                effGetParamDisplay, effGetParamName, effEditGetRect}) {
        // Each opcode must answer 0 without writing through the null pointer.
        EXPECT_EQ(dispatch(effect.getRecord(), opcode, 0, 0, nullptr), 0);
    }
}

TEST(Dispatcher, MeterLevelIsScaledAndTruncated) {
    BareEffect effect(nullptr);
    const struct {
        float level;
        std::intptr_t expected;
    } cases[] = {{0.5f, 16383},   {1.0f, 32767},      {0.0f, 0},
                 {-0.5f, -16383}, {std::nanf(""), 0}, {1e30f, 2147483647}};
    // The expected answers are the level times 32767, truncated toward zero: 0.5 gives 16383.5 and
    // so 16383, and -0.5 gives -16383. NaN gives 0, and a huge level stops at the largest 32-bit
    // value.
    for (const auto& c : cases) {
        effect.meter = c.level;
        EXPECT_EQ(dispatch(effect.getRecord(), effGetVu), c.expected) << c.level;
    }
}

TEST(Dispatcher, MainsChangedSuspendsOnZeroAndResumesOtherwise) {
    BareEffect effect(nullptr);
    // A value of 0 suspends and any other value resumes, here 1 and then -1, so one suspend and
    // two resumes are counted.
    dispatch(effect.getRecord(), effMainsChanged, 0, 0);
    dispatch(effect.getRecord(), effMainsChanged, 0, 1);
    dispatch(effect.getRecord(), effMainsChanged, 0, -1);
    EXPECT_EQ(effect.suspendCount, 1);
    EXPECT_EQ(effect.resumeCount, 2);
}

TEST(Dispatcher, SetProgramIgnoresNumbersOutsideTheBank) {
    BareEffect effect(nullptr);
    const struct {
        std::intptr_t program;
        std::int32_t expected;
    } cases[] = {{3, 3}, {16, 3}, {-1, 3}, {15, 15}, {1 << 20, 15}, {0, 0}};
    // Programs are set in turn, and only 0 to 15 fit the 16-program bank. So 16, -1 and 1 << 20
    // leave the previous program current, and the dispatcher answers 0 either way.
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch(effect.getRecord(), effSetProgram, 0, c.program), 0);
        EXPECT_EQ(effect.currentProgram.load(), c.expected) << c.program;
    }
}

TEST(Dispatcher, SampleRateAndBlockSize) {
    BareEffect effect(nullptr);
    // 44100 and 1024 are what a fresh effect holds before the host sends anything.
    EXPECT_EQ(effect.sampleRate, 44100.0f);
    EXPECT_EQ(effect.blockSize, 1024);
    dispatch(effect.getRecord(), effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effect.getRecord(), effSetBlockSize, 0, 256);
    EXPECT_EQ(effect.sampleRate, 48000.0f);
    EXPECT_EQ(effect.blockSize, 256);
    // The combined opcode takes the block size from value and the rate from opt, and it answers 1;
    // the answers of the single setters are not checked.
    EXPECT_EQ(dispatch(effect.getRecord(), effSetBlockSizeAndSampleRate, 0, 512, nullptr, 96000.0f),
              1);
    EXPECT_EQ(effect.blockSize, 512);
    EXPECT_EQ(effect.sampleRate, 96000.0f);
}

TEST(Dispatcher, SynthFlagChangesTheCategory) {
    BareEffect effect(nullptr);
    effect.setIsSynth(true);
    // The category follows the synth flag at once: 2 while the flag is set, 0 once it is cleared.
    EXPECT_EQ(dispatch(effect.getRecord(), effGetPlugCategory), 2);
    effect.setIsSynth(false);
    EXPECT_EQ(dispatch(effect.getRecord(), effGetPlugCategory), 0);
}

// Editor stub that counts updates, reports a 350 by 290 size only while sized is set, answers 7
// from open and flags its own destruction.
class CountingEditor : public EditorBase {
public:
    explicit CountingEditor(bool* destroyed) : destroyed(destroyed) {}
    ~CountingEditor() override { *destroyed = true; }
    void update() override { ++updates; }
    bool getSize(std::int32_t& width, std::int32_t& height) override {
        width = 350;
        height = 290;
        return sized;
    }
    std::int32_t open(void* parent) override {
        // The base open runs first, so whatever it keeps about the parent is still kept; the 7
        // then shows that the dispatcher passes on the editor's own answer.
        EditorBase::open(parent);
        return 7;
    }
    int updates = 0;
    bool sized = false;
    bool* destroyed;
};

TEST(Dispatcher, CloseReturnsOneAndDestroysEffectAndEditor) {
    bool effectGone = false;
    bool editorGone = false;
    auto* effect = new BareEffect(nullptr);
    effect->destroyed = &effectGone;
    // Attaching the editor sets effFlagsHasEditor, and effClose then deletes both the effect and
    // the editor, which the two flags record.
    effect->attachEditor(new CountingEditor(&editorGone));
    AEffect* record = effect->getRecord();
    EXPECT_EQ(record->flags & effFlagsHasEditor, effFlagsHasEditor);
    // effClose answers 1 and deletes the heap-made effect, so the test must not delete it again.
    EXPECT_EQ(dispatch(record, effClose), 1);
    EXPECT_TRUE(effectGone);
    EXPECT_TRUE(editorGone);
}

TEST(Dispatcher, EditorOpcodesReachTheEditor) {
    bool editorGone = false;
    BareEffect effect(nullptr);
    auto* editor = new CountingEditor(&editorGone);
    effect.attachEditor(editor);
    int parent = 0;
    EXPECT_EQ(dispatch(effect.getRecord(), effEditOpen, 0, 0, &parent), 7);
    // Two updates posted before the first idle run update only once, and the second idle finds
    // nothing pending.
    editor->postUpdate();
    editor->postUpdate();
    dispatch(effect.getRecord(), effEditIdle);
    dispatch(effect.getRecord(), effEditIdle);
    EXPECT_EQ(editor->updates, 1);
    // A marker pointer shows that the rectangle pointer is left alone while getSize reports false.
    ERect* rect = reinterpret_cast<ERect*>(0x1234);
    EXPECT_EQ(dispatch(effect.getRecord(), effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, reinterpret_cast<ERect*>(0x1234));
    editor->sized = true;
    // With sized set, the dispatcher answers 1 and points rect at a rectangle that spans the
    // editor's reported size from the origin.
    ASSERT_EQ(dispatch(effect.getRecord(), effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 290);
    EXPECT_EQ(rect->right, 350);
    // Detaching clears effFlagsHasEditor, and the test then deletes the editor itself.
    effect.attachEditor(nullptr);
    EXPECT_EQ(effect.getRecord()->flags & effFlagsHasEditor, 0);
    delete editor;
}

TEST(Record, FreshRecordValues) {
    // Seven parameters show that numParams comes from the constructor argument, not from the
    // default of 4.
    BareEffect effect(nullptr, 16, 7);
    const AEffect* record = effect.getRecord();
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->numPrograms, 16);
    EXPECT_EQ(record->numParams, 7);
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->uniqueID, 0x4E6F4566);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->object, &effect);
    EXPECT_EQ(record->user, nullptr);
    // Every byte of the reserved future array starts at 0.
    for (char c : record->future) {
        EXPECT_EQ(c, 0);
    }
}

TEST(Record, FlagSettersSetAndClearTheirBits) {
    BareEffect effect(nullptr);
    using Setter = void (BareEffect::*)(bool);
    const struct {
        Setter setter;
        std::int32_t bit;
    } cases[] = {
        {&BareEffect::setHasClip, 2},
        {&BareEffect::setHasMeter, 4},
        {&BareEffect::setCanMono, 8},
        {&BareEffect::setCanReplace, 16},
        {&BareEffect::setProgramsAreChunks, 32},
        {&BareEffect::setIsSynth, 256},
        {&BareEffect::setNoSoundInStop, 512},
        {&BareEffect::setAsyncOperation, 1024},
        {&BareEffect::setExternalBuffer, 2048},
    };
    // Starting from flags of 0, each setter must set only its own bit, and clearing it must bring
    // flags back to 0, so no setter touches another setter's bit.
    for (const auto& c : cases) {
        (effect.*c.setter)(true);
        EXPECT_EQ(effect.getRecord()->flags, c.bit);
        (effect.*c.setter)(false);
        EXPECT_EQ(effect.getRecord()->flags, 0);
    }
}

// VST 2 hosts tell the rate with either opcode; the core takes it at the next resume.
TEST(HostRate, BothVst2OpcodesReachTheCoreAtResume) {
    for (const bool withBlockSize : {false, true}) {
        RecordingHost host;
        plugins::TarvikEffect core;
        CoreEffect effect(host.callback(), core, plugins::TarvikEffect::description.info());
        AEffect* record = effect.getRecord();
        if (withBlockSize) {
            record->dispatcher(record, effSetBlockSizeAndSampleRate, 0, 512, nullptr, 96000.0f);
        } else {
            record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 96000.0f);
        }
        // The dispatched rate has not reached the core yet, which still reports the default 44100.
        EXPECT_EQ(core.rateScale().rate(), 44100.0) << "before resume";
        // Resuming through effMainsChanged with 1 is what hands the stored rate to the core,
        // whichever opcode brought it.
        record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);
        EXPECT_EQ(core.rateScale().rate(), 96000.0) << (withBlockSize ? "with block size" : "");
    }
}

} // namespace
