// Every listed effect in Ardour 7's GUI, as a user meets them: each on a track of its own with its
// own editor open (not the host's slider page), on a virtual X server. What the server shows in
// each editor's window is compared with the committed picture and with what the same editor
// draws headless; a slider is dragged with the server's real pointer and the value is read back
// from the session Ardour saves; programs are switched from Ardour's preset box and menu and the
// editor must show the new program; the wheel, Ctrl-click, a double-click, keys and a typed value
// reach the saved session as well.
//
// One Ardour for all the plug-ins, started once: the cases share it and run in order.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fileformats/Png.h"
#include "framework/effect/editors/ColumnDisplay.h"
#include "framework/effect/editors/EffectList.h"
#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Rect.h"
#include "framework/gui/controls/ValueDisplay.h"
#include "framework/gui/controls/VerticalSlider.h"
#include "plugins/tarvik/TarvikEffect.h"
#include "tests/host_editors/ArdourSession.h"
#include "tests/support/EffectFiles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/HeadlessEditor.h"
#include "tests/support/Spawn.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XWindows.h"
#include "tests/x11/WindowPicture.h"
#include "tests/x11/XvfbServer.h"
#include "tools/snapshot/EditorPicture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::testing::Image;

struct PluginCase {
    const char* name;  // lower case, as snapshot::editorPlugins names it
    const char* title; // the track's and the plug-in's name in the host
    const char* library;
    const effect::ListedEffect* listed;
    int x, y; // the plug-in window's place on the screen, clear of the others
};

void PrintTo(const PluginCase& plugin, std::ostream* out) {
    *out << plugin.name;
}

// The plug-in windows stand in a grid of cells of this size below Ardour's menu bar, two to a
// row while four windows fit the 1024 x 768 screen, and the screen grows for more.
constexpr int cellWidth = 400, cellHeight = 350, gridTop = 60;

// How many windows: every listed effect's, and the LV2 one.
std::size_t windowCount() {
    return test_support::effectFiles().size() + 1;
}

int gridColumns() {
    int columns = 2;
    while (std::size_t(columns * columns) < windowCount()) {
        ++columns;
    }
    return columns;
}

int screenWidth() {
    return std::max(1024, cellWidth * gridColumns());
}

int screenHeight() {
    const int rows =
        int((windowCount() + std::size_t(gridColumns()) - 1) / std::size_t(gridColumns()));
    return std::max(768, gridTop + cellHeight * rows);
}

void placeWindow(std::size_t index, int& x, int& y) {
    x = cellWidth * int(index % std::size_t(gridColumns()));
    y = gridTop + cellHeight * int(index / std::size_t(gridColumns()));
}

// Every listed effect as a VST 2 plug-in on a track of its own.
const std::vector<PluginCase>& pluginCases() {
    static const std::vector<PluginCase> cases = [] {
        std::vector<PluginCase> all;
        for (const test_support::EffectFiles& files : test_support::effectFiles()) {
            PluginCase plugin{files.effect->lower, files.name(), files.vst2, files.effect, 0, 0};
            placeWindow(all.size(), plugin.x, plugin.y);
            all.push_back(plugin);
        }
        return all;
    }();
    return cases;
}

// Tarvik as an LV2 plug-in too, on a track of its own, in the last place: the gestures only.
constexpr const char* lv2Track = "Tarvik LV2";
constexpr const char* lv2Name = "tarvik-lv2";

// The preset box sits in the tool bar above the editor, at this place of the plug-in window
// (Debian's Ardour 7.3 with its default theme).
constexpr int presetBoxX = 140;
constexpr int presetBoxY = 17;
// The height of a row of its menu.
constexpr int menuRow = 18;
// After a switch the pointer leaves the tool bar: a tooltip of the preset box would cover the
// top of the editor in the server's picture.
const std::string pointerAway =
    "mousemove " + std::to_string(screenWidth() - 4) + " " + std::to_string(screenHeight() - 3);

// The run's scratch folders and, for a look afterwards, its pictures; emptied at the start.
const std::string outputFolder = QMT_TEST_OUTPUT;

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return support::waitFor(condition, limit, 50ms);
}

bool isProgram(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

bool samePicture(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// What the editor draws headless with these parameter values.
Image headlessPicture(const char* name, const std::vector<double>& values) {
    std::unique_ptr<EffectBase> effect = headless::makeEffect(name);
    for (std::size_t p = 0; p < values.size(); ++p) {
        effect->setParameter(std::int32_t(p), float(values[p]));
    }
    return snapshot::pictureOfEditor(*effect);
}

std::vector<double> programValues(const char* name, std::int32_t program) {
    std::unique_ptr<EffectBase> effect = headless::makeEffect(name);
    effect->setProgram(program);
    std::vector<double> values;
    for (std::int32_t p = 0; p < effect->getRecord()->numParams; ++p) {
        values.push_back(effect->getParameter(p));
    }
    return values;
}

const Image& openingPicture(const char* name) {
    static std::vector<std::pair<std::string, Image>> pictures;
    for (const auto& [key, picture] : pictures) {
        if (key == name) {
            return picture;
        }
    }
    pictures.emplace_back(name, headlessPicture(name, {}));
    return pictures.back().second;
}

// The value displays' rectangles in the editor.
std::vector<Rect> displayPlaces(const char* name) {
    std::vector<Rect> displays;
    headless::withEditor(
        name, [](EffectBase&) {},
        [&](SliderPanelEditor& editor) {
            for (std::int32_t p = 0; p < editor.getParameterCount(); ++p) {
                displays.push_back(editor.getDisplay(p)->getSize());
            }
        });
    return displays;
}

std::uint32_t uniqueIdOf(const char* name) {
    return std::uint32_t(headless::makeEffect(name)->getRecord()->uniqueID);
}

// ---- the host

XvfbServer& server() {
    static XvfbServer instance(std::to_string(screenWidth()) + "x" +
                               std::to_string(screenHeight()) + "x24");
    return instance;
}

class Ardour {
public:
    ~Ardour() { stop(); }

    // Settings, plug-in folder and session in a scratch folder, then Ardour on them; true once
    // every plug-in's own editor is on the screen.
    bool start(const std::string& display, std::string& error) {
        home = outputFolder + "/home";
        const std::string plugins = outputFolder + "/plugins";
        const std::string folder = outputFolder + "/session";
        std::error_code ignored;
        std::filesystem::remove_all(outputFolder, ignored);
        std::filesystem::create_directories(plugins, ignored);
        std::vector<hosttest::TrackPlugin> tracks;
        for (const PluginCase& plugin : pluginCases()) {
            // Copies, made now: the scanner's cache of an older scan must not stand in.
            const std::string copy = plugins + "/" + plugin.title + ".so";
            std::error_code failed;
            if (!std::filesystem::copy_file(plugin.library, copy, failed)) {
                error = "cannot copy " + std::string(plugin.library) + " to " + copy;
                return false;
            }
            tracks.push_back({plugin.title, uniqueIdOf(plugin.name), plugin.x, plugin.y});
        }
        int lv2X = 0, lv2Y = 0;
        placeWindow(pluginCases().size(), lv2X, lv2Y);
        tracks.push_back({lv2Track, 0, lv2X, lv2Y, plugins::TarvikEffect::description.lv2Uri});
        // For the interpreter that makes the session and for Ardour: the build's bundles.
        setenv("LV2_PATH", QMT_LV2_PATH, 1);
        if (!hosttest::writeSettings(home, plugins, error) ||
            !hosttest::makeSession(QMT_ARDOUR_LUA, home, folder, tracks, error)) {
            return false;
        }
        sessionFile = folder + "/editors.ardour";
        // Ardour's windows come and go under this connection's questions (its start-up
        // windows, its menus): a window gone is an answer, not the end of the test.
        connection = xwindows::open(display);
        if (connection == nullptr) {
            error = "cannot connect to " + display;
            return false;
        }
        // It scans the plug-in folder, starts its engine, loads the session and opens the
        // windows: a few seconds here, much more on a busy machine.
        launch(display);
        if (waitFor([&] { return findEditors(); }, 120s)) {
            return true;
        }
        stop();
        error = "Ardour did not show the plug-ins' own editors within 2 minutes (see " + log + ")";
        return false;
    }

    // Ends Ardour and this test's connection, before the server ends: Xlib ends a process whose
    // server went away under an open connection.
    void stop() {
        if (pid > 0) {
            ::kill(-pid, SIGKILL); // Ardour and what it started (its plug-in scanner)
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        xwindows::close(connection);
        connection = nullptr;
    }

    bool running() const { return pid > 0; }

    // Whether a pop-up menu (a window of its own, above the others, taller than a tooltip) is on
    // the screen.
    bool menuShown() {
        for (Window window : childrenOf(DefaultRootWindow(connection))) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection, window, &attributes) != 0 &&
                attributes.override_redirect && attributes.map_state == IsViewable &&
                attributes.height > 100) {
                return true;
            }
        }
        return false;
    }
    Display* display() const { return connection; }
    const std::string& session() const { return sessionFile; }

    // The editor's own window (inside Ardour's) and the plug-in's top-level window.
    struct Editor {
        Window window = 0;
        Window topLevel = 0;
    };
    const Editor* editor(const char* name) const {
        for (const auto& [key, found] : editors) {
            if (key == name) {
                return &found;
            }
        }
        return nullptr;
    }

    bool grab(Window window, Image& picture) { return xwindow::grab(connection, window, picture); }

    // Where a point of the window is on the screen.
    void onScreen(Window window, int x, int y, int& rootX, int& rootY) {
        Window child = 0;
        XTranslateCoordinates(connection, window, DefaultRootWindow(connection), x, y, &rootX,
                              &rootY, &child);
    }

    // Saves the session as a user does (Ctrl+S in the main window) and waits for the file.
    bool save(std::string& error) {
        const Window main = topLevelNamed(" - Ardour");
        if (main == 0) {
            error = "no main window of Ardour";
            return false;
        }
        std::error_code ignored;
        const auto before = std::filesystem::last_write_time(sessionFile, ignored);
        if (!xdotool("windowfocus " + std::to_string(main) + " sleep 0.1 key ctrl+s")) {
            error = "xdotool failed";
            return false;
        }
        if (!waitFor(
                [&] {
                    std::error_code missing;
                    return std::filesystem::last_write_time(sessionFile, missing) != before;
                },
                10s)) {
            error = "Ardour did not save the session";
            return false;
        }
        return true;
    }

    // The server's real pointer and keyboard, through the XTest extension.
    static bool xdotool(const std::string& arguments) {
        const std::string command =
            "DISPLAY=" + server().display() + " " + QMT_XDOTOOL + " " + arguments;
        return std::system(command.c_str()) == 0;
    }

private:
    void launch(const std::string& display) {
        log = outputFolder + "/ardour.log";
        pid = support::spawn({QMT_ARDOUR, "--no-splash", "--no-announcements", sessionFile}, [&] {
            setpgid(0, 0);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("LXVST_PATH");
        });
        if (pid > 0) {
            setpgid(pid, pid);
        }
    }

    // The name of one of Ardour's windows; empty when it has none or has gone.
    std::string nameOf(Window window) {
        return xwindows::name(connection, window).value_or(std::string());
    }

    std::vector<Window> childrenOf(Window window) { return xwindows::children(connection, window); }

    Window topLevelNamed(const std::string& ending) {
        for (Window window : childrenOf(DefaultRootWindow(connection))) {
            const std::string name = nameOf(window);
            if (name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                return window;
            }
        }
        return 0;
    }

    // A mapped window without children of at least that size somewhere below the window (Ardour
    // widens an LV2 editor's window to its tool bar; the editor draws its top-left part).
    Window mappedOfSizeAtLeast(Window window, int width, int height) {
        for (Window child : childrenOf(window)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection, child, &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                continue;
            }
            const std::vector<Window> inside = childrenOf(child);
            if (inside.empty() && attributes.width >= width && attributes.height >= height) {
                return child;
            }
            if (const Window inner = mappedOfSizeAtLeast(child, width, height)) {
                return inner;
            }
        }
        return 0;
    }

    // A mapped window of that size somewhere below the window.
    Window mappedOfSize(Window window, int width, int height) {
        for (Window child : childrenOf(window)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection, child, &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                continue;
            }
            if (attributes.width == width && attributes.height == height) {
                return child;
            }
            if (const Window inner = mappedOfSize(child, width, height)) {
                return inner;
            }
        }
        return 0;
    }

    // Ardour names a plug-in's window "<track>: <plug-in> (by <maker>) [VST]"; the editor is the
    // window inside it of the editor's size.
    bool findEditors() {
        editors.clear();
        for (const PluginCase& plugin : pluginCases()) {
            const Image& expected = openingPicture(plugin.name);
            const std::string title = std::string(plugin.title) + ": " + plugin.title + " ";
            Window found = 0, topLevel = 0;
            for (Window window : childrenOf(DefaultRootWindow(connection))) {
                if (nameOf(window).rfind(title, 0) == 0) {
                    topLevel = window;
                    found = mappedOfSize(window, expected.width, expected.height);
                }
            }
            if (found == 0) {
                editors.clear();
                return false;
            }
            editors.emplace_back(plugin.name, Editor{found, topLevel});
        }
        const Image& expected = openingPicture("tarvik");
        const std::string title = std::string(lv2Track) + ": ";
        for (Window window : childrenOf(DefaultRootWindow(connection))) {
            if (nameOf(window).rfind(title, 0) == 0) {
                if (const Window found =
                        mappedOfSizeAtLeast(window, expected.width, expected.height)) {
                    editors.emplace_back(lv2Name, Editor{found, window});
                    return true;
                }
            }
        }
        editors.clear();
        return false;
    }

    pid_t pid = -1;
    Display* connection = nullptr;
    std::string home, sessionFile, log;
    std::vector<std::pair<std::string, Editor>> editors;
};

Ardour& ardour() {
    static Ardour instance;
    return instance;
}

bool inCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// What the test needs that the build cannot give; empty when all is there.
std::string missingProgram() {
    const std::pair<const char*, const char*> needed[] = {
        {QMT_ARDOUR, "Ardour (Debian package ardour)"},
        {QMT_ARDOUR_LUA, "Ardour's headless interpreter (Debian package ardour)"},
        {QMT_XDOTOOL, "xdotool (Debian package xdotool)"},
        {QMT_XVFB, "Xvfb (Debian package xvfb)"},
    };
    for (const auto& [program, what] : needed) {
        if (!isProgram(program)) {
            return std::string(what) + " is not installed";
        }
    }
    return {};
}

class HostEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        // The whole screen as the cases left it, to look at.
        Image screen;
        if (ardour().running() && ardour().grab(DefaultRootWindow(ardour().display()), screen)) {
            platform::testing::savePng(screen, outputFolder + "/screen.png");
        }
        ardour().stop();
        server().kill();
    }
};

class ArdourEditorTest : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        found = ardour().editor(GetParam().name);
        ASSERT_NE(found, nullptr);
    }

    // Waits until the server shows the picture in the editor's window; saves both when not.
    bool shows(const Image& expected, const std::string& label) {
        Image shown;
        if (waitFor(
                [&] { return ardour().grab(found->window, shown) && samePicture(shown, expected); },
                5s)) {
            return true;
        }
        std::string stem = std::string(GetParam().name) + "-" + label;
        std::replace_if(
            stem.begin(), stem.end(), [](char c) { return c == ' ' || c == ','; }, '-');
        stem = outputFolder + "/" + stem;
        platform::testing::savePng(shown, stem + "-shown.png");
        platform::testing::savePng(expected, stem + "-expected.png");
        return false;
    }

    hosttest::SavedPlugin saved() {
        std::string error;
        hosttest::SavedPlugin state;
        EXPECT_TRUE(ardour().save(error)) << error;
        EXPECT_TRUE(hosttest::readSaved(ardour().session(), GetParam().title, state))
            << "no state of " << GetParam().title << " in " << ardour().session();
        return state;
    }

    hosttest::SavedPlugin
    savedUntil(const std::function<bool(const hosttest::SavedPlugin&)>& condition) {
        hosttest::SavedPlugin state = saved();
        const auto deadline = Clock::now() + 10s;
        while (!condition(state) && Clock::now() < deadline) {
            std::this_thread::sleep_for(300ms);
            state = saved();
        }
        return state;
    }

    void pointAtPresetBox() {
        int x = 0, y = 0;
        ardour().onScreen(found->topLevel, presetBoxX, presetBoxY, x, y);
        ASSERT_TRUE(
            // Without --sync: it waits for a move, and the pointer may be there already.
            Ardour::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                            " sleep 0.1"));
    }

    // After a switch: the host chose the program, the plug-in has its values, and its editor
    // shows them. Ardour names the program at once and takes its values from the plug-in a
    // moment later: on a busy machine a save may come in between, so the session is saved
    // again until both are there, ten seconds at most.
    void expectProgramShown(std::int32_t program, const std::vector<double>& values,
                            const std::string& label) {
        char uri[64];
        std::snprintf(uri, sizeof uri, "VST:%u:%04d", uniqueIdOf(GetParam().name), program);
        const hosttest::SavedPlugin state = savedUntil([&](const hosttest::SavedPlugin& saved) {
            return saved.preset == uri && saved.parameters == values;
        });
        EXPECT_EQ(state.preset, uri) << label;
        EXPECT_EQ(state.parameters, values) << label;
        EXPECT_TRUE(shows(headlessPicture(GetParam().name, values), label))
            << "after " << label << " the editor does not show program " << program;
    }

    const Ardour::Editor* found = nullptr;
};

// The parameter the drag moves, and the values it leaves in program 0 (for the program cases).
constexpr std::int32_t draggedParameter = 0;
std::map<std::string, std::vector<double>> editedProgram;

TEST_P(ArdourEditorTest, ShowsItsOwnEditorAsCommitted) {
    const PluginCase& plugin = GetParam();
    // Exactly what the editor draws headless on program 0...
    EXPECT_TRUE(shows(headlessPicture(plugin.name, {}), "opened"));
    // ...and the committed picture, outside the value texts (which the committed pictures'
    // own test judges by their ink): the host's window holds the editor, not its slider page.
    Image shown;
    ASSERT_TRUE(ardour().grab(found->window, shown));
    std::string missing;
    const std::string path = test_support::goldenPictureOrWhy(*plugin.listed, "", missing);
    ASSERT_FALSE(path.empty()) << missing;
    const Image golden = headless::readPicture(path);
    ASSERT_EQ(shown.width, golden.width);
    ASSERT_EQ(shown.height, golden.height);
    const std::vector<Rect> displays = displayPlaces(plugin.name);
    const headless::Difference difference = headless::differenceOutside(shown, golden, displays);
    EXPECT_LE(difference.differing, difference.compared / 1000)
        << difference.differing << " pixels differ from the committed picture";
}

TEST_P(ArdourEditorTest, DraggingASliderReachesTheHost) {
    const PluginCase& plugin = GetParam();
    const std::vector<double> before = saved().parameters;
    ASSERT_FALSE(before.empty());
    const headless::SliderPlace place =
        headless::sliderPlace(plugin.name, draggedParameter, float(before[0]));
    constexpr int grip = 5;
    const int pressRow = place.handleTop + grip;
    const int targetRow = place.minimum + 40 + grip;
    const float expected = headless::dragValue(place, targetRow, grip);
    ASSERT_NE(expected, float(before[0]));

    int x = 0, y = 0, targetY = 0;
    ardour().onScreen(found->window, place.centre, pressRow, x, y);
    ardour().onScreen(found->window, place.centre, targetRow, x, targetY);
    const std::string at = std::to_string(x) + " ";
    ASSERT_TRUE(Ardour::xdotool("mousemove --sync " + at + std::to_string(y) + " mousedown 1"));
    for (int row = y - 10; row > targetY; row -= 10) {
        std::this_thread::sleep_for(50ms); // the editor reads the pointer in the host's idle
        ASSERT_TRUE(Ardour::xdotool("mousemove --sync " + at + std::to_string(row)));
    }
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(Ardour::xdotool("mousemove --sync " + at + std::to_string(targetY)));
    // The button stays down until the editor shows the slider where the pointer is.
    std::vector<double> dragged = before;
    dragged[0] = expected;
    EXPECT_TRUE(shows(headlessPicture(plugin.name, dragged), "dragging"));
    ASSERT_TRUE(Ardour::xdotool("mouseup 1"));

    // The host holds the value the drag gave, and nothing else moved.
    const std::vector<double> after = saved().parameters;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(float(after[0]), expected);
    for (std::size_t p = 1; p < after.size(); ++p) {
        EXPECT_EQ(after[p], before[p]) << "parameter " << p;
    }
    EXPECT_TRUE(shows(headlessPicture(plugin.name, after), "dragged"));
    editedProgram[plugin.name] = after;
}

// Program 0 holds the dragged value, program 1 the factory values: each switch changes the
// picture. The mouse wheel over the preset box switches without a menu; the menu's closing
// exposes a small part of the editor while the switch's repaint is pending.
TEST_P(ArdourEditorTest, ProgramSwitchFromThePresetBoxShows) {
    const PluginCase& plugin = GetParam();
    const std::vector<double>& edited = editedProgram[plugin.name];
    ASSERT_FALSE(edited.empty()) << "needs the drag case's edit of program 0";
    const std::vector<double> factory = programValues(plugin.name, 1);
    ASSERT_NE(edited, factory);

    pointAtPresetBox();
    ASSERT_TRUE(Ardour::xdotool(std::string("click 5 ") + pointerAway));
    expectProgramShown(1, factory, "the wheel down");
    pointAtPresetBox();
    ASSERT_TRUE(Ardour::xdotool(std::string("click 4 ") + pointerAway));
    expectProgramShown(0, edited, "the wheel up");
}

TEST_P(ArdourEditorTest, ProgramSwitchFromThePresetMenuShows) {
    const PluginCase& plugin = GetParam();
    const std::vector<double>& edited = editedProgram[plugin.name];
    ASSERT_FALSE(edited.empty()) << "needs the drag case's edit of program 0";
    const std::vector<double> factory = programValues(plugin.name, 1);

    // The menu opens with the current program under the pointer; it lists the programs by
    // name, "Preset 1" one row below "Preset 0".
    const auto choose = [&](int rows) {
        pointAtPresetBox();
        ASSERT_TRUE(Ardour::xdotool("click 1"));
        ASSERT_TRUE(waitFor([] { return ardour().menuShown(); }, 5s)) << "no preset menu";
        ASSERT_TRUE(Ardour::xdotool("mousemove_relative -- 0 " + std::to_string(rows * menuRow) +
                                    " sleep 0.1 click 1"));
        ASSERT_TRUE(waitFor([] { return !ardour().menuShown(); }, 5s)) << "the menu stays";
        ASSERT_TRUE(Ardour::xdotool(pointerAway));
    };
    for (int round = 0; round < 3; ++round) {
        choose(1);
        expectProgramShown(1, factory, "the menu to program 1, round " + std::to_string(round));
        choose(-1);
        expectProgramShown(0, edited, "the menu to program 0, round " + std::to_string(round));
    }
}

// The gestures beyond the drag, with the server's real pointer and keyboard, each read back
// from the saved session: the wheel, Ctrl-click, keys after a click, a double-click on the
// slider, and a value typed into the field a double-click on the display opens (after a text
// that is no value).
void playGestures(const char* name, const Ardour::Editor& editor,
                  const std::function<std::vector<double>()>& savedValues) {
    const std::vector<double> before = savedValues();
    ASSERT_FALSE(before.empty());
    const headless::SliderPlace place =
        headless::sliderPlace(name, draggedParameter, float(before[0]));
    const Rect display = displayPlaces(name)[std::size_t(draggedParameter)];
    int sliderX = 0, sliderY = 0, displayX = 0, displayY = 0;
    // Over the track, clear of the handle wherever it stands.
    ardour().onScreen(editor.window, place.centre, place.minimum + place.range / 2, sliderX,
                      sliderY);
    ardour().onScreen(editor.window, (display.left + display.right) / 2,
                      (display.top + display.bottom) / 2, displayX, displayY);
    // Without --sync: it waits for a move, and the pointer may be there already.
    const std::string atSlider =
        "mousemove " + std::to_string(sliderX) + " " + std::to_string(sliderY) + " sleep 0.1 ";
    const std::string atDisplay =
        "mousemove " + std::to_string(displayX) + " " + std::to_string(displayY) + " sleep 0.1 ";

    // Ardour hears of an edit in the plug-in's window on the plug-in's own time (its idle): on a
    // busy machine the save may come first. Saved again until the value is there, ten seconds
    // at most.
    const auto expectSaved = [&](double value, const std::string& label) {
        const auto holds = [&](const std::vector<double>& values) {
            if (values.size() != before.size() || std::abs(values[0] - value) > 1e-6) {
                return false;
            }
            return std::equal(values.begin() + 1, values.end(), before.begin() + 1);
        };
        std::vector<double> after = savedValues();
        const auto deadline = Clock::now() + 10s;
        while (!holds(after) && Clock::now() < deadline) {
            std::this_thread::sleep_for(300ms);
            after = savedValues();
        }
        ASSERT_EQ(after.size(), before.size()) << label;
        EXPECT_NEAR(after[0], value, 1e-6) << label;
        for (std::size_t p = 1; p < after.size(); ++p) {
            EXPECT_EQ(after[p], before[p]) << label << ", parameter " << p;
        }
    };
    const double reset = place.defaultValue;

    // Three notches up, 1 % of the range each.
    ASSERT_TRUE(Ardour::xdotool(atSlider + "click --repeat 3 --delay 100 4"));
    expectSaved(std::min(1.0, before[0] + 0.03), "three notches of the wheel");

    ASSERT_TRUE(Ardour::xdotool(atSlider + "keydown ctrl click 1 keyup ctrl"));
    expectSaved(reset, "Ctrl-click");

    // The click takes the keyboard; Up is 1 %, Page Down 10 %.
    ASSERT_TRUE(Ardour::xdotool(atSlider + "keydown ctrl click 1 keyup ctrl sleep 0.2 key Up " +
                                "sleep 0.1 key Page_Down"));
    expectSaved(reset + 0.01 - 0.1, "Up and Page Down after a click");

    ASSERT_TRUE(Ardour::xdotool(atSlider + "click --repeat 2 --delay 80 1"));
    expectSaved(reset, "a double-click on the slider");

    // The display's own terms: a quarter of the range as the display shows it ("0.25", or
    // "10.00" of a display that shows 0 to 40).
    std::string typed;
    headless::withEditor(
        name, [](EffectBase& effect) { effect.setParameter(draggedParameter, 0.25f); },
        [&](SliderPanelEditor& shown) {
            char text[valueTextCapacity];
            shown.getDisplay(draggedParameter)->makeText(text);
            typed = text;
        });
    ASSERT_FALSE(typed.empty());
    // What the text stands for: a quarter, or near it where the display rounds a mapped range.
    const EffectInfo& info = effect::findListedEffect(name)->parts.info;
    const auto column = std::find_if(info.columns.begin(), info.columns.end(),
                                     [](const auto& c) { return c.parameter == draggedParameter; });
    ASSERT_NE(column, info.columns.end());
    const double typedValue = float(valueOfDisplayNumber(
        &*column, &info.parameters[std::size_t(draggedParameter)], std::stod(typed)));
    // The field opens, and shows what is typed, in the editor's idle: a while later on a busy
    // machine. The text goes once the field shows, Return once the field shows the text.
    // xdotool's type takes the rest of its command line as the text: each text is a command of
    // its own. A text that is no value changes nothing.
    const auto shown = [&] {
        Image picture;
        ardour().grab(editor.window, picture);
        return picture.pixels;
    };
    const auto typeIntoDisplay = [&](const std::string& text) {
        const auto closed = shown();
        ASSERT_TRUE(Ardour::xdotool(atDisplay + "click --repeat 2 --delay 80 1"));
        ASSERT_TRUE(waitFor([&] { return shown() != closed; }, 10s))
            << "no text field opened for " << text;
        std::this_thread::sleep_for(300ms);
        const auto empty = shown();
        ASSERT_TRUE(Ardour::xdotool("type " + text));
        ASSERT_TRUE(waitFor([&] { return shown() != empty; }, 10s))
            << "the field does not show " << text;
        // The keyboard goes back to the editor when it handles Return: the save's focus on
        // the main window comes after that.
        ASSERT_TRUE(Ardour::xdotool("key Return sleep 0.3"));
    };
    typeIntoDisplay("abc");
    expectSaved(reset, "typed abc");
    typeIntoDisplay(typed);
    expectSaved(typedValue, "typed " + typed);
    ASSERT_TRUE(Ardour::xdotool(pointerAway));
}

// Last of the cases: they leave program 0 edited.
TEST_P(ArdourEditorTest, WheelResetKeysAndTypedValueReachTheHost) {
    playGestures(GetParam().name, *found, [this] { return saved().parameters; });
}

INSTANTIATE_TEST_SUITE_P(Plugins, ArdourEditorTest, ::testing::ValuesIn(pluginCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArdourLv2EditorTest, WheelResetKeysAndTypedValueReachTheHost) {
    const Ardour::Editor* editor = ardour().editor(lv2Name);
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> symbols;
    for (const effect::ParameterSpec& parameter : plugins::TarvikEffect::description.parameters) {
        symbols.emplace_back(parameter.symbol);
    }
    const auto savedValues = [&] {
        std::string error;
        hosttest::SavedPlugin state;
        EXPECT_TRUE(ardour().save(error)) << error;
        EXPECT_TRUE(hosttest::readSavedLv2(ardour().session(), lv2Track, symbols, state))
            << "no LV2 state on " << lv2Track << " in " << ardour().session();
        return state.parameters;
    };
    playGestures("tarvik", *editor, savedValues);

    // A value with the parameter's unit, read as the plug-in reads it: the mix in decibels.
    const std::int32_t mix = plugins::TarvikEffect::followMix;
    const Rect display = displayPlaces("tarvik")[std::size_t(mix)];
    int x = 0, y = 0;
    ardour().onScreen(editor->window, (display.left + display.right) / 2,
                      (display.top + display.bottom) / 2, x, y);
    ASSERT_TRUE(Ardour::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " sleep 0.1 click --repeat 2 --delay 80 1 sleep 0.3"));
    ASSERT_TRUE(Ardour::xdotool("type -- '-6 dB'"));
    ASSERT_TRUE(Ardour::xdotool("key Return sleep 0.3"));
    std::vector<double> after = savedValues();
    const auto deadline = Clock::now() + 10s;
    while (
        (after.size() <= std::size_t(mix) || std::abs(after[std::size_t(mix)] - 0.501187) > 1e-5) &&
        Clock::now() < deadline) {
        std::this_thread::sleep_for(300ms);
        after = savedValues();
    }
    ASSERT_GT(after.size(), std::size_t(mix));
    EXPECT_NEAR(after[std::size_t(mix)], 0.501187, 1e-5);
    ASSERT_TRUE(Ardour::xdotool(pointerAway));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A missing program skips the test, saying why, except in CI where it is a failure; a host
    // that is there but does not come up is a failure. Each is one line.
    const std::string missing = missingProgram();
    if (!missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", inCi() ? "host editor test" : "skipped", missing.c_str());
        return inCi() ? 1 : 0;
    }
    std::string why;
    bool up = server().start(why);
    if (up) {
        // The headless pictures are drawn in this process: keep them off the X server.
        unsetenv("DISPLAY");
        up = ardour().start(server().display(), why);
    }
    if (!up) {
        std::fprintf(stderr, "host editor test: %s\n", why.c_str());
        ardour().stop();
        server().kill();
        return 1;
    }
    ::testing::AddGlobalTestEnvironment(new HostEnvironment);
    return RUN_ALL_TESTS();
}
