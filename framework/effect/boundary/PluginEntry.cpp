#include "framework/effect/boundary/PluginEntry.h"

AEffect* createPluginRecord(audioMasterCallback hostCallback, EffectFactory makeEffect) {
    // Nothing may leave the library's entry as an exception: a host without a handler for it
    // would end.
    try {
        if (hostCallback == nullptr ||
            hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            return nullptr;
        }
        EffectBase* effect = makeEffect(hostCallback);
        if (effect == nullptr) {
            return nullptr;
        }
        if (!effect->ready()) {
            // Only this instance failed: the next one tries again.
            delete effect;
            return nullptr;
        }
        return effect->getRecord();
    } catch (...) {
        return nullptr;
    }
}
