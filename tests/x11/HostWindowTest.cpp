// The ways Linux hosts embed an editor, each played by a small host on the test's X server:
// threads that open it, parents that change under it or go before it, many openings, two
// libraries' editors side by side, and a host that only ever calls the editor's idle.
// The test framework first: the X headers define names it uses.
#include "tests/support/WaitFor.h"
#include "tests/x11/EditorHost.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace x11test;

// The editor's own window inside the host's (the first child), or 0.
::Window editorWindow(X11Host& host) {
    Display* display = host.window.display();
    XSync(display, False);
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, host.window.id(), &rootReturn, &parentReturn, &children, &count)) {
        return 0;
    }
    const ::Window first = count > 0 ? children[0] : 0;
    if (children != nullptr) {
        XFree(children);
    }
    return first;
}

ERect editorRect(X11Host& host) {
    ERect* rect = nullptr;
    host.instance->dispatch(effEditGetRect, 0, 0, &rect);
    return rect != nullptr ? *rect : ERect{};
}

// Idles until the server shows the headless picture of the instance's values.
bool showsItsValues(X11Host& host, const char* name, Picture& shown,
                    std::chrono::milliseconds limit = 2000ms) {
    const Picture expected = headlessPicture(name, host.values());
    return host.idleUntil([&] { return host.window.grab(shown) && shown == expected; }, limit);
}

// ---- threads

// Hosts open the editor from a user-interface thread of their own, not the one that loaded the
// library, and some from a new thread each time.
TEST_F(X11EditorTest, OpensFromAnotherThreadEachTime) {
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("ombrel"), error)) << error;
    for (int round = 0; round < 3; ++round) {
        host.instance->setParameter(1, 0.2f * float(round + 1));
        bool opened = false, shown = false;
        std::thread ui([&] {
            opened = host.openEditor(error);
            if (opened) {
                Picture picture;
                shown = showsItsValues(host, "ombrel", picture);
                host.closeEditor();
            }
        });
        ui.join();
        ASSERT_TRUE(opened) << "round " << round << ": " << error;
        EXPECT_TRUE(shown) << "round " << round << ": the server does not show the editor";
        EXPECT_EQ(host.window.childCount(), 0) << "round " << round;
    }
}

// ---- the host's window

// Some hosts hand a 1x1 parent and size it after asking the rectangle, once the editor is open.
TEST_F(X11EditorTest, AParentSizedAfterOpeningShowsTheWholeEditor) {
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("tarvik"), error)) << error;
    ASSERT_TRUE(host.window.create(hostX, hostY, 1, 1, blankColor, error)) << error;
    ASSERT_TRUE(host.openEditor(error)) << error;
    for (int i = 0; i < 3; ++i) {
        host.idle();
    }
    const ERect rect = editorRect(host);
    ASSERT_GT(rect.right - rect.left, 1);
    XResizeWindow(host.window.display(), host.window.id(), unsigned(rect.right - rect.left),
                  unsigned(rect.bottom - rect.top));
    XSync(host.window.display(), False);
    Picture shown;
    EXPECT_TRUE(showsItsValues(host, "tarvik", shown)) << "part of the editor stays unpainted";
    host.closeEditor();
}

TEST_F(X11EditorTest, TheEditorsWindowAnnouncesItselfForEmbedding) {
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("quisel"), error)) << error;
    ASSERT_TRUE(host.openEditor(error)) << error;
    host.idle();
    Display* display = host.window.display();
    const ::Window editor = editorWindow(host);
    ASSERT_NE(editor, 0u);
    const Atom embedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, editor, embedInfo, 0, 2, False, AnyPropertyType, &type,
                                 &format, &count, &remaining, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no _XEMBED_INFO on the editor's window";
    EXPECT_EQ(type, embedInfo);
    EXPECT_EQ(format, 32);
    ASSERT_EQ(count, 2u);
    const auto* words = reinterpret_cast<const long*>(data);
    EXPECT_EQ(words[0], 0) << "protocol version";
    EXPECT_EQ(words[1], 1) << "flags: mapped";
    XFree(data);
    host.closeEditor();
}

TEST_F(X11EditorTest, OpeningTakesNoKeyboardFocus) {
    X11Host host;
    std::string error;
    ASSERT_TRUE(host.load(libraryOf("tarvik"), error)) << error;
    const ERect rect = editorRect(host);
    ASSERT_TRUE(host.window.create(hostX, hostY, rect.right - rect.left, rect.bottom - rect.top,
                                   blankColor, error))
        << error;
    Display* display = host.window.display();
    XSetInputFocus(display, host.window.id(), RevertToParent, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(host.openEditor(error)) << error;
    host.settledPicture();
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, host.window.id()) << "the editor took the keyboard focus";
    host.closeEditor();
}

// ---- many openings

// What the server keeps for one client: its windows, pixmaps and graphics contexts.
std::map<std::string, long> serverResources(Display* display, ::Window owned) {
    std::map<std::string, long> counts{{"WINDOW", 0}, {"PIXMAP", 0}, {"GC", 0}};
    int count = 0;
    XResType* types = nullptr;
    if (!XResQueryClientResources(display, owned, &count, &types)) {
        return {};
    }
    for (int i = 0; i < count; ++i) {
        char* name = XGetAtomName(display, types[i].resource_type);
        if (name != nullptr) {
            if (counts.count(name) != 0) {
                counts[name] = long(types[i].count);
            }
            XFree(name);
        }
    }
    XFree(types);
    return counts;
}

// The library keeps one connection while any of its editors is open, so an editor left open
// keeps it alive and its resources countable while another opens and closes 200 times.
TEST_F(X11EditorTest, TwoHundredOpeningsLeaveNothingOnTheServer) {
    X11Host keeper, cycled;
    std::string error;
    ASSERT_TRUE(keeper.load(libraryOf("quisel"), error)) << error;
    ASSERT_TRUE(cycled.load(libraryOf("quisel"), error)) << error;
    Display* display = keeper.window.display();
    int event = 0, failure = 0;
    ASSERT_TRUE(XResQueryExtension(display, &event, &failure)) << "no X-Resource extension";
    ASSERT_TRUE(keeper.openEditor(error)) << error;
    keeper.settledPicture();
    const ::Window kept = editorWindow(keeper);
    ASSERT_NE(kept, 0u);
    const auto before = serverResources(display, kept);
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(cycled.openEditor(error, hostX, hostY + 400)) << error;
    cycled.idle();
    const auto whileOpen = serverResources(display, kept);
    EXPECT_GT(whileOpen.at("WINDOW"), before.at("WINDOW")) << "another client's resources";
    cycled.closeEditor();
    for (int round = 1; round < 200; ++round) {
        ASSERT_TRUE(cycled.openEditor(error)) << "round " << round << ": " << error;
        cycled.idle();
        cycled.closeEditor();
    }
    keeper.idle();
    // The editors' requests travel on the library's connection, this question on the host's:
    // the server may answer it before it has taken the last close.
    EXPECT_TRUE(support::waitFor([&] { return cycled.window.childCount() == 0; },
                                 std::chrono::milliseconds(3000)))
        << cycled.window.childCount() << " windows left in the host's";
    EXPECT_TRUE(support::waitFor([&] { return serverResources(display, kept) == before; },
                                 std::chrono::milliseconds(3000)))
        << "the editors' connection holds more than before the 200 openings";
    keeper.closeEditor();
}

// ---- two libraries at once

TEST_F(X11EditorTest, TwoPluginsEditorsLiveSideBySide) {
    X11Host first, second;
    std::string error;
    ASSERT_TRUE(first.load(libraryOf("tarvik"), error)) << error;
    ASSERT_TRUE(second.load(libraryOf("ombrel"), error)) << error;
    const ERect firstRect = editorRect(first);
    const int secondX = hostX + (firstRect.right - firstRect.left) + 20;
    ASSERT_TRUE(first.openEditor(error)) << error;
    ASSERT_TRUE(second.openEditor(error, secondX, hostY)) << error;
    Picture shown;
    EXPECT_TRUE(showsItsValues(first, "tarvik", shown));
    EXPECT_TRUE(showsItsValues(second, "ombrel", shown));
    first.closeEditor();
    EXPECT_EQ(first.window.childCount(), 0);

    // The one left still draws what changes...
    second.instance->setParameter(3, 0.9f);
    EXPECT_TRUE(showsItsValues(second, "ombrel", shown)) << "the editor left stopped drawing";

    // ...and answers the pointer, through nothing but its idle.
    constexpr std::int32_t parameter = 2;
    second.instance->setParameter(parameter, 0.2f);
    const SliderPlace place = sliderPlace("ombrel", parameter, 0.2f);
    Pointer pointer;
    ASSERT_TRUE(pointer.usable()) << "no XTest extension on the server";
    auto& context = second.instance->host();
    const std::uint32_t automatedBefore = context.callCount(audioMasterAutomate);
    altPressWhileIdling(second, pointer, secondX + place.left + 7, hostY + place.top + 8);
    EXPECT_EQ(context.callCount(audioMasterAutomate), automatedBefore + 1)
        << "the press never reached the editor left open";
    EXPECT_EQ(second.instance->parameter(parameter), place.defaultValue);
    EXPECT_TRUE(showsItsValues(second, "ombrel", shown));
    second.closeEditor();
}

// ---- a change shown after a small exposure

// A menu of the host's, closing over the editor, exposes a small part of it just as the host
// changes what the editor shows (a program chosen from that menu). The change must show in
// full at the next idles, not only in the exposed part.
TEST_F(X11EditorTest, AChangeShowsInFullAfterASmallExposure) {
    struct Case {
        const char* name;
        std::function<void(vsthost::PluginInstance&)> change;
    };
    const Case cases[] = {
        {"program switch", [](vsthost::PluginInstance& p) { p.setProgram(1); }},
        {"parameters set",
         [](vsthost::PluginInstance& p) {
             for (std::int32_t i = 0; i < p.record()->numParams; ++i) {
                 p.setParameter(i, 1.0f - p.parameter(i) * 0.5f);
             }
         }},
    };
    for (const PluginCase& plugin : pluginCases()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plugin.name) + ", " + c.name);
            X11Host host;
            std::string error;
            ASSERT_TRUE(host.load(plugin.library, error)) << error;
            // Program 1 differs from program 0 in every parameter.
            host.instance->setProgram(1);
            for (std::int32_t i = 0; i < host.instance->record()->numParams; ++i) {
                host.instance->setParameter(i, 0.1f + 0.8f * float(i % 3) / 2.0f);
            }
            host.instance->setProgram(0);
            for (std::int32_t i = 0; i < host.instance->record()->numParams; ++i) {
                host.instance->setParameter(i, 0.95f - 0.8f * float(i % 3) / 2.0f);
            }
            ASSERT_TRUE(host.openEditor(error)) << error;
            host.settledPicture();

            // The menu: a small window of the host's over the editor, shown and taken away.
            Display* display = host.window.display();
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            attributes.background_pixel = 0x00FF00;
            const ::Window menu =
                XCreateWindow(display, DefaultRootWindow(display), hostX + 4, hostY + 4, 16, 12, 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel, &attributes);
            XMapRaised(display, menu);
            XSync(display, False);
            std::this_thread::sleep_for(20ms);
            XDestroyWindow(display, menu);
            XSync(display, False);
            std::this_thread::sleep_for(20ms); // the exposure reaches the library's connection

            c.change(*host.instance);
            Picture shown;
            const bool full = showsItsValues(host, plugin.name, shown, 1000ms);
            EXPECT_TRUE(full) << "the server still shows the editor before the change";
            if (!full) {
                std::filesystem::create_directories(QMT_TEST_OUTPUT);
                std::string ignored;
                plughost::savePng(
                    shown, std::string(QMT_TEST_OUTPUT) + "/" + plugin.name + "-after-exposure.png",
                    ignored);
            }
            host.closeEditor();
        }
    }
}

} // namespace
