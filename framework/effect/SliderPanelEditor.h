// The editor all our plug-ins share: a background picture with one vertical slider and one
// value display per parameter, in a row. A layout (SliderPanelLayout) says which parameter
// sits where and how its display shows it; everything else is common.
//
// The two directions: a slider the user moves tells the effect through automateParameter and
// repaints at once. Every setParameter (the one of that drag, and any the host makes, from
// whichever thread) only marks the parameter; the next editor idle, on the editor's thread,
// reads the marked values back from the effect into their sliders and displays, and the
// frame's idle then repaints the controls whose values changed. So no control is touched
// off the editor's thread, and the dragged slider, already showing its value, is not drawn
// twice. A program switch or rename marks everything.
//
// Lifetime: the background bitmap is loaded with the editor and kept; the track and handle
// bitmaps, the frame and the controls exist only while the editor is open. Opening an open
// editor closes it first, a failed open leaves it closed, and destroying an open editor
// closes it.
#pragma once

#include <array>
#include <cstdint>

#include "framework/effect/GuiEditor.h"
#include "framework/effect/SliderPanelLayout.h"
#include "framework/gui/Ref.h"
#include "framework/gui/controls/ControlListener.h"

class Bitmap;
class Control;
class ValueDisplay;
class VerticalSlider;

class SliderPanelEditor : public GuiEditor, public ControlListener {
public:
    static constexpr std::int32_t maxColumns = 16;

    // Loads the background and takes the editor's size from it. The layout must outlive the
    // editor (the layouts are static tables).
    SliderPanelEditor(EffectBase* effect, const SliderPanelLayout& layout);
    ~SliderPanelEditor() override;

    // 1 with the frame and every control made; 0, with the editor closed, when anything
    // could not be made.
    std::int32_t open(void* parentWindow) override;
    void close() override;
    // Read the effect's current values back into the sliders and displays of every
    // parameter, or of the marked ones; nothing while the editor is closed.
    void update() override;
    void updateParameters(std::uint32_t changed) override;
    void valueChanged(DrawContext& context, Control* control) override;

    const SliderPanelLayout& getLayout() const { return layout; }
    std::int32_t getParameterCount() const { return parameterCount; }
    // The controls of a parameter while the editor is open; none otherwise.
    VerticalSlider* getSlider(std::int32_t parameter) const;
    ValueDisplay* getDisplay(std::int32_t parameter) const;
    Bitmap* getBackgroundBitmap() const { return backgroundBitmap.get(); }
    Bitmap* getTrackBitmap() const { return bodyBitmap.get(); }
    Bitmap* getHandleBitmap() const { return handleBitmap.get(); }

private:
    bool isParameter(std::int32_t index) const { return index >= 0 && index < parameterCount; }
    float displayValue(std::int32_t parameter);
    void showParameter(std::int32_t parameter);
    bool makeControls();

    const SliderPanelLayout& layout;
    std::int32_t parameterCount;
    // The layout column of each parameter.
    std::array<const SliderPanelColumn*, maxColumns> columnOf{};
    std::array<VerticalSlider*, maxColumns> sliders{}; // owned by the frame
    std::array<ValueDisplay*, maxColumns> displays{};  // owned by the frame
    Ref<Bitmap> backgroundBitmap;
    Ref<Bitmap> bodyBitmap;   // while open
    Ref<Bitmap> handleBitmap; // while open
};
