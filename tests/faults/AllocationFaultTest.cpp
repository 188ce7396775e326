// Allocation failure, survived: the shipped libraries, loaded as hosts load them and driven
// through their exported entry points only, with one allocation failed inside one call. For
// each N in turn the Nth allocation of the call fails, in a process of its own, until a run
// makes fewer than N allocations. Each case must:
// - not crash;
// - let no exception out of the entry point (a host without a handler would be terminated);
// - leave the process able to make a fresh instance that works, editor and all;
// - hold no more memory once every instance is closed and the library unloaded than a run
//   without a failure does.
// A system library that ends the process inside the very call in which its own allocation
// failed (Xlib asserts on a failed allocation of its request queue, exits when one breaks a
// connection, and crashes in XOpenDisplay when a copy of the display name fails), or later in
// a state it left broken (fontconfig, see brokenBySystemLibrary), is counted apart: that is not
// ours to mend. A crash after such a call returned, in our code or in a library given what the
// failed call returned, is ours. So is memory still held after the unload, unless the failed
// allocation was the system library's own (Xlib keeps part of a keyboard map it failed to read for
// good).
//
// The Quick cases (default run) sweep construction and editor opening (VST 2 and CLAP), an LV2
// interface opened beside one already open (a connection that breaks under it must not refuse
// the interfaces after it) and the CLAP preset listing, with N stepped where a call makes many
// allocations; the Full cases (label faults) sweep every N of construction, editor opening,
// the first idle, closing, the LV2 instantiation of the processing and of the user interface
// (alone and beside an open one), and the LV2 interface's first idle, and every CLAP step: the
// factory, init, activate, the editor's create, set_parent and show, its first timer, a state load
// and a preset load, and its preset-discovery factory.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "framework/effect/clapabi/Interface.h"
#include "framework/effect/vst2/Interface.h"
#include "tests/faults/FailingAllocator.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/EffectPaths.h"
#include "tests/support/XWindows.h"
#include "tests/x11/SharedServer.h"

namespace {

// Cases of one quick sweep at most: a call with more allocations is swept in steps.
constexpr long quickBudget = 30;
// A case that runs longer than this is taken for a hang.
constexpr unsigned caseSeconds = 4;
// Memory a run may hold after the unload beyond what a run without a failure holds: what a
// system library keeps of a failure inside itself (fontconfig's or Xlib's caches).
constexpr long long leakSlackBytes = 2048;
// The status of a case whose process a library ended with exit().
constexpr int exitedInside = 86;

// One listed effect's libraries, as the build made them.
struct Plugin {
    std::string name;
    std::string library;
    std::string lv2Library;
    std::string lv2Bundle; // with the slash at its end that LV2 hosts give
    std::string clapLibrary;
};

const std::vector<Plugin>& plugins() {
    static const std::vector<Plugin> list = [] {
        std::vector<Plugin> made;
        for (const test_support::EffectPaths& effect : test_support::effectPaths()) {
            made.push_back({effect.name, effect.vst2, effect.lv2Library,
                            std::string(effect.lv2Bundle) + "/", effect.clap});
        }
        return made;
    }();
    return list;
}

enum class Format { vst2, lv2, clap };

// QMT_FAULTS_PLUGINS=DIR takes the libraries from DIR/<Name>.so, DIR/<Name>.lv2/ and
// DIR/<Name>.clap instead (to measure another build's libraries with the same test).
std::string pathOf(const Plugin& plugin, Format format) {
    const char* folder = std::getenv("QMT_FAULTS_PLUGINS");
    if (folder == nullptr) {
        return format == Format::lv2    ? plugin.lv2Library
               : format == Format::clap ? plugin.clapLibrary
                                        : plugin.library;
    }
    const std::string name = plugin.name;
    return std::string(folder) + "/" +
           (format == Format::lv2    ? name + ".lv2/" + name + ".so"
            : format == Format::clap ? name + ".clap"
                                     : name + ".so");
}

enum class Stage {
    construct,   // VSTPluginMain
    editorOpen,  // effEditOpen
    editorIdle,  // the first effEditIdle after opening
    editorClose, // effEditClose
    effectClose, // effClose
    lv2Instantiate,
    lv2UiInstantiate,
    // The LV2 interface's instantiation while another of the library's interfaces stays open
    // (and idled, as hosts do): the next interface opens beside it.
    lv2UiBesideOpen,
    lv2UiIdle, // the first idle of the LV2 interface
    // CLAP, each step after the ones before it: the entry's init and the factory's
    // create_plugin, the plug-in's init, activate, the editor's create, set_parent and show,
    // its first timer, then (editor open) a state load and a preset load.
    clapFactory,
    clapInit,
    clapActivate,
    clapGuiCreate,
    clapGuiSetParent,
    clapGuiShow,
    clapFirstTimer,
    clapStateLoad,
    clapPresetLoad,
    // The preset-discovery factory: a provider's descriptor, create, init and metadata.
    clapPresetDiscovery,
};

const char* stageName(Stage stage) {
    switch (stage) {
    case Stage::construct:
        return "Construct";
    case Stage::editorOpen:
        return "EditorOpen";
    case Stage::editorIdle:
        return "EditorIdle";
    case Stage::editorClose:
        return "EditorClose";
    case Stage::effectClose:
        return "EffectClose";
    case Stage::lv2Instantiate:
        return "Lv2Instantiate";
    case Stage::lv2UiInstantiate:
        return "Lv2UiInstantiate";
    case Stage::lv2UiBesideOpen:
        return "Lv2UiBesideOpen";
    case Stage::lv2UiIdle:
        return "Lv2UiIdle";
    case Stage::clapFactory:
        return "ClapFactory";
    case Stage::clapInit:
        return "ClapInit";
    case Stage::clapActivate:
        return "ClapActivate";
    case Stage::clapGuiCreate:
        return "ClapGuiCreate";
    case Stage::clapGuiSetParent:
        return "ClapGuiSetParent";
    case Stage::clapGuiShow:
        return "ClapGuiShow";
    case Stage::clapFirstTimer:
        return "ClapFirstTimer";
    case Stage::clapStateLoad:
        return "ClapStateLoad";
    case Stage::clapPresetLoad:
        return "ClapPresetLoad";
    case Stage::clapPresetDiscovery:
        return "ClapPresetDiscovery";
    }
    return "?";
}

bool isLv2(Stage stage) {
    return stage == Stage::lv2Instantiate || stage == Stage::lv2UiInstantiate ||
           stage == Stage::lv2UiBesideOpen || stage == Stage::lv2UiIdle;
}

bool isClap(Stage stage) {
    return stage >= Stage::clapFactory;
}

Format formatOf(Stage stage) {
    return isLv2(stage) ? Format::lv2 : isClap(stage) ? Format::clap : Format::vst2;
}

struct Scenario {
    const Plugin* plugin;
    Stage stage;
    bool x11;   // the editor inside a host's X11 window (else with no parent window)
    bool every; // every N (else stepped to the quick budget)
};

void PrintTo(const Scenario& s, std::ostream* out) {
    *out << s.plugin->name << ' ' << stageName(s.stage) << (s.x11 ? " x11" : " headless");
}

// What one case reports from its process.
struct Outcome {
    bool finished = false;
    // Unfinished: the process was ended on purpose (abort or exit) by a system library whose
    // own allocation failed (Xlib asserts, or exits on a connection that breaks).
    bool endedBySystemLibrary = false;
    long allocations = 0; // made during the call
    bool injected = false;
    bool escaped = false;     // an exception left the entry point
    bool refused = false;     // a fresh instance after the failure did not work
    bool setupFailed = false; // a step without a failure did not work
    bool stillLoaded = false; // the library stayed mapped after the last close
    long long leakedBytes = 0;
    long long leakedBlocks = 0;
    char detail[200] = {};
};

void note(Outcome& out, const char* text) {
    if (out.detail[0] == 0) {
        std::snprintf(out.detail, sizeof out.detail, "%s", text);
    }
}

std::intptr_t VST_CALL quietHost(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*,
                                 float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::intptr_t dispatch(AEffect* effect, std::int32_t opcode, std::intptr_t value = 0,
                       void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
}

void writeControl(LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {}

// The host's window, on a connection of the host's own.
class HostWindow {
public:
    bool create() {
        // A busy server turns a connection away now and then; it takes one a moment later.
        for (int attempt = 0; attempt < 8 && display == nullptr; ++attempt) {
            display = xwindows::open(nullptr);
            if (display == nullptr) {
                usleep(1000u << attempt);
            }
        }
        if (display == nullptr) {
            return false;
        }
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 400, 0, 0,
                                     0x303030);
        XMapWindow(display, window);
        XSync(display, False);
        return true;
    }
    ~HostWindow() {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            xwindows::close(display);
        }
    }
    HostWindow() = default;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void* parent() const { return reinterpret_cast<void*>(window); }

private:
    Display* display = nullptr;
    Window window = 0;
};

// Runs a step that has no failure injected; an exception out of it is a failed setup.
template <typename Step> bool plainly(Outcome& out, const char* what, Step step) {
    try {
        if (step()) {
            return true;
        }
    } catch (...) {
    }
    out.setupFailed = true;
    note(out, what);
    return false;
}

class Case {
public:
    Case(const Scenario& scenario, long failAt, void* parent)
        : scenario(scenario), failAt(failAt), parent(parent) {}

    Outcome run() {
        const long long bytesBefore = faults::liveBytes();
        const long long blocksBefore = faults::liveBlocks();
        const std::string file = pathOf(*scenario.plugin, formatOf(scenario.stage));
        const char* path = file.c_str();
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            out.setupFailed = true;
            note(out, dlerror());
            return out;
        }
        if (isLv2(scenario.stage)) {
            runLv2(library);
        } else if (isClap(scenario.stage)) {
            runClap(library, path);
        } else {
            runVst(library);
        }
        dlclose(library);
        if (void* still = dlopen(path, RTLD_LAZY | RTLD_NOLOAD)) {
            out.stillLoaded = true;
            dlclose(still);
        }
        out.leakedBytes = faults::liveBytes() - bytesBefore;
        out.leakedBlocks = faults::liveBlocks() - blocksBefore;
        out.finished = true;
        return out;
    }

private:
    template <typename Call> void injected(Call call) {
        faults::arm(failAt);
        try {
            call();
        } catch (...) {
            out.escaped = true;
        }
        out.allocations = faults::disarm();
        out.injected = faults::injected();
    }

    void runVst(void* library) {
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        if (entry == nullptr) {
            out.setupFailed = true;
            note(out, "no VSTPluginMain");
            return;
        }
        AEffect* effect = nullptr;
        bool editorOpen = false;
        const auto open = [&] {
            editorOpen = dispatch(effect, effEditOpen, 0, parent) == 1;
            return editorOpen;
        };
        if (scenario.stage == Stage::construct) {
            injected([&] { effect = entry(&quietHost); });
        } else if (plainly(out, "the effect was not made", [&] {
                       effect = entry(&quietHost);
                       return effect != nullptr;
                   })) {
            switch (scenario.stage) {
            case Stage::editorOpen:
                injected(open);
                if (editorOpen) {
                    // What a host does next with an editor that says it is open.
                    plainly(out, "the first idle after the open threw", [&] {
                        dispatch(effect, effEditIdle);
                        return true;
                    });
                }
                break;
            case Stage::editorIdle:
                if (plainly(out, "the editor did not open", open)) {
                    injected([&] { dispatch(effect, effEditIdle); });
                }
                break;
            case Stage::editorClose:
                if (plainly(out, "the editor did not open", open)) {
                    dispatch(effect, effEditIdle);
                    injected([&] { dispatch(effect, effEditClose); });
                    editorOpen = false;
                }
                break;
            case Stage::effectClose:
                if (plainly(out, "the editor did not open", open)) {
                    dispatch(effect, effEditIdle);
                    dispatch(effect, effEditClose);
                    editorOpen = false;
                    injected([&] { dispatch(effect, effClose); });
                    effect = nullptr;
                }
                break;
            default:
                break;
            }
        }
        // What a host does after the call, whatever it gave.
        plainly(out, "closing after the failure threw", [&] {
            if (editorOpen) {
                dispatch(effect, effEditClose);
            }
            if (effect != nullptr) {
                dispatch(effect, effClose);
            }
            return true;
        });

        // A fresh instance, editor and all.
        try {
            AEffect* again = entry(&quietHost);
            if (again == nullptr) {
                out.refused = true;
                note(out, "the next instance was refused");
                return;
            }
            if (dispatch(again, effEditOpen, 0, parent) != 1) {
                out.refused = true;
                note(out, "the next instance's editor did not open");
            } else {
                dispatch(again, effEditIdle);
                dispatch(again, effEditIdle);
                dispatch(again, effEditClose);
            }
            dispatch(again, effClose);
        } catch (...) {
            out.refused = true;
            note(out, "the next instance threw");
        }
    }

    void runLv2(void* library) {
        auto pluginEntry = reinterpret_cast<const LV2_Descriptor* (*)(std::uint32_t)>(
            dlsym(library, "lv2_descriptor"));
        auto uiEntry = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(
            dlsym(library, "lv2ui_descriptor"));
        if (pluginEntry == nullptr || uiEntry == nullptr) {
            out.setupFailed = true;
            note(out, "no LV2 entry points");
            return;
        }
        const LV2_Descriptor* descriptor = pluginEntry(0);
        const LV2UI_Descriptor* uiDescriptor = uiEntry(0);
        if (descriptor == nullptr || uiDescriptor == nullptr) {
            out.setupFailed = true;
            note(out, "no LV2 descriptors");
            return;
        }
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(
            uiDescriptor->extension_data(LV2_UI__idleInterface));
        const LV2_Feature* none[] = {nullptr};
        LV2_Feature parentFeature{LV2_UI__parent, parent};
        const LV2_Feature* uiFeatures[] = {&parentFeature, nullptr};
        const char* bundle = scenario.plugin->lv2Bundle.c_str();
        LV2UI_Widget widget = nullptr;

        const auto instantiate = [&] {
            return descriptor->instantiate(descriptor, 44100.0, bundle, none);
        };
        const auto instantiateUi = [&] {
            return uiDescriptor->instantiate(uiDescriptor, descriptor->URI, bundle, writeControl,
                                             nullptr, &widget, uiFeatures);
        };
        LV2_Handle instance = nullptr;
        LV2UI_Handle ui = nullptr;
        LV2UI_Handle open = nullptr; // an interface open before the call and after it
        switch (scenario.stage) {
        case Stage::lv2Instantiate:
            injected([&] { instance = instantiate(); });
            break;
        case Stage::lv2UiInstantiate:
            injected([&] { ui = instantiateUi(); });
            if (ui != nullptr && idle != nullptr) {
                plainly(out, "the first idle after instantiation threw", [&] {
                    idle->idle(ui);
                    return true;
                });
            }
            break;
        case Stage::lv2UiBesideOpen:
            if (plainly(out, "the first interface was not made", [&] {
                    open = instantiateUi();
                    return open != nullptr && idle != nullptr;
                })) {
                injected([&] { ui = instantiateUi(); });
            }
            break;
        case Stage::lv2UiIdle:
            if (plainly(out, "the interface was not made", [&] {
                    ui = instantiateUi();
                    return ui != nullptr && idle != nullptr;
                })) {
                injected([&] { idle->idle(ui); });
            }
            break;
        default:
            break;
        }
        plainly(out, "cleaning up after the failure threw", [&] {
            if (instance != nullptr) {
                descriptor->cleanup(instance);
            }
            if (ui != nullptr) {
                uiDescriptor->cleanup(ui);
            }
            // The host goes on idling the interface it keeps open.
            if (open != nullptr) {
                idle->idle(open);
            }
            return true;
        });

        // A fresh processing instance that runs, and a fresh interface.
        try {
            LV2_Handle again = instantiate();
            if (again == nullptr) {
                out.refused = true;
                note(out, "the next instance was refused");
            } else {
                std::vector<float> ports(64, 0.5f);
                std::vector<float> audio(3 * 64, 0.0f);
                for (std::uint32_t port = 0; port < 3; ++port) {
                    descriptor->connect_port(again, port, audio.data() + 64 * port);
                }
                for (std::uint32_t port = 3; port < 3 + 32; ++port) {
                    descriptor->connect_port(again, port, &ports[port]);
                }
                descriptor->activate(again);
                descriptor->run(again, 64);
                descriptor->deactivate(again);
                descriptor->cleanup(again);
            }
            LV2UI_Handle againUi = instantiateUi();
            if (againUi == nullptr) {
                out.refused = true;
                note(out, "the next interface was refused");
            } else {
                if (idle != nullptr) {
                    idle->idle(againUi);
                }
                uiDescriptor->cleanup(againUi);
            }
        } catch (...) {
            out.refused = true;
            note(out, "the next instance threw");
        }
        if (open != nullptr) {
            uiDescriptor->cleanup(open);
        }
    }

    // The CLAP host: one thread, timers in a fixed table (the host allocates nothing inside
    // the plug-in's calls, so every allocation counted is the plug-in's or its libraries').
    struct ClapHost {
        clap_host host{};
        clap_host_timer_support timers{};
        clap_id timer[4] = {};
        int timerCount = 0;
        clap_id nextTimer = 1;

        ClapHost() {
            host.clap_version = clapVersionOfOurs;
            host.host_data = this;
            host.name = "allocation faults";
            host.vendor = "";
            host.url = "";
            host.version = "1";
            host.get_extension = [](const clap_host* h, const char* id) -> const void* {
                return std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0
                           ? &static_cast<ClapHost*>(h->host_data)->timers
                           : nullptr;
            };
            host.request_restart = [](const clap_host*) {};
            host.request_process = [](const clap_host*) {};
            host.request_callback = [](const clap_host*) {};
            timers.register_timer = [](const clap_host* h, std::uint32_t, clap_id* id) {
                auto& self = *static_cast<ClapHost*>(h->host_data);
                if (self.timerCount == 4) {
                    return false;
                }
                *id = self.nextTimer++;
                self.timer[self.timerCount++] = *id;
                return true;
            };
            timers.unregister_timer = [](const clap_host* h, clap_id id) {
                auto& self = *static_cast<ClapHost*>(h->host_data);
                for (int k = 0; k < self.timerCount; ++k) {
                    if (self.timer[k] == id) {
                        self.timer[k] = self.timer[--self.timerCount];
                        return true;
                    }
                }
                return false;
            };
        }
        void tick(const clap_plugin* plugin, const clap_plugin_timer_support* support) {
            const int count = timerCount;
            clap_id due[4];
            std::copy(timer, timer + count, due);
            for (int k = 0; k < count; ++k) {
                support->on_timer(plugin, due[k]);
            }
        }
    };

    template <typename T> static const T* extensionOf(const clap_plugin* plugin, const char* id) {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }

    // Each CLAP file holds its one effect: the factory's first plug-in, or null.
    static const clap_plugin* createOnly(const clap_plugin_factory* factory,
                                         const clap_host& host) {
        const clap_plugin_descriptor* descriptor =
            factory != nullptr ? factory->get_plugin_descriptor(factory, 0) : nullptr;
        return descriptor != nullptr ? factory->create_plugin(factory, &host, descriptor->id)
                                     : nullptr;
    }

    void runClap(void* library, const char* path) {
        const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
        if (entry == nullptr) {
            out.setupFailed = true;
            note(out, "no clap_entry");
            return;
        }
        ClapHost host;
        const Stage stage = scenario.stage;
        if (stage == Stage::clapPresetDiscovery) {
            if (plainly(out, "the entry's init failed", [&] { return entry->init(path); })) {
                injected([&] { listPresets(entry); });
                if (!listPresets(entry)) {
                    out.refused = true;
                    note(out, "the presets are not listed after the failure");
                }
                entry->deinit();
            }
            return;
        }
        bool entryReady = false;
        const clap_plugin* plugin = nullptr;
        bool active = false;
        bool editor = false;
        std::vector<unsigned char> state;
        state.reserve(4096);
        // The steps in their order; the scenario's step with the failure, the ones before
        // it plainly, none after it.
        const auto made = [&] {
            entryReady = entry->init(path);
            const auto* factory = entryReady ? static_cast<const clap_plugin_factory*>(
                                                   entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                                             : nullptr;
            plugin = createOnly(factory, host.host);
            return plugin != nullptr;
        };
        const auto step = [&](Stage at, const char* what, auto call) {
            if (stage == at) {
                injected(call);
                return false;
            }
            return plainly(out, what, call);
        };
        const clap_plugin_gui* gui = nullptr;
        clap_window window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = reinterpret_cast<std::uintptr_t>(parent);
        if (step(Stage::clapFactory, "the plug-in was not made", made) &&
            step(Stage::clapInit, "init failed", [&] { return plugin->init(plugin); }) &&
            step(Stage::clapActivate, "activate failed",
                 [&] { return active = plugin->activate(plugin, 44100.0, 1, 256); }) &&
            plainly(out, "no gui extension",
                    [&] {
                        gui = extensionOf<clap_plugin_gui>(plugin, CLAP_EXT_GUI);
                        return gui != nullptr;
                    }) &&
            step(Stage::clapGuiCreate, "the editor was not made",
                 [&] { return editor = gui->create(plugin, CLAP_WINDOW_API_X11, false); }) &&
            step(Stage::clapGuiSetParent, "the editor did not open",
                 [&] { return gui->set_parent(plugin, &window); }) &&
            step(Stage::clapGuiShow, "the editor was not shown",
                 [&] { return gui->show(plugin); }) &&
            step(Stage::clapFirstTimer, "the first timer threw",
                 [&] {
                     host.tick(plugin, extensionOf<clap_plugin_timer_support>(
                                           plugin, CLAP_EXT_TIMER_SUPPORT));
                     return true;
                 }) &&
            plainly(out, "the state was not saved", [&] { return saveClapState(plugin, state); }) &&
            step(Stage::clapStateLoad, "the state was not loaded",
                 [&] { return loadClapState(plugin, state); })) {
            step(Stage::clapPresetLoad, "the preset was not loaded", [&] {
                return extensionOf<clap_plugin_preset_load>(plugin, CLAP_EXT_PRESET_LOAD)
                    ->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "5");
            });
        }
        // What a host does after the call, whatever it gave.
        plainly(out, "closing after the failure threw", [&] {
            if (plugin != nullptr) {
                if (editor) {
                    host.tick(plugin, extensionOf<clap_plugin_timer_support>(
                                          plugin, CLAP_EXT_TIMER_SUPPORT));
                    gui->destroy(plugin);
                }
                if (active) {
                    plugin->deactivate(plugin);
                }
                plugin->destroy(plugin);
            }
            if (host.timerCount != 0) {
                note(out, "a timer outlived the editor");
                return false;
            }
            return true;
        });

        // A fresh instance that processes, with its editor open and idled.
        try {
            const auto* factory = entryReady ? static_cast<const clap_plugin_factory*>(
                                                   entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                                             : nullptr;
            if (!entryReady) {
                entryReady = entry->init(path);
                factory = entryReady ? static_cast<const clap_plugin_factory*>(
                                           entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                                     : nullptr;
            }
            const clap_plugin* again = createOnly(factory, host.host);
            if (again == nullptr || !again->init(again) ||
                !again->activate(again, 44100.0, 1, 256) || !again->start_processing(again)) {
                out.refused = true;
                note(out, "the next instance was refused");
                if (again != nullptr) {
                    again->destroy(again);
                }
            } else {
                if (!processClap(again)) {
                    out.refused = true;
                    note(out, "the next instance does not process");
                }
                const auto* nextGui = extensionOf<clap_plugin_gui>(again, CLAP_EXT_GUI);
                if (!nextGui->create(again, CLAP_WINDOW_API_X11, false) ||
                    !nextGui->set_parent(again, &window) || !nextGui->show(again)) {
                    out.refused = true;
                    note(out, "the next instance's editor did not open");
                }
                const auto* timers =
                    extensionOf<clap_plugin_timer_support>(again, CLAP_EXT_TIMER_SUPPORT);
                host.tick(again, timers);
                host.tick(again, timers);
                nextGui->destroy(again);
                again->stop_processing(again);
                again->deactivate(again);
                again->destroy(again);
            }
        } catch (...) {
            out.refused = true;
            note(out, "the next instance threw");
        }
        if (entryReady) {
            entry->deinit();
        }
    }

    // The plug-in's presets as an indexer lists them; true when it listed them all: the 16
    // programs and each effect's factory sounds (8 or more).
    static bool listPresets(const clap_plugin_entry* entry) {
        const auto* factory = static_cast<const clap_preset_discovery_factory*>(
            entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
        if (factory == nullptr || factory->count(factory) != 1) {
            return false;
        }
        const clap_preset_discovery_provider_descriptor* descriptor =
            factory->get_descriptor(factory, 0);
        if (descriptor == nullptr) {
            return false;
        }
        clap_preset_discovery_indexer indexer{};
        indexer.clap_version = clapVersionOfOurs;
        indexer.name = "allocation faults";
        indexer.vendor = "";
        indexer.url = "";
        indexer.version = "1";
        indexer.declare_filetype = [](const clap_preset_discovery_indexer*,
                                      const clap_preset_discovery_filetype*) { return true; };
        indexer.declare_location = [](const clap_preset_discovery_indexer*,
                                      const clap_preset_discovery_location*) { return true; };
        indexer.declare_soundpack = [](const clap_preset_discovery_indexer*,
                                       const clap_preset_discovery_soundpack*) { return true; };
        indexer.get_extension = [](const clap_preset_discovery_indexer*,
                                   const char*) -> const void* { return nullptr; };
        const clap_preset_discovery_provider* provider =
            factory->create(factory, &indexer, descriptor->id);
        if (provider == nullptr) {
            return false;
        }
        int presets = 0;
        clap_preset_discovery_metadata_receiver receiver{};
        receiver.receiver_data = &presets;
        receiver.on_error = [](const clap_preset_discovery_metadata_receiver*, std::int32_t,
                               const char*) {};
        receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver* r,
                                   const char* name, const char*) {
            ++*static_cast<int*>(r->receiver_data);
            return name != nullptr && name[0] != 0;
        };
        receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver*,
                                    const clap_universal_plugin_id*) {};
        receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*,
                                       const char*) {};
        receiver.set_flags = [](const clap_preset_discovery_metadata_receiver*, std::uint32_t) {};
        receiver.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_description = [](const clap_preset_discovery_metadata_receiver*, const char*) {
        };
        receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver*, clap_timestamp,
                                     clap_timestamp) {};
        receiver.add_feature = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*,
                                     const char*) {};
        const bool listed = provider->init(provider) &&
                            provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                                   nullptr, &receiver) &&
                            presets >= 16 + 8;
        provider->destroy(provider);
        return listed;
    }

    static bool saveClapState(const clap_plugin* plugin, std::vector<unsigned char>& bytes) {
        ClapStateWriter writer(bytes);
        return extensionOf<clap_plugin_state>(plugin, CLAP_EXT_STATE)->save(plugin, &writer.stream);
    }

    static bool loadClapState(const clap_plugin* plugin, const std::vector<unsigned char>& bytes) {
        ClapStateReader reader(bytes, 100);
        return extensionOf<clap_plugin_state>(plugin, CLAP_EXT_STATE)->load(plugin, &reader.stream);
    }

    // One block of 64 frames; true when every sample is a finite number.
    static bool processClap(const clap_plugin* plugin) {
        float in[64] = {};
        float left[64] = {};
        float right[64] = {};
        in[0] = 1.0f;
        float* inputs[1] = {in};
        float* outputs[2] = {left, right};
        clap_audio_buffer inBuffer{inputs, nullptr, 1, 0, 0};
        clap_audio_buffer outBuffer{outputs, nullptr, 2, 0, 0};
        clap_process process{};
        process.steady_time = -1;
        process.frames_count = 64;
        process.audio_inputs = &inBuffer;
        process.audio_outputs = &outBuffer;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        if (plugin->process(plugin, &process) != CLAP_PROCESS_CONTINUE) {
            return false;
        }
        return std::all_of(left, left + 64, [](float x) { return std::isfinite(x); }) &&
               std::all_of(right, right + 64, [](float x) { return std::isfinite(x); });
    }

    const Scenario& scenario;
    long failAt;
    void* parent;
    Outcome out;
};

// What a case's process leaves for the test when it dies: which library asked for the failed
// allocation, and whether the process died before the call to that library had returned.
struct Death {
    char requester[256];
    bool insideFailedCall;
    char site[256];           // the library the process died in
    bool inConfigurationLoad; // the failed allocation was fontconfig's, making its setup
};
Death* death = nullptr;
const char* childLibrary = nullptr; // the plug-in library of the case, in its process

bool inLibrary(void* frame, const char* file) {
    Dl_info info{};
    return dladdr(frame, &info) != 0 && info.dli_fname != nullptr &&
           std::strcmp(info.dli_fname, file) == 0;
}

// Whether the stack at a death still runs inside the system library call in which that
// library's own allocation failed: the frame of the plug-in that made the call is at the
// same place on both stacks, and no frame of the plug-in lies above it.
bool insideFailedCall(void* const* frames, int depth) {
    int failedDepth = 0;
    void* const* failed = faults::failedStack(failedDepth);
    int caller = 0;
    while (caller < failedDepth && !inLibrary(failed[caller], childLibrary)) {
        ++caller;
    }
    if (caller == 0 || caller >= failedDepth) {
        return false; // the plug-in asked itself, or it was not on the stack
    }
    const int fromBottom = failedDepth - caller;
    const int there = depth - fromBottom;
    if (there < 0 || frames[there] != failed[caller]) {
        return false;
    }
    for (int i = 0; i < there; ++i) {
        if (inLibrary(frames[i], childLibrary)) {
            return false;
        }
    }
    return true;
}

void noteDeath() {
    void* frames[128];
    const int depth = backtrace(frames, 128);
    if (std::getenv("QMT_FAULTS_BACKTRACE") != nullptr) {
        backtrace_symbols_fd(frames, depth, 2);
    }
    death->insideFailedCall = insideFailedCall(frames, depth);
    int failedDepth = 0;
    void* const* failed = faults::failedStack(failedDepth);
    for (int i = 0; i < failedDepth; ++i) {
        Dl_info info{};
        if (dladdr(failed[i], &info) != 0 && info.dli_sname != nullptr &&
            (std::strcmp(info.dli_sname, "FcInitLoadConfigAndFonts") == 0 ||
             std::strcmp(info.dli_sname, "FcGetDefaultLangs") == 0)) {
            death->inConfigurationLoad = true;
        }
    }
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&noteDeath), &self);
    for (int i = 0; i < depth; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr &&
            info.dli_fbase != self.dli_fbase &&
            std::strstr(info.dli_fname, "/libc.so") == nullptr) {
            std::strncpy(death->site, info.dli_fname, sizeof death->site - 1);
            return;
        }
    }
}

// A death in a system library that its own failed allocation left broken for good, whatever
// the caller does: fontconfig keeps a configuration that an allocation failure inside its
// parser (in expat's callbacks) left half-built, and a default language list it failed to
// copy, reports no failure, and crashes on them in a later call. (A crash on what a failed call
// plainly returned, such as a null pattern, is the caller's.)
bool brokenBySystemLibrary() {
    return death->inConfigurationLoad && std::strstr(death->site, "/libfontconfig.so") != nullptr;
}

// Runs one case in a process of its own; a crash or a hang gives an unfinished outcome with
// the reason.
Outcome inChild(const Scenario& scenario, long failAt) {
    if (death == nullptr) {
        death = static_cast<Death*>(mmap(nullptr, sizeof(Death), PROT_READ | PROT_WRITE,
                                         MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    }
    std::memset(death, 0, sizeof(Death));
    const std::string library = pathOf(*scenario.plugin, formatOf(scenario.stage));
    std::fflush(nullptr);
    int channel[2];
    if (pipe(channel) != 0) {
        Outcome failed;
        note(failed, "no pipe");
        return failed;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        faults::reportRequesterTo(death->requester, sizeof death->requester);
        childLibrary = library.c_str();
        alarm(caseSeconds);
        for (int crash : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGALRM}) {
            std::signal(crash, [](int number) {
                noteDeath();
                std::signal(number, SIG_DFL);
                std::raise(number);
            });
        }
        // A library that ends the process (Xlib does when its connection breaks) must not run
        // the parent's exit handlers here, which would end the shared X server.
        std::atexit([] {
            noteDeath();
            _exit(exitedInside);
        });
        Outcome out;
        HostWindow host;
        if (scenario.x11 && !host.create()) {
            out.setupFailed = true;
            note(out, "no X server");
        } else {
            out = Case(scenario, failAt, scenario.x11 ? host.parent() : nullptr).run();
        }
        const ssize_t written = write(channel[1], &out, sizeof out);
        _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 3);
    }
    close(channel[1]);
    Outcome out;
    std::size_t got = 0;
    while (pid > 0 && got < sizeof out) {
        const ssize_t n = read(channel[0], reinterpret_cast<char*>(&out) + got, sizeof out - got);
        if (n <= 0) {
            break;
        }
        got += std::size_t(n);
    }
    close(channel[0]);
    int status = 0;
    if (pid > 0) {
        waitpid(pid, &status, 0);
    }
    if (got != sizeof out) {
        out = Outcome{};
        const std::string by = death->requester;
        out.endedBySystemLibrary =
            by != library && (death->insideFailedCall || brokenBySystemLibrary());
        if (out.endedBySystemLibrary) {
            std::snprintf(out.detail, sizeof out.detail,
                          "%s ended the process (%s) in a call after its own allocation "
                          "failed inside it",
                          by.substr(by.rfind('/') + 1).c_str(),
                          WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit");
        } else if (pid > 0 && WIFSIGNALED(status)) {
            std::snprintf(out.detail, sizeof out.detail, "ended by signal %d (%s)",
                          WTERMSIG(status), strsignal(WTERMSIG(status)));
        } else if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == exitedInside) {
            std::snprintf(out.detail, sizeof out.detail, "the process was ended (exit)");
        } else {
            std::snprintf(out.detail, sizeof out.detail, "ended without a report (status %d)",
                          pid > 0 ? WEXITSTATUS(status) : -1);
        }
    }
    return out;
}

struct Tally {
    long cases = 0;
    long step = 1;
    long total = 0; // allocations of the call without a failure
    long crashes = 0;
    long systemEnds = 0;
    long systemLeaks = 0;
    long escapes = 0;
    long refusals = 0;
    long leaks = 0;
    long long largestLeak = 0;
    std::vector<std::string> examples;
    std::map<std::string, std::string> numbers; // every N of each kind

    // A few cases of each kind in full, to start from, and every N.
    void example(long n, const std::string& kind, const std::string& detail) {
        std::string& list = numbers[kind];
        if (std::count(list.begin(), list.end(), ' ') < 3) {
            examples.push_back("N=" + std::to_string(n) + " " + kind + ": " + detail);
        }
        list += " " + std::to_string(n);
    }
};

class AllocationFaults : public ::testing::TestWithParam<Scenario> {};

TEST_P(AllocationFaults, EveryFailedAllocationIsSurvived) {
    const Scenario& scenario = GetParam();
    if (scenario.x11 && !xvfb::sharedServer().running()) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << xvfb::sharedServerProblem();
        }
        GTEST_SKIP() << xvfb::sharedServerProblem();
    }

    // Without a failure: the call works, and the memory left after the unload is the
    // measure for the cases.
    const Outcome reference = inChild(scenario, 0);
    ASSERT_TRUE(reference.finished) << reference.detail;
    ASSERT_FALSE(reference.setupFailed) << reference.detail;
    ASSERT_FALSE(reference.escaped);
    ASSERT_FALSE(reference.refused) << reference.detail;
    ASSERT_FALSE(reference.stillLoaded) << "the library stays loaded after the last close";
    if (reference.allocations == 0) {
        GTEST_SKIP() << "the call makes no allocation";
    }

    Tally tally;
    tally.total = reference.allocations;
    tally.step = scenario.every ? 1 : std::max(1L, (tally.total + quickBudget - 1) / quickBudget);
    // QMT_FAULTS_STEP=K takes every Kth N instead (a shorter look at a long sweep).
    if (const char* step = std::getenv("QMT_FAULTS_STEP")) {
        tally.step = std::max(1L, std::atol(step));
    }
    const auto start = std::chrono::steady_clock::now();
    // The calls are deterministic: up to the failure a case makes the allocations the
    // reference makes, so none beyond its count can fail.
    // QMT_FAULTS_AT=N runs that case alone (with QMT_FAULTS_BACKTRACE, to see where it fails).
    const char* only = std::getenv("QMT_FAULTS_AT");
    // QMT_FAULTS_FROM=N starts the sweep there (the end of a long call, say).
    const char* from = std::getenv("QMT_FAULTS_FROM");
    const long first = only != nullptr ? std::atol(only) : from != nullptr ? std::atol(from) : 1;
    const long last = only != nullptr ? first : tally.total;
    for (long n = first; n <= last; n += tally.step) {
        const Outcome out = inChild(scenario, n);
        if (out.finished && !out.injected) {
            break; // the call made fewer than n allocations after all
        }
        ++tally.cases;
        if (!out.finished && out.endedBySystemLibrary) {
            ++tally.systemEnds;
            tally.example(n, "system library", out.detail);
            continue;
        }
        if (!out.finished) {
            ++tally.crashes;
            tally.example(n, "crash", out.detail);
            continue;
        }
        if (out.setupFailed) {
            ++tally.crashes;
            tally.example(n, "broken", out.detail);
        }
        if (out.escaped) {
            ++tally.escapes;
            tally.example(n, "exception escaped", "");
        }
        if (out.refused) {
            ++tally.refusals;
            tally.example(n, "refused", out.detail);
        }
        const long long extra = out.leakedBytes - reference.leakedBytes;
        const std::string by = death->requester;
        if (!out.stillLoaded && extra > leakSlackBytes && !by.empty() &&
            by != pathOf(*scenario.plugin, formatOf(scenario.stage))) {
            ++tally.systemLeaks;
            tally.example(n, "system library leak",
                          by.substr(by.rfind('/') + 1) + " keeps " + std::to_string(extra) +
                              " bytes after its own allocation failed");
        } else if (out.stillLoaded || extra > leakSlackBytes) {
            ++tally.leaks;
            tally.largestLeak = std::max(tally.largestLeak, extra);
            tally.example(n, "leak",
                          std::to_string(extra) + " bytes in " +
                              std::to_string(out.leakedBlocks - reference.leakedBlocks) +
                              " blocks" + (out.stillLoaded ? " (the library stayed loaded)" : ""));
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%s %s %s: %ld allocations, %ld cases (every %ld), %.1f s: %ld crashes, "
                "%ld escaped exceptions, %ld refused next instances, %ld leaks (largest %lld "
                "bytes); %ld ended by a system library, %ld leaks inside one\n",
                scenario.plugin->name.c_str(), stageName(scenario.stage),
                scenario.x11 ? "x11" : "headless", tally.total, tally.cases, tally.step, seconds,
                tally.crashes, tally.escapes, tally.refusals, tally.leaks, tally.largestLeak,
                tally.systemEnds, tally.systemLeaks);
    for (const std::string& line : tally.examples) {
        std::printf("  %s\n", line.c_str());
    }
    for (const auto& [kind, list] : tally.numbers) {
        std::printf("  %s at N =%s\n", kind.c_str(), list.c_str());
    }
    EXPECT_GT(tally.cases, 0);
    EXPECT_EQ(tally.crashes, 0);
    EXPECT_EQ(tally.escapes, 0);
    EXPECT_EQ(tally.leaks, 0);
    EXPECT_EQ(tally.refusals, 0);
}

std::vector<Scenario> scenarios(bool every) {
    std::vector<Scenario> list;
    for (const Plugin& plugin : plugins()) {
        list.push_back({&plugin, Stage::construct, false, every});
        list.push_back({&plugin, Stage::editorOpen, false, every});
        list.push_back({&plugin, Stage::editorOpen, true, every});
        list.push_back({&plugin, Stage::lv2UiBesideOpen, true, every});
        if (!every) {
            continue;
        }
        list.push_back({&plugin, Stage::editorIdle, true, true});
        list.push_back({&plugin, Stage::editorClose, true, true});
        list.push_back({&plugin, Stage::effectClose, true, true});
        list.push_back({&plugin, Stage::lv2Instantiate, false, true});
        list.push_back({&plugin, Stage::lv2UiInstantiate, true, true});
        list.push_back({&plugin, Stage::lv2UiIdle, true, true});
    }
    for (const Plugin& plugin : plugins()) {
        list.push_back({&plugin, Stage::clapFactory, false, every});
        list.push_back({&plugin, Stage::clapPresetDiscovery, false, every});
        list.push_back({&plugin, Stage::clapGuiSetParent, true, every});
        if (!every) {
            continue;
        }
        list.push_back({&plugin, Stage::clapInit, false, true});
        list.push_back({&plugin, Stage::clapActivate, false, true});
        list.push_back({&plugin, Stage::clapGuiCreate, true, true});
        list.push_back({&plugin, Stage::clapGuiSetParent, false, true});
        list.push_back({&plugin, Stage::clapGuiShow, true, true});
        list.push_back({&plugin, Stage::clapFirstTimer, true, true});
        list.push_back({&plugin, Stage::clapStateLoad, false, true});
        list.push_back({&plugin, Stage::clapPresetLoad, false, true});
    }
    return list;
}

std::string scenarioName(const ::testing::TestParamInfo<Scenario>& info) {
    const Scenario& s = info.param;
    return s.plugin->name + stageName(s.stage) + (s.x11 ? "InX11" : "Headless");
}

INSTANTIATE_TEST_SUITE_P(Quick, AllocationFaults, ::testing::ValuesIn(scenarios(false)),
                         scenarioName);
INSTANTIATE_TEST_SUITE_P(Full, AllocationFaults, ::testing::ValuesIn(scenarios(true)),
                         scenarioName);

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new xvfb::SharedServerEnvironment);

} // namespace
