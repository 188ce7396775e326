#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include "framework/effect/lv2/Lv2Plugin.h"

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
    UiInstance(const EffectInfo& info, LV2UI_Write_Function write, LV2UI_Controller controller,
               const LV2UI_Touch* touch)
        : parameterCount(info.parameterCount()), write(write), hostController(controller),
          touch(touch) {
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

private:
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
    std::array<float, kMaxParameters> values{};
    LV2UI_Write_Function write;
    LV2UI_Controller hostController;
    const LV2UI_Touch* touch;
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
        auto* ui = new (std::nothrow) UiInstance(description.info, write, controller,
                                                 featureData<LV2UI_Touch>(features, LV2_UI__touch));
        if (ui == nullptr) {
            return nullptr;
        }
        ui->editor = description.makeEditor(*ui);
        if (ui->editor == nullptr || ui->editor->openFromHost(parent) == 0) {
            delete ui;
            return nullptr;
        }
        // The editor's own window inside the host's is what the host embeds.
        void* own = ui->editor->nativeWindow();
        *widget = static_cast<LV2UI_Widget>(own != nullptr ? own : parent);

        std::int32_t width = 0;
        std::int32_t height = 0;
        const auto* resize = featureData<LV2UI_Resize>(features, LV2_UI__resize);
        if (resize != nullptr && ui->editor->getSize(width, height)) {
            resize->ui_resize(resize->handle, width, height);
        }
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

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &idleInterface;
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
