// The editor all our plug-ins share: the plug-in's background picture and, for each column of
// its layout (SliderPanelLayout), a vertical slider with a value display under it for one
// parameter, the columns at a fixed pitch from the left. The layout gives each column's
// parameter, the value Alt-click returns the slider to, and how the display shows the value
// (scaled, as percent or decimals); the geometry and the three bitmaps are common.
//
// The two directions: a slider the user moves is an edit through the controller (begin when
// the press grips it, perform at each new value, end when it lets go), and draws itself at
// once. Every change of a value in the plug-in, the slider's own included and from whichever
// thread, only leaves a mark (the plug-in marks the parameter; a program switch or rename
// marks everything). The next editor idle, on
// the editor's thread, reads the marked values back into their sliders and displays, and the
// frame's idle then draws the controls whose values differ from what they show. So no control
// is touched off the editor's thread, and the dragged slider, which already shows its value,
// is not drawn twice. While a slider is dragged its loop runs that idle (at most every 50 ms),
// so the rest of the panel keeps up with the host.
//
// Lifetime: the background bitmap is loaded with the editor and kept; the track and handle
// bitmaps, the frame and the controls exist only while the editor is open. Opening an open
// editor closes it first; an open where anything cannot be made returns 0 and leaves the
// editor closed; destroying an open editor closes it.
#pragma once

#include <array>
#include <cstdint>

#include "framework/effect/editors/GuiEditor.h"
#include "framework/effect/editors/SliderPanelLayout.h"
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
    SliderPanelEditor(EditController& controller, const SliderPanelLayout& layout);
    ~SliderPanelEditor() override;

    // 1 with the frame and every control made; 0, with the editor closed, when anything
    // could not be made.
    std::int32_t open(void* parentWindow) override;
    void close() override;
    // Read the plug-in's current values back into the sliders and displays of every
    // parameter, or of the marked ones; nothing while the editor is closed.
    void update() override;
    void updateParameters(std::uint32_t changed) override;
    void valueChanged(DrawContext& context, Control* control) override;
    void beginEdit(Control* control) override;
    void endEdit(Control* control) override;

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
