#include "framework/effect/boundary/PluginEntry.h"

#include "framework/effect/boundary/Module.h"

bool outOfMemory = false;

AEffect* createPluginRecord(audioMasterCallback hostCallback, EffectFactory makeEffect) {
    if (hostCallback == nullptr ||
        hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    EffectBase* effect = makeEffect(hostCallback);
    if (effect == nullptr) {
        return nullptr;
    }
    if (outOfMemory) {
        delete effect;
        return nullptr;
    }
    return effect->getRecord();
}
