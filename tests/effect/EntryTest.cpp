/*
 * Checks createPluginRecord, which asks the host for its version, makes an instance with the
 * factory it is given, and hands back that instance's record or null. Each of these gives null: a
 * missing host, a host answering version 0, a factory that returns null or throws, and an instance
 * that is not ready. effectsMade counts the factory's calls, so a test can see that none was made.
 */
#include <gtest/gtest.h>

#include <new>

#include "framework/effect/boundary/PluginEntry.h"
#include "tests/effect/BareEffect.h"
#include "tests/support/RecordingHost.h"

namespace {

int effectsMade = 0;

// Counts each call, so a test can tell whether the entry reached the factory.
EffectBase* makeBareEffect(audioMasterCallback host) {
    ++effectsMade;
    return new BareEffect(host);
}

TEST(Entry, AsksTheHostsVersionFirstWithNoRecord) {
    RecordingHost host;
    AEffect* record = createPluginRecord(host.callback(), makeBareEffect);
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(host.calls[0].effect, nullptr);
    // Closing the record deletes the instance made here.
    EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(Entry, AHostOfVersionZeroGetsNoPlugin) {
    RecordingHost host;
    host.answer(audioMasterVersion, 0);
    effectsMade = 0;
    EXPECT_EQ(createPluginRecord(host.callback(), makeBareEffect), nullptr);
    EXPECT_EQ(effectsMade, 0);
    EXPECT_EQ(createPluginRecord(nullptr, makeBareEffect), nullptr);
}

TEST(Entry, FailedAllocationGivesNoRecord) {
    RecordingHost host;
    EXPECT_EQ(createPluginRecord(host.callback(),
                                 [](audioMasterCallback) -> EffectBase* { return nullptr; }),
              nullptr);
}

// An instance that could not make all it needs is destroyed and gives no record; the
// failure is that instance's own: the next one is made as usual.
TEST(Entry, AnInstanceThatIsNotReadyGivesNoRecordAndTheNextOneWorks) {
    RecordingHost host;
    // These are static so the captureless lambda below can use them without capturing them.
    // failNext makes only the first instance not ready.
    static bool destroyed = false;
    static bool failNext = true;
    destroyed = false;
    auto make = [](audioMasterCallback h) -> EffectBase* {
        auto* effect = new BareEffect(h);
        effect->destroyed = &destroyed;
        effect->notReady = failNext;
        failNext = false;
        return effect;
    };
    EXPECT_EQ(createPluginRecord(host.callback(), make), nullptr);
    EXPECT_TRUE(destroyed);
    destroyed = false;
    AEffect* record = createPluginRecord(host.callback(), make);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(destroyed);
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(destroyed);
}

// Nothing thrown while an instance is made leaves the entry.
TEST(Entry, AnExceptionWhileMakingGivesNoRecord) {
    RecordingHost host;
    auto make = [](audioMasterCallback) -> EffectBase* { throw std::bad_alloc(); };
    EXPECT_EQ(createPluginRecord(host.callback(), make), nullptr);
}

} // namespace
