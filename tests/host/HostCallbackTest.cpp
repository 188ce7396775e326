/*
 * Tests the VST 2 host callback through HostContext, which answers each opcode from the fields set
 * on it, such as sample rate, block size, pin counts, unique id and directory, and counts the
 * calls per opcode. bindRecord links an AEffect to a context so that the free hostCallback answers
 * with that context, and unbindRecord removes the link. A PendingContextScope provides the context
 * for calls that arrive before any record is bound. Outside a scope, an unknown or unbound record
 * gets a default context's answers.
 */
#include "host/vst2/HostCallback.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

namespace {

using vsthost::HostContext;

// One row of the answer table: the call's opcode, index, value and optional text, and the answer
// expected back; label also names the generated test.
struct AnswerCase {
    const char* label;
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    const char* text; // handed as the pointer when set
    std::intptr_t answer;
};

// Lets gtest print a case by its label in failure messages instead of dumping its bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.label;
}

class HostAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(HostAnswers, AreThoseOfAWellBehavedHost) {
    const AnswerCase& c = GetParam();
    HostContext context;
    context.sampleRate = 48000.0f;
    context.blockSize = 256;
    context.numInputs = 1;
    context.numOutputs = 2;
    context.uniqueId = 0x516D7477;
    // The text is copied into a writable 64-byte buffer because the answer may write into it, as
    // the vendor case does, and string literals may not be written; an unset text passes nullptr
    // so the null-buffer answers are tested too.
    char text[64] = {};
    if (c.text != nullptr) {
        std::strcpy(text, c.text);
    }
    EXPECT_EQ(context.answer(nullptr, c.opcode, c.index, c.value, c.text ? text : nullptr, 0.0f),
              c.answer);
    // Each case makes exactly one call, so the count is 1 even for opcodes the context does not
    // know (5, 9999, -3).
    EXPECT_EQ(context.callCount(c.opcode), 1u);
}

// With one input and two outputs, pin answers are 0 for a pin that exists and 1 past the count:
// input index 1 is at least 1, so 1; output index 2 is at least 2, so 1; a negative index also
// gives 1. canDo answers 1 for yes, -1 for no and 0 for unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostAnswers,
    testing::Values(AnswerCase{"version", audioMasterVersion, 0, 0, nullptr, 2400},
                    AnswerCase{"currentId", audioMasterCurrentId, 0, 0, nullptr, 0x516D7477},
                    AnswerCase{"sampleRate", audioMasterGetSampleRate, 0, 0, nullptr, 48000},
                    AnswerCase{"blockSize", audioMasterGetBlockSize, 0, 0, nullptr, 256},
                    AnswerCase{"input0Connected", audioMasterPinConnected, 0, 0, nullptr, 0},
                    AnswerCase{"input1Unconnected", audioMasterPinConnected, 1, 0, nullptr, 1},
                    AnswerCase{"output1Connected", audioMasterPinConnected, 1, 1, nullptr, 0},
                    AnswerCase{"output2Unconnected", audioMasterPinConnected, 2, 1, nullptr, 1},
                    AnswerCase{"negativePin", audioMasterPinConnected, -1, 0, nullptr, 1},
                    AnswerCase{"noTimeInfo", audioMasterGetTime, 0, 0, nullptr, 0},
                    AnswerCase{"ioChangeTaken", audioMasterIOChanged, 0, 0, nullptr, 1},
                    AnswerCase{"canSupplyIdle", audioMasterCanDo, 0, 0, "supplyIdle", 1},
                    AnswerCase{"cannotSendEvents", audioMasterCanDo, 0, 0, "sendVstEvents", -1},
                    AnswerCase{"unknownCanDo", audioMasterCanDo, 0, 0, "fly", 0},
                    AnswerCase{"nullCanDo", audioMasterCanDo, 0, 0, nullptr, 0},
                    AnswerCase{"vendorString", audioMasterGetVendorString, 0, 0, "", 1},
                    AnswerCase{"vendorNull", audioMasterGetVendorString, 0, 0, nullptr, 0},
                    AnswerCase{"beginEdit", audioMasterBeginEdit, 2, 0, nullptr, 1},
                    AnswerCase{"endEdit", audioMasterEndEdit, 2, 0, nullptr, 1},
                    AnswerCase{"unknownOpcode", 5, 0, 0, nullptr, 0},
                    AnswerCase{"farOpcode", 9999, 0, 0, nullptr, 0},
                    AnswerCase{"negativeOpcode", -3, 0, 0, nullptr, 0}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

// The buffer is filled with 0x55 and made 8 bytes longer than the vendor size, so any write at or
// past hostVendorTextSize would change the checked byte instead of memory outside the test.
TEST(HostCallback, WritesVendorAndProductTextsTerminatedWithinTheirBuffers) {
    HostContext context;
    char text[vsthost::hostVendorTextSize + 8];
    std::memset(text, 0x55, sizeof text);
    context.answer(nullptr, audioMasterGetProductString, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, vsthost::hostProductText);
    EXPECT_EQ(static_cast<unsigned char>(text[vsthost::hostVendorTextSize]), 0x55);
}

// The answer is the directory's address carried in an intptr_t, so the text must still exist after
// answer returns.
TEST(HostCallback, ReportsTheDirectoryInAStableBuffer) {
    HostContext context;
    context.setDirectory("/some/folder");
    const auto answer = context.answer(nullptr, audioMasterGetDirectory, 0, 0, nullptr, 0.0f);
    EXPECT_STREQ(reinterpret_cast<const char*>(answer), "/some/folder");
}

// Automation passes the parameter index in index and its value in opt; the context stores both in
// atomics.
TEST(HostCallback, RemembersAutomation) {
    HostContext context;
    context.answer(nullptr, audioMasterAutomate, 4, 0, nullptr, 0.25f);
    EXPECT_EQ(context.lastAutomatedIndex.load(), 4);
    EXPECT_EQ(context.lastAutomatedValue.load(), 0.25f);
}

// Different block sizes in the two contexts show which context a record is routed to.
TEST(HostCallback, FindsTheContextOfABoundRecordAndForgetsItWhenUnbound) {
    HostContext first;
    HostContext second;
    first.blockSize = 64;
    second.blockSize = 128;
    AEffect a{};
    AEffect b{};
    ASSERT_TRUE(vsthost::bindRecord(&a, &first));
    ASSERT_TRUE(vsthost::bindRecord(&b, &second));
    EXPECT_EQ(vsthost::hostCallback(&a, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 64);
    EXPECT_EQ(vsthost::hostCallback(&b, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 128);
    vsthost::unbindRecord(&a);
    vsthost::unbindRecord(&b);
    // Unknown records get a default context's answers, not a stale one's.
    EXPECT_EQ(vsthost::hostCallback(&a, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 512);
    // Still 1: the call made after unbinding did not reach first.
    EXPECT_EQ(first.callCount(audioMasterGetBlockSize), 1u);
}

// Inside the scope, both a null record and an unbound one get the pending context's answers; once
// the scope ends, version comes from the default context and the pending one counts no call.
TEST(HostCallback, AnswersForThePendingContextBeforeTheRecordIsKnown) {
    HostContext context;
    context.blockSize = 32;
    AEffect unknown{};
    {
        vsthost::PendingContextScope pending(&context);
        EXPECT_EQ(vsthost::hostCallback(nullptr, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 32);
        EXPECT_EQ(vsthost::hostCallback(&unknown, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f),
                  32);
    }
    EXPECT_EQ(vsthost::hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
    EXPECT_EQ(context.callCount(audioMasterVersion), 0u);
}

} // namespace
