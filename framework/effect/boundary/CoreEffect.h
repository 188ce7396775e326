// The VST 2 face of an effect core: the record, the opcodes and the host calls of the
// effect classes, each parameter, program and processing operation forwarded to the core.
// PluginEffect adds the editor and is what a library's entry makes.
#pragma once

#include <cstdint>

#include "framework/effect/boundary/EffectEditController.h"
#include "framework/effect/boundary/ExtendedEffect.h"
#include "framework/effect/core/EffectCore.h"

namespace effect {

class CoreEffect : public ExtendedEffect {
public:
    // The core must outlive this object; it need not be constructed yet (nothing here
    // touches it before the derived constructor runs).
    CoreEffect(audioMasterCallback hostCallback, EffectCore& core, const EffectInfo& info);
    ~CoreEffect() override;

    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    void process(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;
    std::int32_t getProgram() override;
    void setProgram(std::int32_t program) override;
    void setProgramName(char* text) override;
    void getProgramName(char* text) override;
    void getParameterUnit(std::int32_t index, char* text) override;
    void getParameterText(std::int32_t index, char* text) override;
    void getParameterName(std::int32_t index, char* text) override;
    bool valueOfParameterText(std::int32_t index, const char* text, float& value) override;
    float getMeterLevel() override;
    void setSampleRate(float rate) override;
    void setBlockSizeAndRate(std::int32_t size, float rate) override;
    void suspend() override;
    void resume() override;
    bool ready() const override;
    // The host's content scale ('PreS' 'AeCs', the factor in the float argument), before or
    // after the editor opens; 1 when taken.
    std::int32_t vendorSpecific(std::int32_t index, std::intptr_t value, void* ptr,
                                float opt) override;

    EffectCore& getCore() { return core; }
    EffectEditController& getEditController() { return editController; }

protected:
    // Makes the record say what the core is: one input, two outputs, a meter, the replacing
    // processing, the plug-in's unique identifier.
    void describeCore(const EffectInfo& info);
    // Hands the editor (or none) to the effect, which owns it, and makes it the core's
    // observer.
    void attachCoreEditor(EditorBase* newEditor);

private:
    EffectCore& core;
    EffectEditController editController{*this};
};

// Keeps the core in the object, made before the effect classes that refer to it.
template <class Core> struct CoreHolder { Core heldCore; };

// An effect core with its editor, as a library's entry makes it: the editor is made last and
// owned by the effect. ready() is false when the core or the editor could not be made; the
// entry then hands out no record and destroys the object.
template <class Core, class Editor>
class PluginEffect : private CoreHolder<Core>, public CoreEffect {
public:
    explicit PluginEffect(audioMasterCallback hostCallback)
        : CoreEffect(hostCallback, this->heldCore, Core::description.info()) {
        describeCore(Core::description.info());
        if (this->heldCore.ready()) {
            attachCoreEditor(new (std::nothrow) Editor(getEditController()));
        }
    }

    Core& core() { return this->heldCore; }
};

} // namespace effect
