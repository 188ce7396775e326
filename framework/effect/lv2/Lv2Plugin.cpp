#include "framework/effect/lv2/Lv2Plugin.h"

#include <array>
#include <cstring>
#include <new>

namespace lv2 {
namespace {

// The descriptor the host holds, followed by what the adapter needs to make the effect.
struct PluginEntry {
    LV2_Descriptor descriptor;
    const PluginDescription* description;
};

// What the processing side keeps per instance; nothing a run touches is allocated later.
struct Instance {
    EffectCore* core = nullptr;
    float* input = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    std::int32_t parameterCount = 0;
    // One control port per parameter, and the value the core was last given for it.
    std::array<const float*, kMaxParameters> controls{};
    std::array<float, kMaxParameters> applied{};

    ~Instance() { delete core; }
};

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                       const LV2_Feature* const*) {
    // No exception leaves the library: the host gets no instance instead.
    try {
        const PluginDescription& description =
            *reinterpret_cast<const PluginEntry*>(descriptor)->description;
        auto* instance = new (std::nothrow) Instance;
        if (instance == nullptr) {
            return nullptr;
        }
        instance->core = description.makeCore();
        if (instance->core == nullptr || !instance->core->ready()) {
            delete instance;
            return nullptr;
        }
        EffectCore& core = *instance->core;
        core.setSampleRate(static_cast<float>(rate));
        instance->parameterCount = core.parameterCount();
        // The ports' defaults are the values the core starts with (program 0): a port the
        // host leaves at its default changes nothing.
        for (std::int32_t i = 0; i < instance->parameterCount; ++i) {
            instance->applied[static_cast<std::size_t>(i)] = core.getParameter(i);
        }
        return instance;
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) {
    auto* instance = static_cast<Instance*>(handle);
    switch (port) {
    case kInputPort:
        instance->input = static_cast<float*>(data);
        return;
    case kLeftPort:
        instance->left = static_cast<float*>(data);
        return;
    case kRightPort:
        instance->right = static_cast<float*>(data);
        return;
    default:
        if (port - kFirstControlPort < static_cast<std::uint32_t>(instance->parameterCount)) {
            instance->controls[port - kFirstControlPort] = static_cast<const float*>(data);
        }
        return;
    }
}

void activate(LV2_Handle handle) {
    static_cast<Instance*>(handle)->core->resume();
}

void run(LV2_Handle handle, std::uint32_t sampleCount) {
    auto* instance = static_cast<Instance*>(handle);
    EffectCore& core = *instance->core;
    for (std::int32_t i = 0; i < instance->parameterCount; ++i) {
        const float* port = instance->controls[static_cast<std::size_t>(i)];
        if (port == nullptr) {
            continue;
        }
        const float value = *port;
        float& applied = instance->applied[static_cast<std::size_t>(i)];
        // Compared bit for bit: a value that is not a number is passed on once, not at
        // every run.
        if (std::memcmp(&value, &applied, sizeof value) != 0) {
            applied = value;
            core.setParameter(i, value);
        }
    }
    if (sampleCount == 0 || instance->input == nullptr || instance->left == nullptr ||
        instance->right == nullptr) {
        return;
    }
    // Port buffers hold at most a block the host can count, far below the int32 limit.
    float* inputs[1] = {instance->input};
    float* outputs[2] = {instance->left, instance->right};
    core.processReplacing(inputs, outputs, static_cast<std::int32_t>(sampleCount));
}

void deactivate(LV2_Handle handle) {
    static_cast<Instance*>(handle)->core->suspend();
}

void cleanup(LV2_Handle handle) {
    delete static_cast<Instance*>(handle);
}

const void* extensionData(const char*) {
    return nullptr;
}

} // namespace

const LV2_Descriptor* pluginDescriptor(const PluginDescription& description) {
    // One plug-in per library.
    static const PluginEntry entry{{description.info.lv2Uri, instantiate, connectPort, activate,
                                    run, deactivate, cleanup, extensionData},
                                   &description};
    return &entry.descriptor;
}

} // namespace lv2
