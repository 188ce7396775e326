// The LV2 libraries, loaded as LV2 hosts load them, under a host's threads at once:
// - the audio thread copies the control values the user interface last wrote into the ports
//   and runs the instance, with blocks of 1 to 512 frames;
// - the interface thread makes the editor inside a window of a virtual X server, sends it
//   port events and idles it, and now and then destroys it and makes it again; the values
//   reach the audio thread through the host's atomics, as a host's ring would carry them;
// - a third thread makes, runs and destroys further instances of the same library.
// (The editor's own port writes, from a drag with the real pointer, are tested in jalv.)
// Each case runs for a bounded time; it passes when nothing crashes and, in the
// ThreadSanitizer build, nothing is reported. Beside it, the editor's window as the host's
// window holds it, and a host that destroys its window before the editor.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "tests/support/EffectFiles.h"
#include "tests/support/XWindows.h"
#include "tests/x11/WindowPicture.h"
#include "tests/x11/XvfbServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto timeLimit = 4s;
constexpr std::uint32_t kMaxBlock = 512;

struct Plugin {
    std::string name;
    std::string library;
    std::uint32_t controls;
};

void PrintTo(const Plugin& plugin, std::ostream* out) {
    *out << plugin.name;
}

// Every listed effect's LV2 library, with its number of controls.
std::vector<Plugin> everyPlugin() {
    std::vector<Plugin> plugins;
    for (const test_support::EffectFiles& files : test_support::effectFiles()) {
        plugins.push_back({files.name(), std::string(files.lv2Bundle) + "/" + files.name() + ".so",
                           static_cast<std::uint32_t>(files.effect->parts.info.parameterCount())});
    }
    return plugins;
}

// What the host keeps per plug-in: the values the interface wrote, for the audio thread.
struct HostControls {
    std::vector<std::atomic<float>> values;
    std::atomic<int> writes{0};
    explicit HostControls(std::uint32_t count) : values(count) {}
};

void writeControl(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                  std::uint32_t format, const void* buffer) {
    auto* host = static_cast<HostControls*>(controller);
    if (format == 0 && size == sizeof(float) && port >= 3 && port - 3 < host->values.size()) {
        host->values[port - 3].store(*static_cast<const float*>(buffer));
        host->writes.fetch_add(1);
    }
}

// Processes blocks until told to stop, with the control values the interface wrote.
void runAudio(const LV2_Descriptor* descriptor, LV2_Handle instance, HostControls& host,
              const std::atomic<bool>& stop, std::atomic<int>& blocks, std::uint32_t seed) {
    std::vector<float> input(kMaxBlock);
    std::vector<float> left(kMaxBlock);
    std::vector<float> right(kMaxBlock);
    std::vector<float> ports(host.values.size());
    descriptor->connect_port(instance, 0, input.data());
    descriptor->connect_port(instance, 1, left.data());
    descriptor->connect_port(instance, 2, right.data());
    for (std::uint32_t p = 0; p < ports.size(); ++p) {
        ports[p] = host.values[p].load();
        descriptor->connect_port(instance, 3 + p, &ports[p]);
    }
    descriptor->activate(instance);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    while (!stop.load()) {
        for (float& sample : input) {
            sample = noise(random);
        }
        for (std::uint32_t p = 0; p < ports.size(); ++p) {
            ports[p] = host.values[p].load();
        }
        descriptor->run(instance, 1 + random() % kMaxBlock);
        blocks.fetch_add(1);
    }
    descriptor->deactivate(instance);
}

XvfbServer& sharedServer() {
    static XvfbServer server;
    return server;
}

// Every test on the one server, started by the first.
class Lv2ThreadsTest : public ::testing::TestWithParam<Plugin> {
protected:
    void SetUp() override {
        std::string why;
        if (!server.running()) {
            ASSERT_TRUE(server.start(why)) << why;
        }
        setenv("DISPLAY", server.display().c_str(), 1);
    }

    XvfbServer& server = sharedServer();
};

TEST_P(Lv2ThreadsTest, AudioInterfaceAndInstancesAtOnce) {
    const Plugin& plugin = GetParam();

    void* library = dlopen(plugin.library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    auto pluginEntry = reinterpret_cast<const LV2_Descriptor* (*)(std::uint32_t)>(
        dlsym(library, "lv2_descriptor"));
    auto uiEntry = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(
        dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(pluginEntry, nullptr);
    ASSERT_NE(uiEntry, nullptr);
    const LV2_Descriptor* descriptor = pluginEntry(0);
    const LV2UI_Descriptor* uiDescriptor = uiEntry(0);
    ASSERT_NE(descriptor, nullptr);
    ASSERT_NE(uiDescriptor, nullptr);
    const LV2_Feature* none[] = {nullptr};

    HostControls host(plugin.controls);
    LV2_Handle instance = descriptor->instantiate(descriptor, 44100.0, "", none);
    ASSERT_NE(instance, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> instances{0};
    std::thread audio(runAudio, descriptor, instance, std::ref(host), std::cref(stop),
                      std::ref(blocks), 1u);
    std::thread others([&] {
        std::vector<float> input(kMaxBlock, 0.5f);
        std::vector<float> left(kMaxBlock);
        std::vector<float> right(kMaxBlock);
        std::vector<float> ports(plugin.controls, 0.3f);
        while (!stop.load()) {
            LV2_Handle other = descriptor->instantiate(descriptor, 48000.0, "", none);
            if (other == nullptr) {
                continue;
            }
            descriptor->connect_port(other, 0, input.data());
            descriptor->connect_port(other, 1, left.data());
            descriptor->connect_port(other, 2, right.data());
            for (std::uint32_t p = 0; p < plugin.controls; ++p) {
                descriptor->connect_port(other, 3 + p, &ports[p]);
            }
            descriptor->activate(other);
            descriptor->run(other, kMaxBlock);
            descriptor->deactivate(other);
            descriptor->cleanup(other);
            instances.fetch_add(1);
        }
    });

    Display* display = xwindows::open(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window parent = xwindow::mapHostWindow(display, 600, 400);
    LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature* uiFeatures[] = {&parentFeature, nullptr};
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        uiDescriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int editors = 0;
    const auto end = Clock::now() + timeLimit;
    while (Clock::now() < end) {
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle ui = uiDescriptor->instantiate(uiDescriptor, descriptor->URI, "", writeControl,
                                                    &host, &widget, uiFeatures);
        ASSERT_NE(ui, nullptr);
        ++editors;
        for (int i = 0; i < 20; ++i) {
            const float value = unit(random);
            const std::uint32_t port = 3 + random() % plugin.controls;
            uiDescriptor->port_event(ui, port, sizeof value, 0, &value);
            // The host's automation of the port, on its way to the audio thread.
            writeControl(&host, port, sizeof value, 0, &value);
            idle->idle(ui);
            std::this_thread::sleep_for(2ms);
        }
        uiDescriptor->cleanup(ui);
    }
    stop.store(true);
    audio.join();
    others.join();
    descriptor->cleanup(instance);
    XDestroyWindow(display, parent);
    xwindows::close(display);
    dlclose(library);

    EXPECT_GT(editors, 1);
    EXPECT_GT(blocks.load(), 10);
    EXPECT_GT(instances.load(), 1);
}

struct Resized {
    int width = 0;
    int height = 0;
};

int recordSize(LV2UI_Feature_Handle handle, int width, int height) {
    auto* resized = static_cast<Resized*>(handle);
    resized->width = width;
    resized->height = height;
    return 0;
}

// The editor's window inside the host's: a child of it, of the size the editor asked the host
// for; and when the host destroys its window before the editor, the editor's idle and cleanup
// find their window gone and go on.
TEST_P(Lv2ThreadsTest, EditorLivesInTheHostsWindow) {
    const Plugin& plugin = GetParam();
    void* library = dlopen(plugin.library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    auto uiEntry = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(
        dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(uiEntry, nullptr);
    const LV2UI_Descriptor* uiDescriptor = uiEntry(0);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
        uiDescriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    Display* display = xwindows::open(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window parent = xwindow::mapHostWindow(display, 600, 400);
    Resized resized;
    LV2UI_Resize resize{&resized, recordSize};
    LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature* features[] = {&parentFeature, &resizeFeature, nullptr};
    HostControls host(plugin.controls);
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui =
        uiDescriptor->instantiate(uiDescriptor, "", "", writeControl, &host, &widget, features);
    ASSERT_NE(ui, nullptr);
    idle->idle(ui);

    const auto own = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
    Window root = 0;
    Window above = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_NE(XQueryTree(display, own, &root, &above, &children, &count), 0);
    if (children != nullptr) {
        XFree(children);
    }
    EXPECT_EQ(above, parent);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, own, &attributes), 0);
    EXPECT_GT(resized.width, 100);
    EXPECT_EQ(attributes.width, resized.width);
    EXPECT_EQ(attributes.height, resized.height);

    XDestroyWindow(display, parent);
    XSync(display, False);
    for (int i = 0; i < 5; ++i) {
        const float value = 0.5f;
        uiDescriptor->port_event(ui, 3, sizeof value, 0, &value);
        idle->idle(ui);
        std::this_thread::sleep_for(10ms);
    }
    uiDescriptor->cleanup(ui);
    xwindows::close(display);
    dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(Plugins, Lv2ThreadsTest, ::testing::ValuesIn(everyPlugin()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
