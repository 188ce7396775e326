/*
 * Tests the library and instance classes directly, without the plughost executable.
 * PluginLibrary::load opens a plug-in file and finds its entry function, filling error when it
 * fails. PluginInstance::create calls that entry on a shared library pointer and returns an
 * instance, or null with an error. FixtureInstance loads the good fixture before each test. The
 * tests check texts read back from the plug-in, the host state each instance keeps, closing, and
 * the record of texts written past their buffers.
 */
#include "host/vst2/PluginInstance.h"
#include "host/vst2/PluginLibrary.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using vsthost::PluginInstance;
using vsthost::PluginLibrary;

struct LoadFailure {
    const char* label;
    const char* path;
    const char* message; // a part of the one-line error
};

void PrintTo(const LoadFailure& c, std::ostream* out) {
    *out << c.label;
}

class LoadFailures : public testing::TestWithParam<LoadFailure> {};

// create runs only when load returned a library. Whichever step fails must leave exactly one line
// in error and no instance.
TEST_P(LoadFailures, GiveOneLineErrorAndNoInstance) {
    const LoadFailure& c = GetParam();
    std::string error;
    std::unique_ptr<PluginInstance> instance;
    if (auto library = PluginLibrary::load(c.path, error)) {
        instance = PluginInstance::create(library, error);
    }
    EXPECT_EQ(instance, nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// notALibrary points at the plughost executable, a file that exists but still cannot be loaded as
// a plug-in.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailures,
    testing::Values(LoadFailure{"missingFile", "/nonexistent/Plugin.so", "cannot load"},
                    LoadFailure{"notALibrary", PLUGHOST, "cannot load"},
                    LoadFailure{"noEntryPoint", FIXTURE_NO_ENTRY, "no entry point"},
                    LoadFailure{"mainReturnsNull", FIXTURE_NULL_MAIN,
                                "returned no plug-in record"}),
    [](const testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.label); });

// The good fixture exports both entry names, and entryName reports the one that was chosen. A
// library with only main still yields a working instance. The same error string is reused across
// both loads.
TEST(PluginLibrary, PrefersVSTPluginMainAndFallsBackToMain) {
    std::string error;
    auto both = PluginLibrary::load(FIXTURE_GOOD, error);
    ASSERT_NE(both, nullptr) << error;
    EXPECT_EQ(both->entryName(), "VSTPluginMain");
    auto mainOnly = PluginLibrary::load(FIXTURE_MAIN_ONLY, error);
    ASSERT_NE(mainOnly, nullptr) << error;
    EXPECT_EQ(mainOnly->entryName(), "main");
    EXPECT_NE(PluginInstance::create(mainOnly, error), nullptr) << error;
}

class FixtureInstance : public testing::Test {
protected:
    // A failed ASSERT ends SetUp, and gtest then skips the test body, so every test can assume
    // both pointers are set.
    void SetUp() override {
        std::string error;
        library = PluginLibrary::load(FIXTURE_GOOD, error);
        ASSERT_NE(library, nullptr) << error;
        plugin = PluginInstance::create(library, error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    // The library is kept as a shared pointer so that a test can create a second instance from it.
    std::shared_ptr<PluginLibrary> library;
    std::unique_ptr<PluginInstance> plugin;
};

TEST_F(FixtureInstance, CallbacksDuringTheEntryCallReachTheInstancesOwnHost) {
    // The fixture asks for the version with no record and the sample rate with its record
    // before returning it.
    EXPECT_EQ(plugin->host().callCount(audioMasterVersion), 1u);
    EXPECT_EQ(plugin->host().callCount(audioMasterGetSampleRate), 1u);
}

TEST_F(FixtureInstance, ReadsTextsAsWrittenWithBlanks) {
    // The plug-in is opened before any of its texts are read.
    plugin->open();
    EXPECT_EQ(plugin->parameterName(2), " Spare  ");
    EXPECT_EQ(plugin->parameterUnit(2), " units  ");
    EXPECT_EQ(plugin->parameterDisplay(0), "  0.5000");
    EXPECT_EQ(plugin->programName(), "Bright");
    // Switching to program 2 changes the name that programName reads.
    plugin->setProgram(2);
    EXPECT_EQ(plugin->programName(), "Name of 23 characters..");
    EXPECT_EQ(plugin->effectName(), "Fixture");
    // An index the plug-in does not have: it writes nothing, the host reads an empty text.
    EXPECT_EQ(plugin->parameterName(3), "");
    // None of the texts read above went past its buffer.
    EXPECT_TRUE(plugin->textFaults().empty());
}

TEST_F(FixtureInstance, PassesCanDoQuestionsAndProgramNames) {
    // The question is passed through and the plug-in's answer is returned as it is: 1 for bypass,
    // 0 for a question it does not answer yes to.
    EXPECT_EQ(plugin->canDo("bypass"), 1);
    EXPECT_EQ(plugin->canDo("offline"), 0);
    plugin->setProgramName("Renamed");
    EXPECT_EQ(plugin->programName(), "Renamed");
}

TEST_F(FixtureInstance, TwoInstancesOfOneLibraryKeepTheirOwnState) {
    std::string error;
    auto other = PluginInstance::create(library, error);
    ASSERT_NE(other, nullptr) << error;
    // Both instances start with parameter 0 at 0.5 from program 0, and setting it in one instance
    // leaves the other unchanged.
    plugin->setParameter(0, 0.125f);
    EXPECT_EQ(plugin->parameter(0), 0.125f);
    EXPECT_EQ(other->parameter(0), 0.5f);
    // Each instance has its own host object with its own atomic block size.
    plugin->setBlockSize(64);
    other->setBlockSize(2048);
    EXPECT_EQ(plugin->host().blockSize.load(), 64);
    EXPECT_EQ(other->host().blockSize.load(), 2048);
}

TEST_F(FixtureInstance, CloseLeavesNoRecord) {
    // The instance is resumed, suspended and then closed in that order, and after close it holds
    // no record.
    plugin->resume();
    plugin->suspend();
    plugin->close();
    EXPECT_EQ(plugin->record(), nullptr);
}

TEST(PluginInstance, RecordsEveryTextWrittenPastItsBuffer) {
    std::string error;
    auto library = PluginLibrary::load(FIXTURE_OVERRUN, error);
    ASSERT_NE(library, nullptr) << error;
    auto plugin = PluginInstance::create(library, error);
    ASSERT_NE(plugin, nullptr) << error;
    // Unit 0 fits its buffer. Unit 1 is still read in full, but it adds the only fault: what names
    // the text, capacity is the buffer size, and overrun counts the bytes beyond it.
    EXPECT_EQ(plugin->parameterUnit(0), "x");
    EXPECT_EQ(plugin->parameterUnit(1), "much too long");
    ASSERT_EQ(plugin->textFaults().size(), 1u);
    const vsthost::TextFault& fault = plugin->textFaults()[0];
    EXPECT_EQ(fault.what, "parameter 1 unit");
    EXPECT_EQ(fault.capacity, 9u);
    EXPECT_EQ(fault.overrun, 5u);
    EXPECT_EQ(fault.describe(),
              "parameter 1 unit: wrote 5 bytes past the end of its 9-byte buffer");
}

} // namespace
