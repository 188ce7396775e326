// Views and the frame: backing stores, what a paint, a press and an idle pass reach, the view
// list, the window class, the window's end, the host-window mode and the geometry operations.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/FrameOwner.h"
#include "framework/gui/OffscreenContext.h"
#include "tests/gui/GuiTestSupport.h"

using namespace gui;

using namespace guitest;
using platform::testing::Button;
using platform::testing::paint;
using platform::testing::pressMouse;
using Log = std::vector<std::string>;

namespace {

// The suite's background bitmap is registered under this id once, before any test builds a Bitmap
// from it.
constexpr int backgroundId = 3201;

class FrameTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        // A 200 by 100 bitmap of one colour; the tests below only need a bitmap to count
        // references on.
        registerBitmap(backgroundId, 200, 100, [](int, int) { return 0x336699; });
    }

    // Asks Windows whether Frame's window class is registered for this module, so tests can follow
    // when the frames register it and when they give it up.
    bool classRegistered() {
        WNDCLASSA found{};
        return GetClassInfoA(static_cast<HINSTANCE>(moduleHandle), Frame::windowClassName(),
                             &found) != 0;
    }

    // Shared by all RecordingViews of a test; each call they receive adds an entry such as
    // "a.draw" or "a.press 10,10", and tests clear it between phases.
    Log log;
};

struct BackingCase {
    int width;
    int height;
    bool kept;
};

// The view is 10 by 20, so a backing store narrower than 10 or shorter than 20 is refused and the
// previous store stays; a zero-size case is built as 1 by 1, which is still too small.
TEST_F(FrameTest, ABackingStoreSmallerThanTheViewIsRefused) {
    const BackingCase cases[] = {
        {9, 20, false}, {10, 19, false}, {10, 20, true}, {11, 25, true}, {0, 0, false},
    };
    OffscreenContext previous(nullptr, 40, 40, colorBlack);
    for (const BackingCase& c : cases) {
        View view(Rect(5, 5, 15, 25));
        view.setBackingStore(&previous);
        OffscreenContext store(nullptr, c.width > 0 ? c.width : 1, c.height > 0 ? c.height : 1,
                               colorBlack);
        view.setBackingStore(&store);
        EXPECT_EQ(view.getBackingStore(), c.kept ? &store : &previous)
            << c.width << "x" << c.height;
        // Passing null does not clear the backing store; the one set before stays.
        view.setBackingStore(nullptr);
        EXPECT_EQ(view.getBackingStore(), c.kept ? &store : &previous);
    }
}

// A view that is not attached has no frame, so redrawNow does nothing; once attachView has set the
// frame, the same call draws.
TEST_F(FrameTest, RedrawNowDrawsOnlyThroughAFrame) {
    RecordingView loose(Rect(0, 0, 10, 10), "loose", log);
    loose.redrawNow();
    EXPECT_TRUE(log.empty());

    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    auto* view = new RecordingView(Rect(0, 0, 10, 10), "view", log);
    frame.attachView(view);
    EXPECT_EQ(view->getFrame(), &frame);
    view->redrawNow();
    EXPECT_EQ(log, Log({"view.draw"}));
}

// A frame built with a parent creates its child window right away, sized from its rectangle, with
// the frame's address stored in the window's user data; the first paint is still pending until the
// window paints.
TEST_F(FrameTest, ANewFrameOwnsAVisibleChildWindowOfItsSize) {
    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    HWND window = frame.getWindowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(frame.isOpen());
    EXPECT_TRUE(frame.isFirstPaintPending());
    EXPECT_FALSE(frame.isHostWindowMode());
    EXPECT_EQ(GetParent(window), host.get());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&frame));
    RECT bounds{};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 200);
    EXPECT_EQ(bounds.bottom - bounds.top, 100);
    char title[32] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Window");
}

// Without a parent the frame counts as open but has no window, and redraws and idle passes reach
// no view; the window class is not registered either.
TEST_F(FrameTest, WithoutAParentWindowTheFrameHasNoWindowAndDrawsNothing) {
    Frame frame(Rect(0, 0, 50, 50), nullptr, nullptr);
    EXPECT_TRUE(frame.isOpen());
    EXPECT_EQ(frame.getWindowHandle(), nullptr);
    EXPECT_FALSE(frame.createWindow());
    frame.attachView(new RecordingView(Rect(0, 0, 10, 10), "view", log));
    frame.redrawView(nullptr);
    frame.redrawView(frame.getView(0));
    frame.idle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(frame.isFirstPaintPending());
    EXPECT_FALSE(classRegistered());
}

// The class name is "Plugin" followed by the module handle in lowercase hexadecimal, at least
// eight digits, and parsing those digits must give the handle back.
TEST_F(FrameTest, TheWindowClassIsNamedAfterTheModuleHandle) {
    const char* name = Frame::windowClassName();
    ASSERT_EQ(std::strncmp(name, "Plugin", 6), 0);
    const char* digits = name + 6;
    EXPECT_GE(std::strlen(digits), 8u);
    for (const char* c = digits; *c != 0; ++c) {
        EXPECT_TRUE(std::isdigit(*c) || (*c >= 'a' && *c <= 'f')) << name;
    }
    EXPECT_EQ(std::strtoull(digits, nullptr, 16), reinterpret_cast<std::uintptr_t>(moduleHandle));
}

// The class is registered by the first frame and unregistered only when the last frame that uses
// it is destroyed, whatever the order.
TEST_F(FrameTest, TwoFramesShareOneRegistrationOfTheClass) {
    HostWindow host;
    EXPECT_FALSE(classRegistered());
    auto* first = new Frame(Rect(0, 0, 20, 20), host.parent(), nullptr);
    EXPECT_TRUE(classRegistered());
    auto* second = new Frame(Rect(0, 0, 20, 20), host.parent(), nullptr);
    EXPECT_TRUE(classRegistered());
    delete first;
    EXPECT_TRUE(classRegistered());
    EXPECT_NE(second->getWindowHandle(), nullptr);
    delete second;
    EXPECT_FALSE(classRegistered());
}

struct PressCase {
    int x;
    int y;
    Button button;
    Log expected;
};

// Views attached later lie on top: b overlaps a from (30, 30) to (50, 50) and takes the presses
// there. A view's right and bottom edges count as inside, so (50, 20) reaches a and (80, 80)
// reaches b. Left and right presses are dispatched, a middle press is not, and a press over no
// view is dropped.
TEST_F(FrameTest, APressGoesToTheTopmostViewUnderIt) {
    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    frame.attachView(new RecordingView(Rect(0, 0, 50, 50), "a", log));
    frame.attachView(new RecordingView(Rect(30, 30, 80, 80), "b", log));
    const PressCase cases[] = {
        {40, 40, Button::left, {"b.press 40,40"}},
        {30, 30, Button::left, {"b.press 30,30"}},
        {10, 10, Button::left, {"a.press 10,10"}},
        {50, 20, Button::left, {"a.press 50,20"}},
        {80, 80, Button::right, {"b.press 80,80"}},
        {90, 90, Button::left, {}},
        {40, 40, Button::middle, {}},
    };
    for (const PressCase& c : cases) {
        log.clear();
        pressMouse(frame.getWindowHandle(), c.x, c.y, c.button);
        platform::testing::releaseMouse(frame.getWindowHandle(), c.x, c.y, c.button);
        EXPECT_EQ(log, c.expected) << c.x << "," << c.y;
    }
}

// Exclusive view a takes the presses over itself, while a press over b is ignored. An idle pass
// redraws only a; the window is painted first because idle does nothing before the first paint.
TEST_F(FrameTest, AnExclusiveViewTakesEveryPressAndEveryIdleRedraw) {
    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    auto* a = new RecordingView(Rect(0, 0, 50, 50), "a", log);
    auto* b = new RecordingView(Rect(60, 0, 120, 50), "b", log);
    frame.attachView(a);
    frame.attachView(b);
    ASSERT_TRUE(frame.setExclusiveView(a));
    paint(frame.getWindowHandle());
    log.clear();

    pressMouse(frame.getWindowHandle(), 70, 10);
    EXPECT_TRUE(log.empty());
    pressMouse(frame.getWindowHandle(), 10, 10);
    EXPECT_EQ(log, Log({"a.press 10,10"}));
    log.clear();
    frame.idle();
    EXPECT_EQ(log, Log({"a.changed"}));

    // A second exclusive view is refused while one is set; setting null clears it, and then b can
    // be set.
    EXPECT_FALSE(frame.setExclusiveView(b));
    EXPECT_EQ(frame.getExclusiveView(), a);
    EXPECT_TRUE(frame.setExclusiveView(nullptr));
    EXPECT_EQ(frame.getExclusiveView(), nullptr);
    EXPECT_TRUE(frame.setExclusiveView(b));
    EXPECT_EQ(frame.getExclusiveView(), b);
}

// The overlay is declared outside the block, so it outlives the frame: it is drawn after the
// attached views, and the frame destroys only the views it had attached.
TEST_F(FrameTest, AnExclusiveViewThatIsNotAttachedIsDrawnOnTopAndNotDestroyed) {
    RecordingView overlay(Rect(0, 0, 200, 100), "overlay", log);
    {
        HostWindow host;
        Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
        frame.attachView(new RecordingView(Rect(0, 0, 50, 50), "a", log));
        frame.attachView(new RecordingView(Rect(60, 0, 120, 50), "b", log));
        frame.setExclusiveView(&overlay);
        paint(frame.getWindowHandle());
        EXPECT_EQ(log, Log({"a.draw", "b.draw", "overlay.draw"}));
        log.clear();
    }
    EXPECT_EQ(log, Log({"a.destroyed", "b.destroyed"}));
    log.clear();
}

// Pressing inside the editing view, its edge included, keeps editing going; pressing elsewhere
// first ends editing and clears the editing view, then dispatches the press to the view under it.
TEST_F(FrameTest, APressOutsideTheEditingViewEndsItsEditingAndIsThenDispatched) {
    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    auto* field = new RecordingView(Rect(0, 0, 50, 20), "field", log);
    frame.attachView(field);
    frame.attachView(new RecordingView(Rect(0, 40, 50, 60), "other", log));

    frame.setEditingView(field);
    pressMouse(frame.getWindowHandle(), 50, 20); // on the edge: inside
    EXPECT_EQ(log, Log({"field.press 50,20"}));
    EXPECT_EQ(frame.getEditingView(), field);

    log.clear();
    pressMouse(frame.getWindowHandle(), 10, 50);
    EXPECT_EQ(log, Log({"field.endEditing", "other.press 10,50"}));
    EXPECT_EQ(frame.getEditingView(), nullptr);

    log.clear();
    // A press over no view neither reaches a view nor logs anything.
    pressMouse(frame.getWindowHandle(), 100, 90);
    EXPECT_TRUE(log.empty());
}

// Before the first paint an idle pass draws nothing; after it, idle gives every attached view its
// change-driven redraw, logged as "changed".
TEST_F(FrameTest, IdleRedrawsChangedViewsOnlyAfterTheFirstPaint) {
    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    frame.attachView(new RecordingView(Rect(0, 0, 50, 50), "a", log));
    frame.attachView(new RecordingView(Rect(60, 0, 120, 50), "b", log));
    frame.idle();
    EXPECT_TRUE(log.empty());

    paint(frame.getWindowHandle());
    EXPECT_FALSE(frame.isFirstPaintPending());
    EXPECT_EQ(log, Log({"a.draw", "b.draw"}));
    log.clear();
    frame.idle();
    EXPECT_EQ(log, Log({"a.changed", "b.changed"}));
}

// redrawView of an attached view draws only that view and leaves the first paint pending; a view
// that is not attached, or null, draws the whole frame and ends the pending first paint.
TEST_F(FrameTest, RedrawViewDrawsTheViewOrElseTheWholeFrame) {
    HostWindow host;
    Frame frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    auto* a = new RecordingView(Rect(0, 0, 50, 50), "a", log);
    frame.attachView(a);
    frame.attachView(new RecordingView(Rect(60, 0, 120, 50), "b", log));
    RecordingView stranger(Rect(0, 0, 5, 5), "stranger", log);

    frame.redrawView(a);
    EXPECT_EQ(log, Log({"a.draw"}));
    EXPECT_TRUE(frame.isFirstPaintPending());
    log.clear();
    frame.redrawView(&stranger);
    EXPECT_EQ(log, Log({"a.draw", "b.draw"}));
    EXPECT_FALSE(frame.isFirstPaintPending());
    log.clear();
    frame.redrawView(nullptr);
    EXPECT_EQ(log, Log({"a.draw", "b.draw"}));
}

// A frame without a window keeps a view array that grows ten slots at a time: capacity 10 from the
// first view, 20 from the eleventh and 30 from the twenty-first.
TEST_F(FrameTest, TheViewArrayGrowsByTenAndDetachKeepsTheOrder) {
    Frame frame(Rect(0, 0, 200, 100), nullptr, nullptr);
    EXPECT_EQ(frame.getViewCapacity(), 0);
    View* views[21];
    for (int i = 0; i < 21; ++i) {
        views[i] = new RecordingView(Rect(i, 0, i + 1, 1), std::to_string(i), log);
        ASSERT_TRUE(frame.attachView(views[i]));
        const int expectedCapacity = i < 10 ? 10 : (i < 20 ? 20 : 30);
        EXPECT_EQ(frame.getViewCapacity(), expectedCapacity) << "after " << i + 1;
    }
    EXPECT_EQ(frame.getViewCount(), 21);
    // A null view is refused and the count is unchanged.
    EXPECT_FALSE(frame.attachView(nullptr));
    EXPECT_EQ(frame.getViewCount(), 21);

    // Detaching removes the view and moves the later views down one place, so after removing views
    // 5 and 20, index i holds views[i] below 5 and views[i + 1] from 5 on.
    frame.detachView(views[5]);
    frame.detachView(views[20]);
    ASSERT_EQ(frame.getViewCount(), 19);
    frame.detachView(views[5]); // no longer attached: nothing happens
    ASSERT_EQ(frame.getViewCount(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(frame.getView(i), views[i < 5 ? i : i + 1]);
    }
    // A detached view still names its frame and is the caller's again.
    EXPECT_EQ(views[5]->getFrame(), &frame);
    // Detached views are no longer destroyed by the frame, so the test has to delete them.
    delete views[5];
    delete views[20];
}

// Destroying the frame ends editing before anything else, then destroys its views in attach order,
// releases the background bitmap's reference and destroys the window.
TEST_F(FrameTest, DestroyingTheFrameEndsEditingThenDestroysItsViewsAndWindow) {
    HostWindow host;
    Bitmap* background = new Bitmap(backgroundId);
    auto* frame = new Frame(Rect(0, 0, 200, 100), host.parent(), nullptr);
    auto* field = new RecordingView(Rect(0, 0, 50, 20), "field", log);
    frame->attachView(field);
    frame->attachView(new RecordingView(Rect(0, 40, 50, 60), "other", log));
    frame->setEditingView(field);
    frame->setBackgroundBitmap(background);
    // 2 is the reference held from new Bitmap plus the one the frame took.
    EXPECT_EQ(background->getReferenceCount(), 2);
    HWND window = frame->getWindowHandle();

    delete frame;
    EXPECT_EQ(log, Log({"field.endEditing", "field.destroyed", "other.destroyed"}));
    EXPECT_EQ(background->getReferenceCount(), 1);
    EXPECT_FALSE(IsWindow(window));
    background->release();
}

// A new Bitmap holds one reference. The frame adds one for the bitmap it holds, keeps the count at
// 2 when given the same bitmap again, releases the old bitmap when given another or null, and
// releases the held one when it is destroyed.
TEST_F(FrameTest, TheBackgroundBitmapIsHeldByReference) {
    Bitmap* first = new Bitmap(backgroundId);
    Bitmap* second = new Bitmap(backgroundId);
    {
        Frame frame(Rect(0, 0, 200, 100), nullptr, nullptr);
        frame.setBackgroundBitmap(first);
        EXPECT_EQ(first->getReferenceCount(), 2);
        frame.setBackgroundBitmap(first); // the same one again must survive
        EXPECT_EQ(first->getReferenceCount(), 2);
        frame.setBackgroundBitmap(second);
        EXPECT_EQ(first->getReferenceCount(), 1);
        EXPECT_EQ(second->getReferenceCount(), 2);
        frame.setBackgroundBitmap(nullptr);
        EXPECT_EQ(second->getReferenceCount(), 1);
        frame.setBackgroundBitmap(second);
    }
    EXPECT_EQ(second->getReferenceCount(), 1);
    first->release();
    second->release();
}

// Once the host destroys its window, and the frame's child window with it, the frame reports
// itself closed with no handle. Redraws, idle and drawIfChanged reach no view, and the geometry
// calls fail, yet the window class stays registered for this frame.
TEST_F(FrameTest, WhenTheHostDestroysItsWindowTheFrameStopsDrawing) {
    auto* host = new HostWindow;
    Frame frame(Rect(0, 0, 200, 100), host->parent(), nullptr);
    frame.attachView(new RecordingView(Rect(0, 0, 50, 50), "a", log));
    paint(frame.getWindowHandle());
    log.clear();
    delete host; // takes the frame's child window with it

    EXPECT_FALSE(frame.isOpen());
    EXPECT_EQ(frame.getWindowHandle(), nullptr);
    frame.idle();
    frame.redrawView(nullptr);
    {
        DrawContext context(&frame, nullptr, nullptr);
        frame.drawIfChanged(context);
    }
    EXPECT_TRUE(log.empty());
    std::int32_t x = 0;
    std::int32_t y = 0;
    Rect rect;
    EXPECT_FALSE(frame.getWindowPosition(x, y));
    EXPECT_FALSE(frame.getWindowRect(rect));
    EXPECT_FALSE(frame.resizeWindow(300, 200));
    // The class is still held by this frame until it goes.
    EXPECT_TRUE(classRegistered());
}

// Even when its window is already gone, destroying the frame still gives up the class
// registration.
TEST_F(FrameTest, AFrameWhoseWindowWasDestroyedStillLetsGoOfTheClass) {
    {
        auto* host = new HostWindow;
        Frame frame(Rect(0, 0, 20, 20), host->parent(), nullptr);
        delete host;
    }
    EXPECT_FALSE(classRegistered());
}

// outer sits at screen (50, 40), inner at (10, 20) inside it, 220 by 120, and the frame fills the
// top left of inner.
TEST_F(FrameTest, GeometryIsReadFromTheWindowsAroundTheFrame) {
    HostWindow outer(400, 300, 50, 40);
    HostWindow inner(220, 120, 10, 20, outer.get());
    Frame frame(Rect(0, 0, 200, 100), inner.parent(), nullptr);

    std::int32_t x = -1;
    std::int32_t y = -1;
    ASSERT_TRUE(frame.getWindowPosition(x, y));
    // The position reported is outer's (50, 40), not that of inner, the frame's direct parent.
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
    Rect rect;
    ASSERT_TRUE(frame.getWindowRect(rect));
    // The rectangle is inner's on screen: left 50 + 10 = 60, top 40 + 20 = 60, right 60 + 220 =
    // 280, bottom 60 + 120 = 180.
    EXPECT_EQ(rect, Rect(60, 60, 280, 180));

    // Resizing to the frame's current size reports false.
    EXPECT_FALSE(frame.resizeWindow(200, 100));
    ASSERT_TRUE(frame.resizeWindow(250, 150));
    EXPECT_EQ(frame.getSize(), Rect(0, 0, 250, 150));
    RECT bounds{};
    GetWindowRect(frame.getWindowHandle(), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 250);
    EXPECT_EQ(bounds.bottom - bounds.top, 150);
    // The host's window grows by the margin it had around the frame, without moving; the
    // outermost window, with far more room around its content, stays as it was.
    GetWindowRect(inner.get(), &bounds);
    EXPECT_EQ(bounds.left, 60);
    EXPECT_EQ(bounds.top, 60);
    // inner had a margin of 20 each way around the 200 by 100 frame, so at 250 by 150 it becomes
    // 270 by 170.
    EXPECT_EQ(bounds.right - bounds.left, 270);
    EXPECT_EQ(bounds.bottom - bounds.top, 170);
    GetWindowRect(outer.get(), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 400);
    EXPECT_EQ(bounds.bottom - bounds.top, 300);
}

// An owner that records the host-window requests and answers them with the window it is given.
class RecordingOwner : public FrameOwner {
public:
    void throttledIdle() override {}
    void beginMouseTracking() override {}
    void endMouseTracking() override {}
    bool closeRequested() const override { return false; }
    bool closeIfRequested() override { return false; }
    // Records each request with its frame and answers with answer; a null answer gives the frame
    // no window to open in.
    void* openHostWindow(Frame& frame, const HostWindowRequest& request) override {
        opened.push_back(&frame);
        requests.push_back(request);
        return answer;
    }
    void closeHostWindow(Frame& frame) override { closed.push_back(&frame); }

    void* answer = nullptr;
    std::vector<Frame*> opened;
    std::vector<HostWindowRequest> requests;
    std::vector<Frame*> closed;
};

// Each test gets a fresh owner with no answer set, so opening fails unless the test supplies a
// window.
class HostWindowModeTest : public FrameTest {
protected:
    RecordingOwner owner;
};

// A frame built with a title and an owner is in host-window mode but opens nothing yet. Its
// request takes position and size from the rectangle (10, 20, 110, 70), so width 100 and height
// 50, along with the style 7, and the title cut to 127 characters, or empty for a null title.
TEST_F(HostWindowModeTest, TheRequestDescribesTheWindow) {
    const char longTitle[] = "A title much longer than the request can hold, so that it has to be "
                             "cut at one hundred and twenty seven characters and terminated there "
                             "by the frame";
    ASSERT_GT(std::strlen(longTitle), 127u);
    const struct {
        const char* title;
        std::size_t expectedLength;
    } cases[] = {{"Editor", 6}, {longTitle, 127}, {nullptr, 0}};
    for (const auto& c : cases) {
        Frame frame(Rect(10, 20, 110, 70), c.title, &owner, 7);
        EXPECT_FALSE(frame.isOpen());
        EXPECT_TRUE(frame.isHostWindowMode());
        EXPECT_EQ(frame.getWindowHandle(), nullptr);
        const HostWindowRequest& request = frame.getHostWindow();
        EXPECT_EQ(std::strlen(request.title), c.expectedLength);
        if (c.title != nullptr) {
            EXPECT_EQ(std::strncmp(request.title, c.title, c.expectedLength), 0);
        }
        EXPECT_EQ(request.x, 10);
        EXPECT_EQ(request.y, 20);
        EXPECT_EQ(request.width, 100);
        EXPECT_EQ(request.height, 50);
        EXPECT_EQ(request.style, 7);
    }
    EXPECT_TRUE(owner.opened.empty());
    EXPECT_TRUE(owner.closed.empty());
}

// A position passed to openHostWindow replaces the rectangle's corner in the request, here (300,
// 200). The frame's window is created inside the window the owner returns.
TEST_F(HostWindowModeTest, TheOwnerOpensAndClosesTheWindowThatHoldsTheFrame) {
    HostWindow hostWindow;
    owner.answer = hostWindow.get();
    auto* frame = new Frame(Rect(10, 20, 110, 70), "Editor", &owner, 0);
    const Point where(300, 200);
    EXPECT_TRUE(frame->openHostWindow(&where));
    ASSERT_EQ(owner.opened, std::vector<Frame*>{frame});
    EXPECT_EQ(owner.requests[0].x, 300);
    EXPECT_EQ(owner.requests[0].y, 200);
    EXPECT_EQ(owner.requests[0].width, 100);
    EXPECT_STREQ(owner.requests[0].title, "Editor");
    EXPECT_TRUE(frame->isOpen());
    ASSERT_NE(frame->getWindowHandle(), nullptr);
    EXPECT_EQ(GetParent(frame->getWindowHandle()), hostWindow.get());

    // Asked again while open, it only brings the window forward.
    EXPECT_FALSE(frame->openHostWindow(nullptr));
    EXPECT_EQ(owner.opened.size(), 1u);

    // Close succeeds once; after it, neither a second close nor the frame's destruction asks the
    // owner to close again.
    EXPECT_TRUE(frame->closeHostWindow());
    EXPECT_EQ(owner.closed, std::vector<Frame*>{frame});
    EXPECT_FALSE(frame->closeHostWindow());
    delete frame;
    EXPECT_EQ(owner.closed.size(), 1u);
}

// With no position the request keeps the rectangle's corner, x 0. Destroying a frame whose host
// window is open has the owner close it and also gives up the class registration.
TEST_F(HostWindowModeTest, AnOpenHostWindowIsClosedWhenTheFrameGoes) {
    HostWindow hostWindow;
    owner.answer = hostWindow.get();
    auto* frame = new Frame(Rect(0, 0, 100, 50), "Editor", &owner, 0);
    ASSERT_TRUE(frame->openHostWindow(nullptr));
    EXPECT_EQ(owner.requests[0].x, 0);
    delete frame;
    EXPECT_EQ(owner.closed.size(), 1u);
    EXPECT_FALSE(classRegistered());
}

// An owner that returns no window leaves the frame closed, although the request was still made,
// and a later close calls nothing. A frame with no owner cannot open at all.
TEST_F(HostWindowModeTest, WithoutAWindowFromTheOwnerTheFrameStaysClosed) {
    Frame frame(Rect(0, 0, 100, 50), "Editor", &owner, 0);
    EXPECT_FALSE(frame.openHostWindow(nullptr));
    EXPECT_FALSE(frame.isOpen());
    EXPECT_EQ(owner.opened.size(), 1u);
    EXPECT_FALSE(frame.closeHostWindow());
    EXPECT_TRUE(owner.closed.empty());

    Frame orphan(Rect(0, 0, 100, 50), "Editor", nullptr, 0);
    EXPECT_FALSE(orphan.openHostWindow(nullptr));
    EXPECT_FALSE(orphan.isOpen());
}

// A frame built as a child of a parent window refuses both host-window calls and never reaches its
// owner.
TEST_F(HostWindowModeTest, AChildWindowFrameHasNoHostWindowMode) {
    HostWindow hostWindow;
    Frame frame(Rect(0, 0, 100, 50), hostWindow.parent(), &owner);
    EXPECT_FALSE(frame.openHostWindow(nullptr));
    EXPECT_FALSE(frame.closeHostWindow());
    EXPECT_TRUE(owner.opened.empty());
    EXPECT_TRUE(owner.closed.empty());
}

} // namespace
