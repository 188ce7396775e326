// The three plug-in libraries as a Linux host sees them: each editor inside an X11 window of
// the host's, on a virtual X server of the test's own, driven by the server's real pointer
// while the host keeps calling the editor's idle. What the server shows is compared with the
// picture the same editor draws headless.
// The test framework first: the X headers define names it uses.
#include "tests/x11/EditorHost.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "fileformats/Png.h"
#include "tests/support/Spawn.h"

namespace {

using namespace x11test;

// Before a plughost command line: a sanitizer build's leak checker stays quiet. An editor
// that draws text loads fontconfig with the library, and fontconfig's own process-wide caches
// (a few hundred bytes, only freed by a call that would pull the configuration from under any
// other user in the process) are lost as it is unloaded with the library; their frames are
// then unnamed, so the suppressions cannot match them.
std::string quietLeaks() {
    return "ASAN_OPTIONS='" + support::quietLeakOptions() + "' ";
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// ---- pictures

class EditorPictureTest : public X11EditorTest, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(EditorPictureTest, ServerShowsTheHeadlessPicture) {
    const PluginCase& plugin = GetParam();
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(plugin.library, error)) << error;
    // Not the values of program 0: the sliders and displays must show what the host set.
    std::vector<float> values;
    for (std::int32_t p = 0; p < host.instance->record()->numParams; ++p) {
        values.push_back(float(p + 1) / float(host.instance->record()->numParams + 1));
        host.instance->setParameter(p, values.back());
    }
    ASSERT_TRUE(host.openEditor(error)) << error;
    const Picture shown = host.settledPicture();
    const Picture expected = headlessPicture(plugin.name, values);
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(shown.width, expected.width);
    EXPECT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown == expected)
        << "the editor on the X server differs from its headless picture";
    host.closeEditor();
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorPictureTest, ::testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- plughost shot

TEST_F(X11EditorTest, PlughostShotSavesTheEditorsPicture) {
    const std::string out =
        std::string(QMT_TEST_OUTPUT) + "/tarvik-shot-" + std::to_string(getpid()) + ".png";
    std::filesystem::create_directories(QMT_TEST_OUTPUT);
    std::filesystem::remove(out);
    // plughost unloads the library and with it those tables: no leak report for them.
    const std::string command = quietLeaks() + QMT_PLUGHOST + " shot " + libraryOf("tarvik") + " " +
                                out + " --set 0=0.25 --set 8=1 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<float> values(9, -1.0f);
    // The other parameters keep program 0's values: read them from a fresh instance.
    X11Host reference;
    std::string error;
    ASSERT_TRUE(reference.load(libraryOf("tarvik"), error)) << error;
    for (std::int32_t p = 0; p < 9; ++p) {
        values[std::size_t(p)] = reference.instance->parameter(p);
    }
    values[0] = 0.25f;
    values[8] = 1.0f;
    const Picture expected = headlessPicture("tarvik", values);
    Picture saved;
    ASSERT_TRUE(fileformats::readPng(out, saved));
    EXPECT_TRUE(saved == expected) << "plughost shot's picture differs from the headless one";
    std::filesystem::remove(out);
}

// A plughost command line's status and what it wrote on either stream.
struct Said {
    int status;
    std::string output;
};

Said runPlughost(const std::string& environment, const std::string& arguments) {
    const std::string command =
        environment + quietLeaks() + QMT_PLUGHOST + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, "popen failed"};
    }
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    return {pclose(pipe), output};
}

TEST(PlughostShot, WithoutADisplaySaysSoAndFails) {
    const Said said =
        runPlughost("env -u DISPLAY ", std::string("shot ") + libraryOf("tarvik") + " /dev/null");
    EXPECT_NE(said.status, 0);
    EXPECT_EQ(said.output, "plughost: error: no X display (DISPLAY is not set)\n");
}

// The server keeps no pixels beyond its screen: an editor larger than it is refused at once
// (the shared server's screen is 1024x768; Tarvik at 3 is 1050x870).
TEST_F(X11EditorTest, PlughostShotOfAnEditorLargerThanTheScreenSaysSo) {
    const Said said =
        runPlughost("", std::string("shot ") + libraryOf("tarvik") + " /dev/null --scale 3");
    EXPECT_NE(said.status, 0);
    EXPECT_EQ(said.output, "plughost: error: the editor (1050x870) is larger than the X screen "
                           "(1024x768): run it on a larger one, such as Xvfb -screen 0 "
                           "3840x2160x24\n");
}

// ---- the real pointer

TEST_F(X11EditorTest, DraggingASliderMovesItsParameterAndRepaints) {
    constexpr std::int32_t parameter = 1;
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("tarvik"), error)) << error;
    host.instance->setParameter(parameter, 0.5f);
    ASSERT_TRUE(host.openEditor(error)) << error;
    host.settledPicture();
    Pointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTest extension on the server";

    const SliderPlace place = sliderPlace("tarvik", parameter, 0.5f);
    constexpr int grip = 5;
    const int x = hostX + place.left + 7;
    const int pressRow = place.handleTop + grip;
    const int targetRow = place.minimum + 40 + grip;
    const float expected = dragValue(place, targetRow, grip);
    auto& context = host.instance->host();
    const std::uint32_t automatedBefore = context.callCount(audioMasterAutomate);

    std::atomic<bool> reached{false}, done{false};
    std::thread hand([&] {
        pointer.moveTo(x, hostY + pressRow);
        pointer.button(true);
        // A first step, so that the drag has something to report once it runs.
        pointer.moveTo(x, hostY + pressRow - 10);
        waitFor([&] { return context.callCount(audioMasterAutomate) > automatedBefore; }, 3000ms);
        pointer.moveTo(x, hostY + targetRow);
        reached = waitFor([&] { return context.lastAutomatedValue.load() == expected; }, 3000ms);
        pointer.button(false);
        done = true;
    });
    host.idleUntil([&] { return done.load(); }, 8000ms);
    hand.join();
    ASSERT_TRUE(reached) << "the drag never reported " << expected << " to the host";
    EXPECT_EQ(context.lastAutomatedIndex.load(), parameter);
    EXPECT_EQ(host.instance->parameter(parameter), expected);

    // The slider and its display, redrawn: the picture of the same values headless.
    std::vector<float> values;
    for (std::int32_t p = 0; p < host.instance->record()->numParams; ++p) {
        values.push_back(host.instance->parameter(p));
    }
    const Picture expectedPicture = headlessPicture("tarvik", values);
    Picture shown;
    const bool same =
        host.idleUntil([&] { return host.window.grab(shown) && shown == expectedPicture; }, 2000ms);
    EXPECT_TRUE(same) << "the slider or its display was not repainted";
    std::filesystem::create_directories(QMT_TEST_OUTPUT);
    std::string ignored;
    plughost::savePng(shown, std::string(QMT_TEST_OUTPUT) + "/tarvik-dragged.png", ignored);
    host.closeEditor();
}

TEST_F(X11EditorTest, AltPressResetsTheSlider) {
    constexpr std::int32_t parameter = 2;
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("ombrel"), error)) << error;
    host.instance->setParameter(parameter, 0.2f);
    ASSERT_TRUE(host.openEditor(error)) << error;
    host.settledPicture();
    Pointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTest extension on the server";
    const SliderPlace place = sliderPlace("ombrel", parameter, 0.2f);
    auto& context = host.instance->host();
    const std::uint32_t automatedBefore = context.callCount(audioMasterAutomate);
    // On the track well away from the handle: the reset does not look where the press is.
    altPressWhileIdling(host, pointer, hostX + place.left + 7, hostY + place.top + 8);
    EXPECT_EQ(context.callCount(audioMasterAutomate), automatedBefore + 1);
    EXPECT_EQ(context.lastAutomatedIndex.load(), parameter);
    EXPECT_EQ(host.instance->parameter(parameter), place.defaultValue);
    host.closeEditor();
}

// The press reaches the editor through its own idle here, so the close the host asks for
// from inside the drag completes when that idle returns.
TEST_F(X11EditorTest, AHostClosingTheEditorDuringADragIsSurvived) {
    constexpr std::int32_t parameter = 0;
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("quisel"), error)) << error;
    host.instance->setParameter(parameter, 0.5f);
    ASSERT_TRUE(host.openEditor(error)) << error;
    host.settledPicture();
    Pointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTest extension on the server";
    const SliderPlace place = sliderPlace("quisel", parameter, 0.5f);
    auto& context = host.instance->host();
    std::atomic<int> closes{0};
    context.idleReaction = [&] {
        if (closes.fetch_add(1) == 0) {
            host.closeEditor();
        }
    };

    std::atomic<bool> done{false};
    std::thread hand([&] {
        pointer.moveTo(hostX + place.left + 7, hostY + place.handleTop + 5);
        pointer.button(true);
        pointer.moveTo(hostX + place.left + 7, hostY + place.handleTop - 5);
        waitFor([&] { return closes.load() > 0; }, 3000ms);
        // Still held a while after the close: the drag must have let go already.
        std::this_thread::sleep_for(100ms);
        pointer.button(false);
        done = true;
    });
    const bool closed =
        host.idleUntil([&] { return closes.load() > 0 && host.window.childCount() == 0; }, 8000ms);
    host.idleUntil([&] { return done.load(); }, 8000ms);
    hand.join();
    context.idleReaction = nullptr;
    EXPECT_TRUE(closed) << "the editor's window stayed";

    ASSERT_TRUE(host.openEditor(error)) << error;
    EXPECT_NE(host.settledPicture().pixels.front(), blankColor);
    host.closeEditor();
}

// ---- life cycle

TEST_F(X11EditorTest, OpeningAndClosingTenTimesLeavesNothing) {
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("quisel"), error)) << error;
    const int descriptors = openDescriptors();
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(host.openEditor(error)) << error;
        host.idle();
        EXPECT_EQ(host.window.childCount(), 1) << "round " << round;
        // The library's own connection to the server, opened for the editor.
        EXPECT_EQ(openDescriptors(), descriptors + 1) << "round " << round;
        host.closeEditor();
        EXPECT_EQ(host.window.childCount(), 0) << "round " << round;
        EXPECT_EQ(openDescriptors(), descriptors) << "round " << round;
    }
}

int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

// The host destroys its window and only then closes the editor: at once, after idles, or from
// another thread than the one that opened it. Nothing the library does reaches the host's error
// handler, the host's own errors still do, and the editor opens again afterwards.
TEST_F(X11EditorTest, HostDestroyingTheParentFirstIsSurvived) {
    struct Case {
        const char* name;
        int idlesBetween;
        bool closeOnAnotherThread;
    };
    const Case cases[] = {
        {"closed at once", 0, false},
        {"idled, then closed", 20, false},
        {"closed from another thread", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        X11Host host;
        std::string error;
        ASSERT_TRUE(host.load(libraryOf("tarvik"), error)) << error;
        const int descriptors = openDescriptors();
        XErrorHandler previous = XSetErrorHandler(countHostError);
        hostErrors = 0;
        ASSERT_TRUE(host.openEditor(error)) << error;
        host.settledPicture();
        host.window.destroyWindow();
        for (int i = 0; i < c.idlesBetween; ++i) {
            host.idle();
            std::this_thread::sleep_for(1ms);
        }
        if (c.idlesBetween > 0) {
            // The window went with the parent, and with the last window the connection.
            EXPECT_EQ(openDescriptors(), descriptors);
        }
        if (c.closeOnAnotherThread) {
            std::thread([&] { host.closeEditor(); }).join();
        } else {
            host.closeEditor();
        }
        EXPECT_EQ(openDescriptors(), descriptors);
        host.instance->dispatch(effEditIdle);
        XSync(host.window.display(), False);
        EXPECT_EQ(hostErrors, 0) << "an error of the library reached the host's handler";

        // Errors of the host's own connection still reach the host's handler.
        XWindowAttributes attributes{};
        XGetWindowAttributes(host.window.display(), 0x1FFFFFF, &attributes);
        XSync(host.window.display(), False);
        EXPECT_EQ(hostErrors, 1);
        XSetErrorHandler(previous);

        // And the editor opens again in a new window.
        ASSERT_TRUE(host.openEditor(error)) << error;
        const Picture shown = host.settledPicture();
        EXPECT_NE(shown.pixels.front(), blankColor);
        host.closeEditor();
    }
}

// The server the editor was opened on ends under it: the host's idle and close calls return,
// and the same instance opens its editor again on a live server, where it paints the picture
// of its values.
TEST_F(X11EditorTest, ServerEndingUnderAnOpenEditorIsSurvived) {
    XvfbServer doomed;
    std::string why;
    ASSERT_TRUE(doomed.start(why)) << why;
    const std::string display = std::getenv("DISPLAY");
    setenv("DISPLAY", doomed.display().c_str(), 1);
    X11Host host;
    std::string error;
    const bool opened = host.load(libraryOf("tarvik"), error) && host.openEditor(error);
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(opened) << error;
    host.settledPicture();
    doomed.kill();
    for (int i = 0; i < 5; ++i) {
        host.idle();
    }
    host.closeEditor();

    X11Host again;
    again.instance = std::move(host.instance);
    ASSERT_TRUE(again.window.connect(error)) << error;
    ASSERT_TRUE(again.openEditor(error)) << error;
    const Picture shown = again.settledPicture();
    const Picture expected = headlessPicture("tarvik", again.values());
    again.closeEditor();
    EXPECT_TRUE(shown == expected)
        << "after its server ended, the editor does not paint on a live one";
}

} // namespace
