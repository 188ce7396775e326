// The editors as LV2 user interfaces inside jalv (its GTK 3 front end embeds X11 interfaces),
// on a virtual X server and a JACK server with a dummy driver of the test's own: the editor
// opens showing the golden picture, shows the control values jalv sends it, and a drag with
// the server's real pointer (xdotool) writes the control port, as jalv's saved state shows.
// jalv offers no touch feature: for it the test plays the host itself.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <dlfcn.h>
#include <lv2/ui/ui.h>

#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/Frame.h"
#include "framework/gui/controls/ValueDisplay.h"
#include "framework/gui/controls/VerticalSlider.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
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

using platform::testing::Image;

struct Plugin {
    const effect::ListedEffect* effect;
    std::string name; // lower case
    std::string uri;
    std::string library; // the LV2 library in its bundle
    std::vector<std::string> symbols;
};

void PrintTo(const Plugin& plugin, std::ostream* out) {
    *out << plugin.name;
}

std::vector<Plugin> everyPlugin() {
    std::vector<Plugin> plugins;
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        const effect::EffectInfo& info = files.effect->parts.info;
        std::vector<std::string> symbols;
        for (const effect::ParameterSpec& parameter : info.parameters) {
            symbols.emplace_back(parameter.symbol);
        }
        plugins.push_back({files.effect, files.effect->lower, info.lv2Uri,
                           std::string(files.lv2Bundle) + "/" + files.name() + ".so", symbols});
    }
    return plugins;
}

// The effect's golden picture; a missing one fails the test in one line.
Image goldenPicture(const Plugin& plugin, const std::string& suffix = "") {
    std::string why;
    const std::string path = test_support::goldenPictureOrWhy(*plugin.effect, suffix, why);
    if (path.empty()) {
        ADD_FAILURE() << why;
        return {};
    }
    return headless::readPicture(path);
}

const std::string outputFolder = QMT_TEST_OUTPUT;

XvfbServer& server() {
    static XvfbServer instance;
    return instance;
}

// A child process with its output in a log file, ended with the test.
using support::Child;

bool waitFor(const std::function<bool()>& done, int seconds) {
    return support::waitFor(done, std::chrono::seconds(seconds), std::chrono::milliseconds(100));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class JalvEditorTest : public ::testing::TestWithParam<Plugin> {
protected:
    static void SetUpTestSuite() {
        std::string why;
        if (!server().running() && !server().start(why)) {
            FAIL() << why;
        }
        std::system(("mkdir -p '" + outputFolder + "'").c_str());
        jackName = "qmt-lv2-" + std::to_string(getpid());
        jack =
            std::make_unique<Child>(std::vector<std::string>{QMT_JACKD, "-n", jackName, "-d",
                                                             "dummy", "-r", "44100", "-p", "256"},
                                    std::vector<std::string>{}, outputFolder + "/jackd.log");
        const std::string check = "JACK_DEFAULT_SERVER=" + jackName +
                                  " JACK_NO_START_SERVER=1 " QMT_JACK_LSP " >/dev/null 2>&1";
        ASSERT_TRUE(waitFor([&] { return std::system(check.c_str()) == 0; }, 15))
            << "the JACK server did not start: " << readFile(outputFolder + "/jackd.log");
        // A window that jalv destroys while the test looks at it is no reason to end the test.
        display = xwindows::open(server().display());
        ASSERT_NE(display, nullptr);
    }

    static void TearDownTestSuite() {
        xwindows::close(display);
        display = nullptr;
        jack.reset();
    }

    // Starts jalv with the plug-in and its editor, the controls given their values, and finds
    // the editor's window: a window without children, of the golden picture's size.
    void startJalv(const Plugin& plugin, const std::vector<std::string>& controls,
                   const std::vector<std::string>& environment = {},
                   const std::string& goldenSuffix = "") {
        std::vector<std::string> arguments = {QMT_JALV_GTK};
        for (const std::string& control : controls) {
            arguments.insert(arguments.end(), {"--control", control});
        }
        arguments.push_back(plugin.uri);
        log = outputFolder + "/jalv-" + plugin.name + ".log";
        jalv = std::make_unique<Child>(
            arguments,
            withEnvironment({"DISPLAY=" + server().display(),
                             std::string("LV2_PATH=") + QMT_LV2_PATH,
                             "JACK_DEFAULT_SERVER=" + jackName, "JACK_NO_START_SERVER=1",
                             "HOME=" + outputFolder, "NO_AT_BRIDGE=1"},
                            environment),
            log);
        golden = goldenPicture(plugin, goldenSuffix);
        ASSERT_GT(golden.width, 0);
        ASSERT_TRUE(waitFor([&] { return (editor = findEditor()) != 0 || !jalv->running(); }, 20))
            << readFile(log);
        ASSERT_NE(editor, 0u) << "jalv ended: " << readFile(log);
    }

    static std::vector<std::string> withEnvironment(std::vector<std::string> settings,
                                                    const std::vector<std::string>& more) {
        settings.insert(settings.end(), more.begin(), more.end());
        return settings;
    }

    Window findEditor() { return findLeaf(DefaultRootWindow(display)); }

    Window findLeaf(Window window) {
        const std::vector<Window> list = xwindows::children(display, window);
        if (list.empty()) {
            const auto attributes = xwindows::attributes(display, window);
            if (attributes && attributes->map_state == IsViewable &&
                attributes->width == golden.width && attributes->height == golden.height) {
                return window;
            }
            return 0;
        }
        for (Window child : list) {
            if (Window found = findLeaf(child)) {
                return found;
            }
        }
        return 0;
    }

    Image grab() {
        Image picture;
        xwindow::grab(display, editor, picture);
        return picture;
    }

    // Whether the editor comes to show the picture; both are saved when it does not.
    bool shows(const Image& expected, const std::string& label) {
        Image shown;
        const bool same = waitFor(
            [&] {
                shown = grab();
                return shown.width == expected.width && shown.height == expected.height &&
                       shown.pixels == expected.pixels;
            },
            10);
        if (!same) {
            const std::string stem = outputFolder + "/" + GetParam().name + "-" + label;
            platform::testing::savePng(shown, stem + "-shown.png");
            platform::testing::savePng(expected, stem + "-expected.png");
        }
        return same;
    }

    // jalv's own value of the first parameter's port, as the state it saves says.
    void savedFirstPortValue(const Plugin& plugin, float& value) {
        // jalv's own record of the port: the state it saves (File, Save: a folder to create).
        const std::string saved = outputFolder + "/" + plugin.name + "-state";
        std::system(("rm -rf '" + saved + "'").c_str());
        Window top = editor;
        for (auto parent = xwindows::parentOf(display, top);
             parent && *parent != 0 && *parent != DefaultRootWindow(display);
             parent = xwindows::parentOf(display, top)) {
            top = *parent;
        }
        ASSERT_TRUE(xdotool("windowfocus " + std::to_string(top) + " sleep 0.2 key ctrl+s"));
        Window dialog = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                FILE* found = popen(("DISPLAY=" + server().display() +
                                     " " QMT_XDOTOOL " search --name '^Save State$' 2>/dev/null")
                                        .c_str(),
                                    "r");
                unsigned long id = 0;
                if (found != nullptr) {
                    if (std::fscanf(found, "%lu", &id) != 1) {
                        id = 0;
                    }
                    pclose(found);
                }
                dialog = Window(id);
                return dialog != 0;
            },
            10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(xdotool("windowfocus " + std::to_string(dialog) +
                            " sleep 0.3 type --delay 20 '" + saved + "'"));
        ASSERT_TRUE(xdotool("sleep 0.3 key Return"));
        const std::string statePath = saved + "/state.ttl";
        ASSERT_TRUE(waitFor([&] { return access(statePath.c_str(), R_OK) == 0; }, 10))
            << readFile(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string state = readFile(statePath);
        const std::regex entry("lv2:symbol \"" + plugin.symbols[0] +
                               "\" ;\\s*pset:value ([-+0-9.eE]+)");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(state, match, entry)) << state;
        value = std::stof(match[1].str());
    }

    bool xdotool(const std::string& arguments) {
        return std::system(
                   ("DISPLAY=" + server().display() + " " QMT_XDOTOOL " " + arguments).c_str()) ==
               0;
    }

    static inline std::string jackName;
    static inline std::unique_ptr<Child> jack;
    static inline Display* display = nullptr;
    std::unique_ptr<Child> jalv;
    std::string log;
    Image golden;
    Window editor = 0;
};

TEST_P(JalvEditorTest, OpensShowingTheGoldenPicture) {
    startJalv(GetParam(), {});
    EXPECT_TRUE(shows(golden, "opened"));
}

// jalv states no factor; GDK_SCALE=2 makes the desktop's factor 2, and makes GTK give an
// embedded window twice the room it is asked for in each direction: the editor opens at twice
// its size, shows its golden picture at 2, and the host's room around it is just that size.
TEST_P(JalvEditorTest, UnderGdkScale2OpensAtTwiceItsSizeInRoomOfThatSize) {
    startJalv(GetParam(), {}, {"GDK_SCALE=2", "XDG_CONFIG_HOME=" + outputFolder + "/no-config"},
              "-200");
    EXPECT_TRUE(shows(golden, "gdk-scale-2"));
    const auto above = xwindows::parentOf(display, editor);
    ASSERT_TRUE(above.has_value()) << "the editor's window is gone";
    const Window parent = *above;
    XWindowAttributes room{};
    ASSERT_TRUE(waitFor(
        [&] {
            return XGetWindowAttributes(display, parent, &room) != 0 &&
                   room.width == golden.width && room.height == golden.height;
        },
        5))
        << "the host's room is " << room.width << "x" << room.height;
    XWindowAttributes own{};
    ASSERT_NE(XGetWindowAttributes(display, editor, &own), 0);
    EXPECT_EQ(own.width, golden.width);
    EXPECT_EQ(own.height, golden.height);
}

TEST_P(JalvEditorTest, ShowsTheControlValuesTheHostSends) {
    const Plugin& plugin = GetParam();
    const std::vector<float> values = {0.25f, 0.0f, 1.0f};
    std::vector<std::string> controls;
    std::unique_ptr<EffectBase> effect = headless::makeEffect(plugin.name.c_str());
    for (std::size_t p = 0; p < values.size(); ++p) {
        controls.push_back(plugin.symbols[p] + "=" + std::to_string(values[p]));
        effect->setParameter(std::int32_t(p), values[p]);
    }
    startJalv(plugin, controls);
    EXPECT_TRUE(shows(snapshot::pictureOfEditor(*effect), "controls"));
}

TEST_P(JalvEditorTest, DraggingASliderWritesItsControlPort) {
    const Plugin& plugin = GetParam();
    startJalv(plugin, {});
    ASSERT_TRUE(shows(golden, "before-drag"));
    const headless::SliderPlace handle = headless::sliderPlace(plugin.name.c_str(), 0);
    const std::string window = std::to_string(editor);
    auto at = [&](int dy) {
        return "mousemove --window " + window + " " + std::to_string(handle.centre) + " " +
               std::to_string(handle.handleTop + handle.handleHeight / 2 + dy);
    };
    ASSERT_TRUE(xdotool(at(0) + " sleep 0.2 mousedown 1 sleep 0.2 " + at(-10) + " sleep 0.2 " +
                        at(-30) + " sleep 0.2 " + at(-40) + " sleep 0.3 mouseup 1 sleep 0.3"));

    float value = 0.0f;
    ASSERT_NO_FATAL_FAILURE(savedFirstPortValue(plugin, value));
    const float before = headless::makeEffect(plugin.name.c_str())->getParameter(0);
    // Up by 40 pixels: well above where it started.
    EXPECT_GT(value, before + 0.05f);
}

// In jalv, a real host: the wheel, a double-click, a typed value and a key on the first slider,
// each shown as the headless editor shows that value, and jalv's port ending at the last one.
TEST_P(JalvEditorTest, TheWheelADoubleClickATypedValueAndAKeyReachThePort) {
    const Plugin& plugin = GetParam();
    startJalv(plugin, {});
    ASSERT_TRUE(shows(golden, "before-gestures"));
    const headless::SliderPlace slider = headless::sliderPlace(plugin.name.c_str(), 0);
    SliderPanelColumn column{};
    gui::Rect box;
    headless::withEditor(
        plugin.name.c_str(), [](EffectBase&) {},
        [&](SliderPanelEditor& editor) {
            // The column of the first parameter (the port jalv's state names first).
            for (std::int32_t k = 0; k < editor.getLayout().columnCount; ++k) {
                if (editor.getLayout().columns[k].parameter == 0) {
                    column = editor.getLayout().columns[k];
                }
            }
            box = editor.getDisplay(0)->getSize();
        });
    const float start = headless::makeEffect(plugin.name.c_str())->getParameter(0);
    auto showing = [&](float value) {
        std::unique_ptr<EffectBase> effect = headless::makeEffect(plugin.name.c_str());
        effect->setParameter(0, value);
        return snapshot::pictureOfEditor(*effect);
    };
    const std::string window = std::to_string(editor);
    auto at = [&](int x, int y) {
        return "mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.2 ";
    };
    // Three notches up over the track.
    ASSERT_TRUE(xdotool(at(slider.centre, slider.top + 8) + "click 4 click 4 click 4"));
    EXPECT_TRUE(shows(showing(start + 0.03f), "wheel"));
    // A double-click on the track: the resting value.
    ASSERT_TRUE(xdotool(at(slider.centre, slider.top + 8) + "click --repeat 2 --delay 60 1"));
    EXPECT_TRUE(shows(showing(column.defaultValue), "double-click"));
    // A quarter of the range, typed as the display shows it (a mapped parameter's display shows
    // the number of its range that the value stands for).
    const effect::ParameterSpec& spec = plugin.effect->parts.info.parameters[0];
    double quarter = column.percent ? 25.0 : 0.25 * column.displayScale;
    if (spec.valueText == effect::ValueText::logarithmic) {
        quarter = spec.range.low * std::pow(spec.range.high / spec.range.low, 0.25);
    } else if (spec.valueText == effect::ValueText::linear) {
        quarter = spec.range.low + 0.25 * (spec.range.high - spec.range.low);
    }
    char typed[32];
    std::snprintf(typed, sizeof typed, "%g", quarter);
    // (xdotool's type takes every argument after it as text.)
    ASSERT_TRUE(xdotool(at((box.left + box.right) / 2, (box.top + box.bottom) / 2) +
                        "click --repeat 2 --delay 60 1 sleep 0.3"));
    ASSERT_TRUE(xdotool(std::string("type --delay 30 ") + typed));
    ASSERT_TRUE(xdotool("sleep 0.2 key Return"));
    EXPECT_TRUE(shows(showing(0.25f), "typed"));
    // The slider had the focus from the double-click on it: Up nudges it.
    ASSERT_TRUE(xdotool("sleep 0.2 key Up sleep 0.3"));
    float value = 0.0f;
    ASSERT_NO_FATAL_FAILURE(savedFirstPortValue(plugin, value));
    EXPECT_NEAR(value, 0.26f, 1e-5f);
}

// What the editor told a host that offers the touch feature, in order.
struct TouchRecord {
    std::vector<std::string> events;
};

void recordWrite(LV2UI_Controller controller, std::uint32_t port, std::uint32_t, std::uint32_t,
                 const void*) {
    static_cast<TouchRecord*>(controller)->events.push_back("write " + std::to_string(port));
}

void recordTouch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
    static_cast<TouchRecord*>(handle)->events.push_back((grabbed ? "grab " : "release ") +
                                                        std::to_string(port));
}

// jalv offers no touch feature; this test is the host: the editor in a window of its own, a
// real-pointer drag of the first slider, and the port grabbed before the first write and
// released once the button is up.
TEST_P(JalvEditorTest, ADragWritesBetweenTouchGrabs) {
    const Plugin& plugin = GetParam();
    setenv("DISPLAY", server().display().c_str(), 1);
    void* library = dlopen(plugin.library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(
        dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2UI_Descriptor* descriptor = entry(0);
    const auto* idle =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    const Window parent = xwindow::mapHostWindow(display, 600, 400);
    TouchRecord record;
    LV2UI_Touch touch{&record, recordTouch};
    LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature* features[] = {&parentFeature, &touchFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui = descriptor->instantiate(descriptor, plugin.uri.c_str(), "", recordWrite,
                                              &record, &widget, features);
    ASSERT_NE(ui, nullptr);
    editor = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
    golden = goldenPicture(plugin);
    ASSERT_TRUE(waitFor(
        [&] {
            idle->idle(ui);
            const Image shown = grab();
            return shown.pixels == golden.pixels;
        },
        10));

    const headless::SliderPlace handle = headless::sliderPlace(plugin.name.c_str(), 0);
    const std::string window = std::to_string(editor);
    auto at = [&](int dy) {
        return "mousemove --window " + window + " " + std::to_string(handle.centre) + " " +
               std::to_string(handle.handleTop + handle.handleHeight / 2 + dy);
    };
    std::atomic<bool> dragged{false};
    std::thread pointer([&] {
        xdotool(at(0) + " sleep 0.2 mousedown 1 sleep 0.2 " + at(-20) + " sleep 0.2 " + at(-40) +
                " sleep 0.3 mouseup 1");
        dragged = true;
    });
    // The press reaches the editor in an idle, which follows the pointer until the release.
    while (!dragged) {
        idle->idle(ui);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pointer.join();
    for (int i = 0; i < 10; ++i) {
        idle->idle(ui);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    descriptor->cleanup(ui);
    XDestroyWindow(display, parent);
    XSync(display, False);
    dlclose(library);

    std::string events;
    for (const std::string& event : record.events) {
        events += event + "; ";
    }
    ASSERT_GE(record.events.size(), 3u) << events;
    EXPECT_EQ(record.events.front(), "grab 3") << events;
    EXPECT_EQ(record.events[1], "write 3") << events;
    EXPECT_EQ(record.events.back(), "release 3") << events;
    EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "grab 3"), 1) << events;
}

INSTANTIATE_TEST_SUITE_P(Plugins, JalvEditorTest, ::testing::ValuesIn(everyPlugin()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
