// What the editors do when memory runs out: at any allocation inside open nothing half-made
// is kept and open reports 0; when the effect or its editor cannot be made the host gets no
// record, and the next instance is made as usual.
//
// This program replaces the nothrow allocation function, which is what the framework's own
// allocations use, with one that can be told to fail.
#include <gtest/gtest.h>

#include <new>

#include "framework/effect/boundary/PluginEntry.h"
#include "framework/gui/Bitmap.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/ScaledArtwork.h"

using namespace gui;
using namespace effect;

namespace {

// Nothrow allocations that may still succeed; below 0, all do.
int allocationsLeft = -1;
int allocationsMade = 0;

// Counts the allocation and says whether it may succeed.
bool mayAllocate() {
    ++allocationsMade;
    if (allocationsLeft == 0) {
        return false;
    }
    if (allocationsLeft > 0) {
        --allocationsLeft;
    }
    return true;
}

} // namespace

// The single and array forms each take memory from their own throwing form, so that every
// kind of delete finds what it expects.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return mayAllocate() ? ::operator new(size) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return mayAllocate() ? ::operator new[](size) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

namespace {

class AllocationFailureTest : public editortest::EditorTest {
protected:
    void SetUp() override {
        unregisterBitmapResources(editortest::thisModule());
        EditorTest::SetUp();
    }
    void TearDown() override {
        allocationsLeft = -1;
        EditorTest::TearDown();
    }
};

TEST_P(AllocationFailureTest, AFailedOpenLeavesTheEditorClosedAndCanBeRetried) {
    // At 1.5 the editor loads its scaled background as well.
    for (double scale : {1.0, 1.5}) {
        editor()->setScale(scale);
        const std::size_t windowsBefore = platform::testing::allWindows().size();
        const int objectsBefore = platform::testing::liveObjectCount();
        bool opened = false;
        int failures = 0;
        for (int budget = 0; budget < 500 && !opened; ++budget) {
            allocationsLeft = budget;
            const std::intptr_t result = open();
            allocationsLeft = -1;
            if (result == 1) {
                opened = true;
                break;
            }
            ++failures;
            EXPECT_EQ(result, 0);
            EXPECT_EQ(editor()->getFrame(), nullptr) << budget;
            EXPECT_EQ(editor()->getTrackBitmap(), nullptr) << budget;
            EXPECT_EQ(editor()->getHandleBitmap(), nullptr) << budget;
            EXPECT_EQ(editor()->getSlider(0), nullptr) << budget;
            EXPECT_EQ(editor()->getBackgroundBitmap()->getReferenceCount(), 1) << budget;
            EXPECT_EQ(editor()->getBackgroundBitmap()->getScale(), 1.0) << budget;
            EXPECT_EQ(platform::testing::allWindows().size(), windowsBefore) << budget;
            EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore) << budget;
            // The host goes on using the closed editor.
            idle();
            hostSets(0, 0.3f);
        }
        // One failure per allocation: two bitmaps (three at a scale), the frame and every
        // control at least.
        EXPECT_GE(failures, (scale == 1.0 ? 3 : 4) + 2 * parameterCount()) << scale;
        ASSERT_TRUE(opened) << scale;
        EXPECT_EQ(editor()->getFrame()->getScale(), scale);
        EXPECT_EQ(editor()->getFrame()->getViewCount(), 2 * parameterCount());
        close();
    }
}

// A slider composes its picture in a memory bitmap made at its first draw and kept. When that
// cannot be made the paint leaves the slider out, and the next paint draws it: the window
// then shows exactly what a paint with memory to spare shows.
TEST_P(AllocationFailureTest, ASliderThatCannotComposeIsDrawnAtTheNextPaint) {
    ASSERT_EQ(open(), 1);
    paint();
    const platform::testing::Image whole = platform::testing::windowPicture(frameWindow());
    close();

    ASSERT_EQ(open(), 1);
    allocationsLeft = 0;
    paint();
    allocationsLeft = -1;
    EXPECT_NE(platform::testing::windowPicture(frameWindow()).pixels, whole.pixels)
        << "the sliders were drawn without memory";
    paint();
    EXPECT_EQ(platform::testing::windowPicture(frameWindow()).pixels, whole.pixels);
    // Kept from here on: moving a slider and painting again makes nothing.
    allocationsMade = 0;
    hostSets(0, 0.7f);
    idle();
    paint();
    EXPECT_EQ(allocationsMade, 0);
    close();
}

// How many nothrow allocations making the plug-in takes; the last two are the editor and
// its background bitmap.
int allocationsToMake(const snapshot::EditorPlugin& plugin, audioMasterCallback host) {
    allocationsMade = 0;
    delete plugin.make(host);
    return allocationsMade;
}

// Each allocation of the construction in turn fails: that instance is not handed out, and
// the failure is its own: the next instance in the same process is made and works.
TEST_P(AllocationFailureTest, AFailedConstructionGivesNoRecordAndLeavesTheNextInstanceWorking) {
    const auto& plugin = editortest::pluginNamed(GetParam());
    const int total = allocationsToMake(plugin, host.callback());
    ASSERT_GE(total, 3);
    // The last allocation is the background bitmap's: without it the editor is still made.
    for (int budget = 0; budget < total - 1; ++budget) {
        allocationsLeft = budget;
        AEffect* record = createPluginRecord(host.callback(), plugin.make);
        allocationsLeft = -1;
        EXPECT_EQ(record, nullptr) << budget;

        AEffect* next = createPluginRecord(host.callback(), plugin.make);
        ASSERT_NE(next, nullptr) << budget;
        next->setParameter(next, 0, 0.25f);
        EXPECT_EQ(next->getParameter(next, 0), 0.25f) << budget;
        next->dispatcher(next, effClose, 0, 0, nullptr, 0.0f);
    }
}

TEST_P(AllocationFailureTest, AnEditorWithoutItsBackgroundDoesNotOpen) {
    const auto& plugin = editortest::pluginNamed(GetParam());
    const int total = allocationsToMake(plugin, host.callback());
    allocationsLeft = total - 1;
    std::unique_ptr<EffectBase> bare(plugin.make(host.callback()));
    allocationsLeft = -1;
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->ready());
    auto* bareEditor = static_cast<SliderPanelEditor*>(bare->getEditor());
    ASSERT_NE(bareEditor, nullptr);
    EXPECT_EQ(bareEditor->getBackgroundBitmap(), nullptr);
    EXPECT_EQ(bareEditor->open(hostWindow.parent()), 0);
    EXPECT_EQ(bareEditor->getFrame(), nullptr);
    EXPECT_EQ(bareEditor->getTrackBitmap(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Plugins, AllocationFailureTest,
                         ::testing::ValuesIn(editortest::listedPlugins()), editortest::pluginName);

} // namespace
