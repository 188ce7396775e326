#include "framework/effect/lv2/Lv2Plugin.h"

#include <cstring>
#include <new>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include "framework/effect/boundary/EffectBase.h"
#include "framework/effect/boundary/Module.h"
#include "framework/effect/lv2/HostCallback.h"

namespace lv2 {
namespace {

// The descriptor the host holds, followed by what the adapter needs to make the effect.
struct PluginEntry {
    LV2_Descriptor descriptor;
    const PluginDescription* description;
};

// What the processing side keeps per instance. Everything a run touches is allocated when
// the host makes the instance.
struct Instance {
    HostAnswers answers;
    EffectBase* effect = nullptr;
    float* input = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    // One control port per parameter, and the value the effect was last given for it.
    std::vector<const float*> controls;
    std::vector<float> applied;

    ~Instance() {
        if (effect != nullptr) {
            effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
            delete effect;
        }
    }
};

std::intptr_t VST_CALL processingHost(AEffect* record, std::int32_t opcode, std::int32_t,
                                      std::intptr_t, void*, float) {
    return commonAnswer(record, opcode);
}

// The largest block the host announces through the options feature, or else its nominal
// block; the fallback when it announces neither.
std::int32_t announcedBlockSize(const LV2_Feature* const* features, std::int32_t fallback) {
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0) {
            map = static_cast<const LV2_URID_Map*>((*f)->data);
        } else if (std::strcmp((*f)->URI, LV2_OPTIONS__options) == 0) {
            options = static_cast<const LV2_Options_Option*>((*f)->data);
        }
    }
    if (map == nullptr || options == nullptr) {
        return fallback;
    }
    const LV2_URID maximum = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID nominal = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
    const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
    std::int32_t largest = 0;
    std::int32_t usual = 0;
    for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
        if (o->type != intType || o->size != sizeof(std::int32_t) || o->value == nullptr) {
            continue;
        }
        const std::int32_t size = *static_cast<const std::int32_t*>(o->value);
        if (o->key == maximum) {
            largest = size;
        } else if (o->key == nominal) {
            usual = size;
        }
    }
    if (largest > 0) {
        return largest;
    }
    return usual > 0 ? usual : fallback;
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                       const LV2_Feature* const* features) {
    const PluginDescription& description =
        *reinterpret_cast<const PluginEntry*>(descriptor)->description;
    auto* instance = new (std::nothrow) Instance;
    if (instance == nullptr) {
        return nullptr;
    }
    instance->answers.sampleRate = static_cast<float>(rate);
    instance->answers.blockSize = announcedBlockSize(features, instance->answers.blockSize);
    instance->effect = description.makeEffect(processingHost);
    if (instance->effect == nullptr || outOfMemory) {
        delete instance;
        return nullptr;
    }
    AEffect* record = instance->effect->getRecord();
    record->user = &instance->answers;
    const std::int32_t count = record->numParams > 0 ? record->numParams : 0;
    try {
        instance->controls.assign(static_cast<std::size_t>(count), nullptr);
        instance->applied.assign(static_cast<std::size_t>(count), 0.0f);
    } catch (const std::bad_alloc&) {
        delete instance;
        return nullptr;
    }
    EffectBase& effect = *instance->effect;
    effect.dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    effect.dispatcher(effSetSampleRate, 0, 0, nullptr, instance->answers.sampleRate);
    effect.dispatcher(effSetBlockSize, 0, instance->answers.blockSize, nullptr, 0.0f);
    // The ports' defaults are the values the effect starts with (program 0): a port the host
    // leaves at its default changes nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        instance->applied[static_cast<std::size_t>(i)] = effect.getParameter(i);
    }
    return instance;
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
        if (port - kFirstControlPort < instance->controls.size()) {
            instance->controls[port - kFirstControlPort] = static_cast<const float*>(data);
        }
        return;
    }
}

void activate(LV2_Handle handle) {
    static_cast<Instance*>(handle)->effect->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
}

void run(LV2_Handle handle, std::uint32_t sampleCount) {
    auto* instance = static_cast<Instance*>(handle);
    EffectBase& effect = *instance->effect;
    const std::size_t count = instance->controls.size();
    for (std::size_t i = 0; i < count; ++i) {
        const float* port = instance->controls[i];
        if (port == nullptr) {
            continue;
        }
        const float value = *port;
        // Compared bit for bit: a value that is not a number is passed on once, not at
        // every run.
        if (std::memcmp(&value, &instance->applied[i], sizeof value) != 0) {
            instance->applied[i] = value;
            effect.setParameter(static_cast<std::int32_t>(i), value);
        }
    }
    if (sampleCount == 0 || instance->input == nullptr || instance->left == nullptr ||
        instance->right == nullptr) {
        return;
    }
    // Port buffers hold at most a block the host can count, far below the int32 limit.
    float* inputs[1] = {instance->input};
    float* outputs[2] = {instance->left, instance->right};
    effect.processReplacing(inputs, outputs, static_cast<std::int32_t>(sampleCount));
}

void deactivate(LV2_Handle handle) {
    static_cast<Instance*>(handle)->effect->dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);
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
    static const PluginEntry entry{{description.uri, instantiate, connectPort, activate, run,
                                    deactivate, cleanup, extensionData},
                                   &description};
    return &entry.descriptor;
}

} // namespace lv2
