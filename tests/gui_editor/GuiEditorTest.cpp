// The bitmap editor base: its rectangle, idle passes, the throttle, the frame's requests and
// what happens when the effect goes while the editor is open.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/effect/editors/GuiEditor.h"
#include "framework/gui/controls/Control.h"
#include "tests/gui_editor/EditorTestSupport.h"
#include "tests/support/RecordingHost.h"

using namespace guitest;
using platform::testing::advanceTickCount;
using platform::testing::setTickCount;
using Log = std::vector<std::string>;

namespace {

// The tick count is set before the editor is built, so the editor's last idle time starts at
// 100000 and a throttled idle runs only once the clock is moved at least 50 ms on. The editor
// attaches itself to the effect in its constructor, so TearDown deletes only the effect, which
// deletes the editor with it. Tests that delete the effect themselves set the pointer to null, so
// TearDown's delete then does nothing.
class EditorTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        setTickCount(100000);
        effect = new TestEffect(host.callback());
        editor = new TestEditor(effect);
    }
    void TearDown() override {
        delete effect;
        GuiTest::TearDown();
    }

    // Each throttled idle that runs through the effect also calls the host once, so the throttle
    // tests count these calls beside the editor's own idle count.
    std::size_t hostIdles() const { return host.callsOf(audioMasterIdle).size(); }

    RecordingHost host;
    TestEffect* effect = nullptr;
    TestEditor* editor = nullptr; // owned by the effect
    Log log;
};

// The 1000 ms advance puts the clock well past the throttle, so the first tick that reaches the
// editor runs. A control with no frame, and a control in a frame with no editor, both leave the
// editor's idle count at 0.
TEST_F(EditorTest, IdleTickRunsTheThrottledIdleOnlyThroughAFrameWithAnEditor) {
    advanceTickCount(1000);
    CountingControl loose(Rect(0, 0, 10, 10), nullptr, 0);
    loose.idleTick();
    EXPECT_EQ(editor->idles, 0);

    {
        // The block ends this frame before the editor opens its own.
        Frame orphan(Rect(0, 0, 10, 10), nullptr, nullptr);
        auto* control = new CountingControl(Rect(0, 0, 10, 10), nullptr, 0);
        orphan.attachView(control);
        control->idleTick();
        EXPECT_EQ(editor->idles, 0);
    }

    HostWindow window;
    editor->open(window.parent());
    auto* control = new CountingControl(Rect(0, 0, 10, 10), nullptr, 0);
    editor->getFrame()->attachView(control);
    control->idleTick();
    EXPECT_EQ(editor->idles, 1);
    EXPECT_EQ(hostIdles(), 1u);
    control->idleTick(); // within 50 ms of the last
    EXPECT_EQ(editor->idles, 1);
    // The frame is deleted here, while the host window it was opened in still exists.
    editor->close();
}

// Opening the editor is not needed for any of these checks. Rect(0, 0, 200, 100) gives width 200
// and height 100, which come back as right and bottom. A second request hands out the same
// rectangle pointer, and a null argument makes the dispatcher return 0.
TEST_F(EditorTest, TheEditorAttachesItselfAndHandsOutItsRectangle) {
    EXPECT_EQ(effect->getEditor(), editor);
    EXPECT_NE(effect->getRecord()->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(editor->getLastIdleTime(), 100000u);
    EXPECT_EQ(&editor->getController(), &effect->controller);

    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 100);
    EXPECT_EQ(rect->right, 200);
    ERect* again = nullptr;
    effect->dispatcher(effEditGetRect, 0, 0, &again, 0.0f);
    EXPECT_EQ(again, rect);
    EXPECT_EQ(effect->dispatcher(effEditGetRect, 0, 0, nullptr, 0.0f), 0);
}

// The base open creates no frame and returns 0. TestEditor calls it and then builds the frame
// itself. The base open also stores the parent and marks an update pending, which the next idle
// runs once and then clears.
TEST_F(EditorTest, TheBaseOpenPostsAnUpdateAndKeepsTheParentWindow) {
    NoController nothing;
    GuiEditor plain(nothing);
    int parent = 0;
    EXPECT_EQ(plain.open(&parent), 0);
    EXPECT_EQ(plain.getFrame(), nullptr);

    EXPECT_FALSE(editor->isUpdatePending());
    HostWindow window;
    EXPECT_EQ(editor->open(window.parent()), 1);
    EXPECT_TRUE(editor->isUpdatePending());
    EXPECT_EQ(editor->getParentWindow(), window.parent());
    editor->idle();
    EXPECT_EQ(editor->updates, 1);
    EXPECT_FALSE(editor->isUpdatePending());
    editor->close();
}

// Two parameter syncs before an idle give one deferred update, even with no frame open. A second
// idle with nothing new runs no update.
TEST_F(EditorTest, AClosedEditorStillRunsItsDeferredUpdate) {
    editor->syncParameter(0, 0.5f);
    editor->syncParameter(3, 0.1f);
    editor->idle();
    EXPECT_EQ(editor->updates, 1);
    editor->idle();
    EXPECT_EQ(editor->updates, 1);
    editor->redraw(nullptr); // no frame: nothing to draw
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST_F(EditorTest, AnOpenEditorsIdleAndRedrawReachTheFrame) {
    HostWindow window;
    editor->open(window.parent());
    editor->getFrame()->attachView(new RecordingView(Rect(0, 0, 10, 10), "view", log));
    editor->idle(); // before the first paint the frame draws nothing
    EXPECT_TRUE(log.empty());
    editor->redraw(nullptr);
    EXPECT_EQ(log, Log({"view.draw"}));
    // Only after the frame has drawn once does the idle pass report the view as changed.
    editor->idle();
    EXPECT_EQ(log, Log({"view.draw", "view.changed"}));
    editor->close();
}

// last is the editor's last idle time, now is the tick count at the call, and runs says whether
// the throttled idle should go through.
struct ThrottleCase {
    std::uint32_t last;
    std::uint32_t now;
    bool runs;
};

// Elapsed time is taken modulo 2^32. For example, 0xFFFFFFF0 to 0x22 is 16 ms up to the wrap plus
// 34 ms after it, 50 in all, so it runs. 0xFFFFFFD0 to 0x02 is 48 + 2 = 50 and runs too.
TEST_F(EditorTest, TheThrottleRunsAtMostEvery50MillisecondsAlsoAcrossTheWrap) {
    const ThrottleCase cases[] = {
        {100000, 100000, false},
        {100000, 100049, false},
        {100000, 100050, true},
        {100000, 100051, true},
        {0xFFFFFFF0u, 0xFFFFFFF0u, false},
        {0xFFFFFFF0u, 0x00000010u, false}, // 32 ms across the wrap
        {0xFFFFFFF0u, 0x00000021u, false}, // 49 ms
        {0xFFFFFFF0u, 0x00000022u, true},  // 50 ms
        {0xFFFFFFE0u, 0xFFFFFFF0u, false}, // 16 ms just before the wrap
        {0xFFFFFFD0u, 0x00000002u, true},
    };
    for (const ThrottleCase& c : cases) {
        editor->idles = 0;
        host.calls.clear();
        editor->setLastIdleTime(c.last);
        setTickCount(c.now);
        editor->throttledIdle();
        EXPECT_EQ(editor->idles, c.runs ? 1 : 0) << c.last << " -> " << c.now;
        EXPECT_EQ(hostIdles(), c.runs ? 1u : 0u) << c.last << " -> " << c.now;
        // Only a run moves the last idle time to now. A skipped call leaves it unchanged, so
        // skipped calls do not push the next run later.
        EXPECT_EQ(editor->getLastIdleTime(), c.runs ? c.now : c.last);
    }
}

// Advances add up from the setup's 100000: 49 ms is not enough, and 50 runs and resets the base.
// 30 + 19 = 49 after that run still waits, and the next 1 ms reaches 50.
TEST_F(EditorTest, TheThrottleCountsFromItsLastRun) {
    const struct {
        std::uint32_t advance;
        int idles;
    } steps[] = {{0, 0}, {49, 0}, {1, 1}, {30, 1}, {19, 1}, {1, 2}, {200, 3}};
    for (const auto& step : steps) {
        advanceTickCount(step.advance);
        editor->throttledIdle();
        EXPECT_EQ(editor->idles, step.idles);
    }
    EXPECT_EQ(hostIdles(), 3u);
}

// There is no effect behind this editor, so a due throttled idle sends nothing to the host.
TEST_F(EditorTest, AnEditorWithoutAnEffectStillThrottles) {
    NoController nothing;
    GuiEditor plain(nothing);
    advanceTickCount(60);
    plain.throttledIdle();
    EXPECT_TRUE(host.calls.empty());
}

// The effect deletes the editor, and TestEditor's destructor closes the frame. That destroys the
// frame's child window and every attached view, without any effEditClose from the host.
TEST_F(EditorTest, DestroyingTheEffectWhileTheEditorIsOpenTakesTheWindowAndViewsAlong) {
    HostWindow window;
    editor->open(window.parent());
    editor->getFrame()->attachView(new RecordingView(Rect(0, 0, 10, 10), "view", log));
    HWND child = editor->getFrame()->getWindowHandle();
    ASSERT_TRUE(IsWindow(child));

    delete effect; // no effEditClose first
    effect = nullptr;
    EXPECT_EQ(log, Log({"view.destroyed"}));
    EXPECT_FALSE(IsWindow(child));
    // Nothing of the editor is left to receive messages.
    platform::testing::pumpMessages();
}

TEST_F(EditorTest, AFrameLeftOpenByADerivedEditorIsCutOffAndDestroyedByTheBase) {
    HostWindow window;
    // The frame is left open, so the GuiEditor base destructor must dispose of it after the
    // derived part is gone.
    editor->closesInDestructor = false;
    editor->open(window.parent());
    auto* field = new RecordingView(Rect(0, 0, 10, 10), "field", log);
    editor->getFrame()->attachView(field);
    editor->getFrame()->setEditingView(field);
    HWND child = editor->getFrame()->getWindowHandle();

    delete effect;
    effect = nullptr;
    // The editing view would report to the derived editor, which is gone by now: it is
    // dropped without ending its editing.
    EXPECT_EQ(log, Log({"field.destroyed"}));
    EXPECT_FALSE(IsWindow(child));
}

// Members are built in declaration order, so the host exists before the effect takes its callback,
// and the effect exists before the editor attaches to it.
class HostWindowRecordTest : public GuiTest {
protected:
    RecordingHost host;
    TestEffect effect{host.callback()};
    TestEditor* editor = new TestEditor(&effect); // owned by the effect
};

// The answer makes the host return this window for audioMasterOpenWindow. The frame rectangle (10,
// 20, 110, 70) gives width 100 and height 50. The position comes from the point, and the style
// comes from the last constructor argument.
TEST_F(HostWindowRecordTest, TheHostGetsOneRecordThatDescribesTheWindowAndNothingElse) {
    HostWindow hostWindow;
    host.answer(audioMasterOpenWindow, reinterpret_cast<std::intptr_t>(hostWindow.get()));
    const char longTitle[] = "A title much longer than the record can hold, so that it has to be "
                             "cut at one hundred and twenty seven characters and terminated there "
                             "by the frame";
    auto* frame = new Frame(Rect(10, 20, 110, 70), longTitle, editor, 7);
    const Point where(300, 200);
    ASSERT_TRUE(frame->openHostWindow(&where));
    const VstWindow& record = effect.controller.getHostWindowRecord();
    ASSERT_EQ(host.callsOf(audioMasterOpenWindow).size(), 1u);
    EXPECT_EQ(host.callsOf(audioMasterOpenWindow)[0].ptr, &record);
    EXPECT_EQ(std::strlen(record.title), 127u);
    EXPECT_EQ(std::strncmp(record.title, longTitle, 127), 0);
    EXPECT_EQ(record.xPos, 300);
    EXPECT_EQ(record.yPos, 200);
    EXPECT_EQ(record.width, 100);
    EXPECT_EQ(record.height, 50);
    EXPECT_EQ(record.style, 7);
    EXPECT_EQ(record.parent, nullptr);
    EXPECT_EQ(record.userHandle, nullptr);
    EXPECT_EQ(record.winHandle, nullptr);
    for (char byte : record.future) {
        ASSERT_EQ(byte, 0);
    }

    // The record is taken: a second frame of the editor gets no window meanwhile.
    Frame second(Rect(0, 0, 10, 10), "Other", editor, 0);
    EXPECT_FALSE(second.openHostWindow(nullptr));
    EXPECT_FALSE(second.closeHostWindow());
    EXPECT_EQ(host.callsOf(audioMasterOpenWindow).size(), 1u);
    EXPECT_TRUE(host.callsOf(audioMasterCloseWindow).empty());

    // Deleting the frame that holds the record closes the host window once and passes the same
    // record back.
    delete frame;
    ASSERT_EQ(host.callsOf(audioMasterCloseWindow).size(), 1u);
    EXPECT_EQ(host.callsOf(audioMasterCloseWindow)[0].ptr, &record);
}

} // namespace
