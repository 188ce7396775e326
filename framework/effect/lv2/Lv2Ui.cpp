#include <cstring>
#include <new>
#include <vector>

#include <X11/Xlib.h>

#include "framework/effect/boundary/EffectBase.h"
#include "framework/effect/boundary/Module.h"
#include "framework/effect/lv2/HostCallback.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "platform/WinApi.h"
#include "platform/x11/ErrorTrap.h"

namespace lv2 {
namespace {

struct UiEntry {
    LV2UI_Descriptor descriptor;
    const PluginDescription* description;
};

struct UiInstance {
    HostAnswers answers;
    EffectBase* effect = nullptr; // with its editor, open while the instance lives
    bool editorOpen = false;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr;
    // The control ports grabbed with the touch feature while a slider moves.
    std::vector<char> grabbed;

    ~UiInstance() {
        if (effect != nullptr) {
            if (editorOpen) {
                effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
            }
            effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
            delete effect;
        }
    }

    // A slider moved: the new value goes to the host's control port.
    void writeControl(std::int32_t index, float value) {
        if (index < 0 || static_cast<std::size_t>(index) >= grabbed.size() || write == nullptr) {
            return;
        }
        const auto port = kFirstControlPort + static_cast<std::uint32_t>(index);
        if (touch != nullptr && grabbed[static_cast<std::size_t>(index)] == 0) {
            grabbed[static_cast<std::size_t>(index)] = 1;
            touch->touch(touch->handle, port, true);
        }
        write(controller, port, sizeof value, 0, &value);
    }

    // The sliders let go once the mouse button is up.
    void releaseGrabs() {
        if (touch == nullptr || (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
            return;
        }
        for (std::size_t i = 0; i < grabbed.size(); ++i) {
            if (grabbed[i] != 0) {
                grabbed[i] = 0;
                touch->touch(touch->handle, kFirstControlPort + static_cast<std::uint32_t>(i),
                             false);
            }
        }
    }
};

std::intptr_t VST_CALL interfaceHost(AEffect* record, std::int32_t opcode, std::int32_t index,
                                     std::intptr_t, void*, float opt) {
    if (opcode == audioMasterAutomate && record != nullptr && record->user != nullptr) {
        auto* owner = static_cast<UiInstance*>(static_cast<HostAnswers*>(record->user)->owner);
        if (owner != nullptr) {
            owner->writeControl(index, opt);
        }
        return 0;
    }
    return commonAnswer(record, opcode);
}

template <class T> const T* featureData(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, uri) == 0) {
            return static_cast<const T*>((*f)->data);
        }
    }
    return nullptr;
}

bool hasFeature(const LV2_Feature* const* features, const char* uri) {
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, uri) == 0) {
            return true;
        }
    }
    return false;
}

// The children of an X11 window, in stacking order; none when the server cannot be reached or
// the window is not there (the error goes no further than this connection).
std::vector<Window> childrenOf(Display* display, Window parent) {
    std::vector<Window> result;
    if (display == nullptr) {
        return result;
    }
    platform::x11::ErrorTrap trap(display);
    Window root = 0;
    Window above = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &above, &children, &count) != 0 && trap.succeeded()) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    const PluginDescription& description =
        *reinterpret_cast<const UiEntry*>(descriptor)->description;
    if (!hasFeature(features, LV2_UI__parent)) {
        return nullptr;
    }
    void* parent = const_cast<void*>(featureData<void>(features, LV2_UI__parent));
    auto* ui = new (std::nothrow) UiInstance;
    if (ui == nullptr) {
        return nullptr;
    }
    ui->answers.owner = ui;
    ui->write = write;
    ui->controller = controller;
    ui->touch = featureData<LV2UI_Touch>(features, LV2_UI__touch);
    ui->effect = description.makeEditEffect(interfaceHost);
    if (ui->effect == nullptr || outOfMemory || ui->effect->getEditor() == nullptr) {
        delete ui;
        return nullptr;
    }
    AEffect* record = ui->effect->getRecord();
    record->user = &ui->answers;
    try {
        ui->grabbed.assign(static_cast<std::size_t>(record->numParams > 0 ? record->numParams : 0),
                           0);
    } catch (const std::bad_alloc&) {
        delete ui;
        return nullptr;
    }
    ui->effect->dispatcher(effOpen, 0, 0, nullptr, 0.0f);

    // The editor makes its window inside the host's; the host wants that window's id.
    Display* display = XOpenDisplay(nullptr);
    const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    const std::vector<Window> before = childrenOf(display, parentWindow);
    if (ui->effect->dispatcher(effEditOpen, 0, 0, parent, 0.0f) == 0) {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        delete ui;
        return nullptr;
    }
    ui->editorOpen = true;
    Window own = 0;
    for (Window child : childrenOf(display, parentWindow)) {
        bool seen = false;
        for (Window old : before) {
            seen = seen || old == child;
        }
        if (!seen) {
            own = child;
        }
    }
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    *widget =
        reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(own != 0 ? own : parentWindow));

    if (const auto* resize = featureData<LV2UI_Resize>(features, LV2_UI__resize)) {
        ERect* rect = nullptr;
        if (ui->effect->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f) != 0 && rect != nullptr) {
            resize->ui_resize(resize->handle, rect->right - rect->left, rect->bottom - rect->top);
        }
    }
    return ui;
}

void cleanup(LV2UI_Handle handle) {
    delete static_cast<UiInstance*>(handle);
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    auto* ui = static_cast<UiInstance*>(handle);
    if (format != 0 || size != sizeof(float) || buffer == nullptr || port < kFirstControlPort ||
        port - kFirstControlPort >= ui->grabbed.size()) {
        return;
    }
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    // Only marks the parameter: the editor shows the value at its next idle.
    ui->effect->setParameter(static_cast<std::int32_t>(port - kFirstControlPort), value);
}

int idle(LV2UI_Handle handle) {
    auto* ui = static_cast<UiInstance*>(handle);
    ui->effect->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    ui->releaseGrabs();
    return 0;
}

const LV2UI_Idle_Interface idleInterface{idle};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &idleInterface;
    }
    return nullptr;
}

} // namespace

const LV2UI_Descriptor* uiDescriptor(const PluginDescription& description) {
    static const UiEntry entry{{description.uiUri, instantiate, cleanup, portEvent, extensionData},
                               &description};
    return &entry.descriptor;
}

} // namespace lv2
