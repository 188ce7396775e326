/*
 * Runs an LV2 plug-in's X11 editor inside a host window. instantiate loads the editor's library
 * with dlopen, picks the descriptor whose URI matches the description, and instantiates it with a
 * null-terminated feature list; destroy undoes this in reverse order. connect opens the X display
 * on first use, and the destructor closes it. The editor calls back through resizeCall, touchCall
 * and writeCall, which forward to the Lv2Editor passed as handle or controller. A resize request
 * is stored in asked/askedSize. When the editor is closed, size() fills the same fields by
 * instantiating once in a hidden window.
 */
#include "host/lv2/Lv2Editor.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace pluginhost::lv2 {

namespace {

// Larger than any screen: an editor asking for more is taken for a broken one.
constexpr int largestSide = 16384;

// The editor calls these through C function pointers: no exception may leave them (a note of
// a broken rule that cannot be stored is dropped).
int resizeCall(LV2UI_Feature_Handle handle, int width, int height) {
    // The handle is this object, bound in resizeData by the constructor. A nonzero result tells
    // the editor its request was refused.
    try {
        return static_cast<Lv2Editor*>(handle)->resizeFromEditor(width, height);
    } catch (...) {
        // An exception becomes a refusal instead of crossing the C boundary into the editor.
        return 1;
    }
}

void touchCall(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
    try {
        static_cast<Lv2Editor*>(handle)->touchFromEditor(port, grabbed);
    } catch (...) {
    }
}

void writeCall(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
               std::uint32_t protocol, const void* buffer) {
    try {
        // The controller is the this pointer that instantiate passes next to writeCall.
        static_cast<Lv2Editor*>(controller)->writeFromEditor(port, size, protocol, buffer);
    } catch (...) {
    }
}

} // namespace

const std::vector<std::string>& editorFeatures() {
    // Each URI here matches an entry in the feature array that instantiate builds. findEditor
    // skips UIs that require anything else.
    static const std::vector<std::string> features{
        LV2_UI__parent, LV2_URID__map,         LV2_URID__unmap,      LV2_UI__resize,
        LV2_UI__touch,  LV2_UI__idleInterface, LV2_OPTIONS__options,
    };
    return features;
}

// resizeData and touchData make this object the handle of ui:resize and ui:touch, so the editor
// calls back into this exact object. Copying is deleted for that reason.
Lv2Editor::Lv2Editor(EditorDescription description, UridMap& urids, EditorHost& host)
    : description(std::move(description)), urids(urids),
      host(host), resizeData{this, &resizeCall}, touchData{this, &touchCall} {}

// close runs the editor's cleanup and unloads its library before the display the editor drew on is
// closed.
Lv2Editor::~Lv2Editor() {
    close();
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

bool Lv2Editor::connect(std::string& error) {
    // One connection is opened, then reused by every later call.
    if (display != nullptr) {
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    // DISPLAY is checked first so the error can name the cause. XOpenDisplay(nullptr) reads the
    // same variable.
    if (name == nullptr || name[0] == 0) {
        error = "no X display (DISPLAY is not set)";
        return false;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("cannot connect to the X display ") + name;
        return false;
    }
    return true;
}

bool Lv2Editor::setScale(double factor) {
    // Factors in (0, 16] are accepted. The negated comparison also rejects NaN.
    if (!(factor > 0.0) || factor > 16.0) {
        return false;
    }
    scale = factor;
    // The options hand the editor a pointer to this float member, not to a temporary.
    scaleValue = static_cast<float>(factor);
    // Before instantiation the factor only changes what the next instantiate passes. The size
    // measured without it is forgotten, so size() measures again. The result says whether the
    // editor lists ui:scaleFactor as supported.
    if (handle == nullptr) {
        askedSize = false;
        return description.takesScale;
    }
    if (optionsInterface == nullptr || optionsInterface->set == nullptr) {
        return false;
    }
    // One option followed by an all-zero entry, which ends an LV2 option list.
    const std::array<LV2_Options_Option, 2> options{{
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), sizeof(float),
         urids.map(LV2_ATOM__Float), &scaleValue},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    }};
    return optionsInterface->set(handle, options.data()) == LV2_OPTIONS_SUCCESS;
}

bool Lv2Editor::instantiate(unsigned long parent, std::string& error) {
    // RTLD_NOW resolves every symbol at load, so a missing one fails here. RTLD_LOCAL keeps the
    // editor's symbols out of the global namespace.
    library = dlopen(description.binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = "cannot load the editor's library: " +
                std::string(reason != nullptr ? reason : description.binary);
        return false;
    }
    using Entry = const LV2UI_Descriptor* (*)(std::uint32_t);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor"));
    if (entry == nullptr) {
        error = description.binary + " exports no lv2ui_descriptor";
        destroy();
        return false;
    }
    // Listed until the first null; a library listing more than this is taken for a broken one.
    for (std::uint32_t i = 0; i < 1024; ++i) {
        const LV2UI_Descriptor* candidate = entry(i);
        if (candidate == nullptr) {
            break;
        }
        // The match is by URI, since one library may hold several editors.
        if (candidate->URI != nullptr && description.uri == candidate->URI) {
            descriptor = candidate;
            break;
        }
    }
    // instantiate and cleanup are both called without further checks later, so a descriptor
    // lacking either is refused here.
    if (descriptor == nullptr || descriptor->instantiate == nullptr ||
        descriptor->cleanup == nullptr) {
        error = description.binary + " has no editor " + description.uri;
        destroy();
        return false;
    }

    // Recorded before the editor exists, so a ui:resize that arrives during instantiate can
    // already resize the host window.
    parentWindow = parent;
    const LV2_URID scaleKey = urids.map(LV2_UI__scaleFactor);
    const LV2_URID floatType = urids.map(LV2_ATOM__Float);
    const std::array<LV2_Options_Option, 2> options{{
        {LV2_OPTIONS_INSTANCE, 0, scale > 0.0 ? scaleKey : 0, sizeof(float), floatType,
         scale > 0.0 ? &scaleValue : nullptr},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    }};
    // Without a factor the list is only its end.
    const LV2_Options_Option* optionList = scale > 0.0 ? options.data() : options.data() + 1;
    // The parent window id is passed as a pointer-sized integer.
    const LV2_Feature parentFeature{LV2_UI__parent,
                                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent))};
    const LV2_Feature mapFeature{LV2_URID__map, urids.mapFeature()};
    const LV2_Feature unmapFeature{LV2_URID__unmap, urids.unmapFeature()};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resizeData};
    const LV2_Feature touchFeature{LV2_UI__touch, &touchData};
    // ui:idleInterface carries no data. The idle function is fetched afterwards through
    // extension_data.
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options,
                                     const_cast<LV2_Options_Option*>(optionList)};
    // LV2 feature arrays end with a null entry.
    const std::array<const LV2_Feature*, 8> features{&parentFeature,  &mapFeature,   &unmapFeature,
                                                     &resizeFeature,  &touchFeature, &idleFeature,
                                                     &optionsFeature, nullptr};
    // These are cleared before the call because the editor may call ui:resize while instantiating.
    // What it asks for then is what size() reads.
    askedSize = false;
    asksToClose = false;
    widget = nullptr;
    handle = descriptor->instantiate(descriptor, description.pluginUri.c_str(),
                                     description.bundle.c_str(), &writeCall, this, &widget,
                                     features.data());
    if (handle == nullptr) {
        error = "the plug-in did not make its editor (instantiate returned null)";
        destroy();
        return false;
    }
    // Both interfaces are optional. When left null, idle does nothing and setScale on an open
    // editor returns false.
    if (descriptor->extension_data != nullptr) {
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        optionsInterface = static_cast<const LV2_Options_Interface*>(
            descriptor->extension_data(LV2_OPTIONS__interface));
    }
    return true;
}

void Lv2Editor::destroy() {
    // cleanup must run before dlclose, since its code lives in the library.
    if (handle != nullptr) {
        descriptor->cleanup(handle);
        handle = nullptr;
    }
    descriptor = nullptr;
    idleInterface = nullptr;
    optionsInterface = nullptr;
    widget = nullptr;
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
    // Only the hidden window that size() created is destroyed; a parent given to open is left
    // alone. XSync makes the destruction reach the server before this returns.
    if (ownParent && display != nullptr) {
        XDestroyWindow(display, parentWindow);
        XSync(display, False);
    }
    ownParent = false;
    parentWindow = 0;
}

bool Lv2Editor::widgetSize(EditorSize& result) {
    if (display == nullptr || widget == nullptr) {
        return false;
    }
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    // An X11 UI's widget is its window id, and the geometry gives that window's current width and
    // height.
    if (XGetGeometry(display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget)), &root,
                     &x, &y, &width, &height, &border, &depth) == 0) {
        return false;
    }
    result = EditorSize{width, height};
    return true;
}

bool Lv2Editor::size(EditorSize& result, std::string& error) {
    // When the editor is closed and has never been measured, it is instantiated once in an
    // unmapped 1x1 window. The size is read, then everything is torn down again.
    if (handle == nullptr && !askedSize) {
        // A window of our own that is never mapped, for the editor to say its size in.
        if (!connect(error)) {
            return false;
        }
        const Window hidden =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        if (hidden == 0) {
            error = "cannot create a window on the X display";
            return false;
        }
        // XSync makes the window exist on the server before its id is given to the editor.
        XSync(display, False);
        ownParent = true;
        parentWindow = hidden;
        if (!instantiate(hidden, error)) {
            return false;
        }
        EditorSize seen;
        // The window's geometry is read only if the editor reported no size through ui:resize
        // while instantiating.
        if (!askedSize && widgetSize(seen)) {
            asked = seen;
            askedSize = true;
        }
        // ownParent is set, so destroy also removes the hidden window.
        destroy();
    } else if (handle != nullptr && !askedSize) {
        EditorSize seen;
        if (widgetSize(seen)) {
            asked = seen;
            askedSize = true;
        }
    }
    // A zero side, such as 0x300, counts as no size.
    if (!askedSize || asked.width == 0 || asked.height == 0) {
        error = "the editor gave no size (neither through ui:resize nor its window)";
        return false;
    }
    result = asked;
    return true;
}

bool Lv2Editor::open(NativeWindow parent, std::string& error) {
    // Only one instance may exist at a time; close must run before opening again.
    if (handle != nullptr) {
        error = "the editor is open already";
        return false;
    }
    if (!connect(error)) {
        return false;
    }
    return instantiate(static_cast<unsigned long>(parent), error);
}

void Lv2Editor::portEvent(std::uint32_t port, float value) {
    if (handle != nullptr && descriptor->port_event != nullptr) {
        // Protocol 0 is a plain float control value, hence the float's size.
        descriptor->port_event(handle, port, sizeof value, 0, &value);
    }
}

void Lv2Editor::idle() {
    if (handle != nullptr && idleInterface != nullptr && idleInterface->idle != nullptr) {
        // A nonzero result is the editor asking to be closed. The flag stays set until the next
        // instantiate clears it.
        if (idleInterface->idle(handle) != 0) {
            asksToClose = true;
        }
    }
}

void Lv2Editor::close() {
    // destroy is called when either field is set, and it resets both.
    if (handle != nullptr || library != nullptr) {
        destroy();
    }
}

int Lv2Editor::resizeFromEditor(int width, int height) {
    // Each side must be 1 to 16384. A request such as 0x600 or 20000x400 is reported to the host
    // and refused with 1.
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide) {
        host.editorBrokeRule("the editor asked for a size of " + std::to_string(width) + "x" +
                             std::to_string(height) + " (ui:resize)");
        return 1;
    }
    asked = EditorSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    askedSize = true;
    // The host's window follows the editor, as the feature asks of a host.
    if (display != nullptr && parentWindow != 0 && !ownParent) {
        XResizeWindow(display, parentWindow, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XFlush(display);
    }
    // 0 tells the editor the resize was accepted.
    return 0;
}

void Lv2Editor::writeFromEditor(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                                const void* buffer) {
    // Only plain control values: the host announces no other protocol.
    if (protocol != 0) {
        return;
    }
    // A protocol 0 value must be exactly one float. Anything else is reported and not applied.
    if (size != sizeof(float) || buffer == nullptr) {
        host.editorBrokeRule("the editor wrote port " + std::to_string(port) + " a value of " +
                             std::to_string(size) + " bytes (a control value is a float)");
        return;
    }
    float value = 0.0f;
    // The bytes are copied rather than read through a cast, since the editor's buffer has no
    // guaranteed float alignment.
    std::memcpy(&value, buffer, sizeof value);
    host.writeFromEditor(port, value);
}

} // namespace pluginhost::lv2
