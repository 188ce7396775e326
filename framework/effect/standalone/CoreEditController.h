// An editor's parameter calls straight onto an effect core, for a player that is its own
// host: an edit sets the value, and the core marks the editor as it does for any change.
#pragma once

#include "framework/effect/core/EffectCore.h"
#include "framework/effect/editors/EditController.h"

namespace standalone {

class CoreEditController final : public EditController {
public:
    explicit CoreEditController(EffectCore& core) : core(core) {}

    float parameterValue(std::int32_t index) override { return core.getParameter(index); }
    void beginEdit(std::int32_t) override {}
    void performEdit(std::int32_t index, float value) override { core.setParameter(index, value); }
    void endEdit(std::int32_t) override {}

private:
    EffectCore& core;
};

} // namespace standalone
