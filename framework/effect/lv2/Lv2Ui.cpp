#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/lv2/Lv2Plugin.h"
#include "framework/gui/Frame.h"
#include "platform/NativeEvents.h"

namespace effect {

namespace lv2 {
namespace {

struct UiEntry {
    LV2UI_Descriptor descriptor;
    const PluginDescription* description;
};

// The user interface of one plug-in instance: the control ports' values as the host sent
// them, and the editor that shows them and edits them through the host.
class UiInstance final : public EditController {
public:
    UiInstance(const PluginDescription& description, LV2UI_Write_Function write,
               LV2UI_Controller controller, const LV2UI_Touch* touch, const LV2UI_Resize* resize)
        : parameterCount(description.info.parameterCount()), makeCore(description.makeCore),
          write(write), hostController(controller), touch(touch), resize(resize) {
        const EffectInfo& info = description.info;
        // What a new instance of the plug-in holds until the host says otherwise.
        for (std::int32_t i = 0; i < parameterCount && i < kMaxParameters; ++i) {
            values[static_cast<std::size_t>(i)] =
                info.parameters[static_cast<std::size_t>(i)].programDefault;
        }
    }

    ~UiInstance() {
        if (editor != nullptr) {
            editor->closeFromHost();
            delete editor;
        }
        delete textCore;
    }

    UiInstance(const UiInstance&) = delete;
    UiInstance& operator=(const UiInstance&) = delete;

    GuiEditor* editor = nullptr;

    // The one way a value reaches the editor: stored here, and marked for the editor's
    // next idle.
    void show(std::int32_t index, float value) {
        if (!isParameter(index)) {
            return;
        }
        values[static_cast<std::size_t>(index)] = value;
        if (editor != nullptr) {
            editor->parameterChanged(index);
        }
    }

    float parameterValue(std::int32_t index) override {
        return isParameter(index) ? values[static_cast<std::size_t>(index)] : 0.0f;
    }

    void beginEdit(std::int32_t index) override { grab(index, true); }

    void performEdit(std::int32_t index, float value) override {
        if (!isParameter(index)) {
            return;
        }
        show(index, value);
        if (write != nullptr) {
            write(hostController, portOf(index), sizeof value, 0, &value);
        }
    }

    void endEdit(std::int32_t index) override { grab(index, false); }

    // A text with a unit ("-6 dB") reads as the plug-in reads it in every other face: through
    // a core of its own, made at the first such text and never run. The plug-in instance is
    // the host's, maybe in another process, so the user interface cannot ask it.
    bool valueOfText(std::int32_t index, const char* text, float& value) override {
        if (!isParameter(index)) {
            return false;
        }
        if (textCore == nullptr && makeCore != nullptr) {
            textCore = makeCore();
            // Without it the text changes nothing, as any text that does not read.
            makeCore = nullptr;
        }
        return textCore != nullptr && textCore->parameterValueOfText(index, text, value);
    }

    // The editor's size in the host's units, through ui:resize, and as the window's base size
    // (what a GTK embedder takes as the size to give it; without it, it takes the window's
    // size in device pixels for its own units).
    bool resizeHostWindow(std::int32_t width, std::int32_t height) override {
        if (editor != nullptr && editor->getFrame() != nullptr) {
            setNativePreferredSize(editor->getFrame()->getWindowHandle(), hostUnits(width),
                                   hostUnits(height));
        }
        if (resize == nullptr) {
            return false;
        }
        return resize->ui_resize(resize->handle, hostUnits(width), hostUnits(height)) == 0;
    }

    // Tells the host the editor's size (at instantiation).
    void reportSize() {
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (editor != nullptr && editor->getSize(width, height)) {
            resizeHostWindow(width, height);
        }
    }

    // A host that states no factor of its own and runs on a GTK 3 scaled by GDK_SCALE (as
    // jalv.gtk3) gives its embedded window that many device pixels per unit asked.
    void setHostFactor(double factor) {
        hostGaveFactor = factor > 0.0;
        if (editor != nullptr) {
            editor->setHostScale(factor);
        }
    }

    // The host's URIDs of the types and keys the options use; 0 where it has no map.
    LV2_URID scaleFactorKey = 0;
    LV2_URID floatType = 0;
    LV2_URID doubleType = 0;

private:
    std::int32_t hostUnits(std::int32_t devicePixels) const {
        const int perUnit = hostGaveFactor ? 1 : gdkScale();
        return (devicePixels + perUnit - 1) / perUnit;
    }

    static int gdkScale() {
        const char* text = std::getenv("GDK_SCALE");
        if (text == nullptr || text[0] < '1' || text[0] > '9' || text[1] != 0) {
            return 1;
        }
        return text[0] - '0';
    }

    bool isParameter(std::int32_t index) const {
        return index >= 0 && index < parameterCount && index < kMaxParameters;
    }

    static std::uint32_t portOf(std::int32_t index) {
        return kFirstControlPort + static_cast<std::uint32_t>(index);
    }

    // The touch feature's grab of a control port while the user holds its slider.
    void grab(std::int32_t index, bool grabbed) {
        if (touch != nullptr && isParameter(index)) {
            touch->touch(touch->handle, portOf(index), grabbed);
        }
    }

    std::int32_t parameterCount;
    // Made once, when a typed text first needs it.
    EffectCore* (*makeCore)();
    EffectCore* textCore = nullptr;
    std::array<float, kMaxParameters> values{};
    LV2UI_Write_Function write;
    LV2UI_Controller hostController;
    const LV2UI_Touch* touch;
    const LV2UI_Resize* resize;
    bool hostGaveFactor = false;
};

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

// The factor in an option of ui:scaleFactor (a float, or a double), or 0 for any other option.
double scaleFactorOf(const UiInstance& ui, const LV2_Options_Option& option) {
    if (ui.scaleFactorKey == 0 || option.key != ui.scaleFactorKey || option.value == nullptr) {
        return 0.0;
    }
    double factor = 0.0;
    if (option.type == ui.floatType && ui.floatType != 0 && option.size == sizeof(float)) {
        float value = 0.0f;
        std::memcpy(&value, option.value, sizeof value);
        factor = value;
    } else if (option.type == ui.doubleType && ui.doubleType != 0 &&
               option.size == sizeof(double)) {
        std::memcpy(&factor, option.value, sizeof factor);
    }
    return std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
}

bool isEnd(const LV2_Options_Option& option) {
    return option.key == 0 && option.value == nullptr;
}

// The host's factor among the instantiation's options, or 0.
double scaleFactorOption(const UiInstance& ui, const LV2_Options_Option* options) {
    double factor = 0.0;
    for (const LV2_Options_Option* o = options; o != nullptr && !isEnd(*o); ++o) {
        if (const double found = scaleFactorOf(ui, *o); found > 0.0) {
            factor = found;
        }
    }
    return factor;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // No exception leaves the library: the host gets no user interface instead.
    try {
        const PluginDescription& description =
            *reinterpret_cast<const UiEntry*>(descriptor)->description;
        if (!hasFeature(features, LV2_UI__parent)) {
            return nullptr;
        }
        void* parent = const_cast<void*>(featureData<void>(features, LV2_UI__parent));
        auto* ui = new (std::nothrow) UiInstance(
            description, write, controller, featureData<LV2UI_Touch>(features, LV2_UI__touch),
            featureData<LV2UI_Resize>(features, LV2_UI__resize));
        if (ui == nullptr) {
            return nullptr;
        }
        if (const auto* map = featureData<LV2_URID_Map>(features, LV2_URID__map)) {
            ui->scaleFactorKey = map->map(map->handle, LV2_UI__scaleFactor);
            ui->floatType = map->map(map->handle, LV2_ATOM__Float);
            ui->doubleType = map->map(map->handle, LV2_ATOM__Double);
        }
        ui->editor = description.makeEditor(*ui);
        if (ui->editor != nullptr) {
            // Before it opens: the editor opens at the host's factor.
            ui->setHostFactor(scaleFactorOption(
                *ui, featureData<LV2_Options_Option>(features, LV2_OPTIONS__options)));
        }
        if (ui->editor == nullptr || ui->editor->openFromHost(parent) == 0) {
            delete ui;
            return nullptr;
        }
        // The editor's own window inside the host's is what the host embeds.
        void* own = ui->editor->nativeWindow();
        *widget = static_cast<LV2UI_Widget>(own != nullptr ? own : parent);

        ui->reportSize();
        return ui;
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) {
    delete static_cast<UiInstance*>(handle);
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    if (format != 0 || size != sizeof(float) || buffer == nullptr || port < kFirstControlPort) {
        return;
    }
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    static_cast<UiInstance*>(handle)->show(static_cast<std::int32_t>(port - kFirstControlPort),
                                           value);
}

int idle(LV2UI_Handle handle) {
    try {
        GuiEditor* editor = static_cast<UiInstance*>(handle)->editor;
        editor->idle();
        editor->closeIfRequested();
    } catch (...) {
        // This idle is skipped; the next one tries again.
    }
    return 0;
}

const LV2UI_Idle_Interface idleInterface{idle};

// The options a host may change while the user interface lives: ui:scaleFactor (the editor
// then opens again at the new size at its next idle and tells the host through ui:resize).
std::uint32_t getOptions(LV2_Handle, LV2_Options_Option* options) {
    return options != nullptr && isEnd(*options) ? LV2_OPTIONS_SUCCESS : LV2_OPTIONS_ERR_BAD_KEY;
}

std::uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) {
    try {
        auto* ui = static_cast<UiInstance*>(handle);
        std::uint32_t status = LV2_OPTIONS_SUCCESS;
        for (const LV2_Options_Option* o = options; o != nullptr && !isEnd(*o); ++o) {
            if (const double factor = scaleFactorOf(*ui, *o); factor > 0.0) {
                ui->setHostFactor(factor);
            } else {
                status |= o->key == ui->scaleFactorKey && ui->scaleFactorKey != 0
                              ? LV2_OPTIONS_ERR_BAD_VALUE
                              : LV2_OPTIONS_ERR_BAD_KEY;
            }
        }
        return status;
    } catch (...) {
        return LV2_OPTIONS_ERR_UNKNOWN;
    }
}

const LV2_Options_Interface optionsInterface{getOptions, setOptions};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &idleInterface;
    }
    if (std::strcmp(uri, LV2_OPTIONS__interface) == 0) {
        return &optionsInterface;
    }
    return nullptr;
}

} // namespace

const LV2UI_Descriptor* uiDescriptor(const PluginDescription& description) {
    // One plug-in per library. A fixed buffer: nothing at the entry may fail to allocate.
    static char uri[256] = {};
    static const UiEntry entry = [&] {
        std::snprintf(uri, sizeof uri, "%s:ui", description.info.lv2Uri);
        return UiEntry{{uri, instantiate, cleanup, portEvent, extensionData}, &description};
    }();
    return &entry.descriptor;
}

} // namespace lv2

} // namespace effect
