// The editor all our plug-ins share: the plug-in's background picture and, for each column of
// its layout (SliderPanelLayout), a vertical slider with a value display under it for one
// parameter, the columns at a fixed pitch from the left. The layout gives each column's
// parameter, the value Alt-click returns the slider to, and how the display shows the value
// (scaled, as percent or decimals, or the number of the parameter's range: ColumnDisplay);
// the geometry and the three bitmaps are common.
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
// Typing a value: a double-click on a display (or Enter on a slider with the keyboard focus)
// opens a value entry (a TextField) over the parameter's display with its text; the text it
// is left with on Enter goes through typedValue and, when it stands for a value, is one edit.
// The entry is removed at the next idle after it closed.
//
// Scale: the editor opens at its scale (GuiEditor::getScale), its frame and its three bitmaps
// at that scale, when the library has all three bitmaps at that scale; otherwise it opens at
// 1, and reports the size at 1, rather than draw half-size artwork in a window of twice the
// size. The layout stays in logical pixels.
//
// Lifetime: the 1x background bitmap is loaded with the editor and kept (it gives the size); the
// track and handle bitmaps, the frame and the controls exist only while the editor is open. Opening
// an open editor closes it first; an open where anything cannot be made returns 0 and leaves the
// editor closed; destroying an open editor closes it.
#pragma once

#include <array>
#include <cstdint>

#include "framework/effect/editors/GuiEditor.h"
#include "framework/effect/editors/SliderPanelLayout.h"
#include "framework/gui/Ref.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/ControlListener.h"

namespace gui {
class Bitmap;
class Control;
class TextField;
class ValueDisplay;
class VerticalSlider;
} // namespace gui

namespace effect {

class SliderPanelEditor : public GuiEditor, public gui::ControlListener {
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
    // The device size at the scale the editor opens at (drawingScale).
    bool getSize(std::int32_t& width, std::int32_t& height) override;
    // The scale the editor opens at: its scale, or 1 when a bitmap is missing at that scale.
    double drawingScale();
    // Read the plug-in's current values back into the sliders and displays of every
    // parameter, or of the marked ones; nothing while the editor is closed.
    void update() override;
    void updateParameters(std::uint32_t changed) override;
    void valueChanged(gui::DrawContext& context, gui::Control* control) override;
    void beginEdit(gui::Control* control) override;
    void endEdit(gui::Control* control) override;
    bool textEntryRequested(gui::DrawContext& context, gui::Control* control) override;
    void idle() override;

    const SliderPanelLayout& getLayout() const { return layout; }
    std::int32_t getParameterCount() const { return parameterCount; }
    // The controls of a parameter while the editor is open; none otherwise.
    gui::VerticalSlider* getSlider(std::int32_t parameter) const;
    gui::ValueDisplay* getDisplay(std::int32_t parameter) const;
    // The background the open editor draws (at 1 while closed).
    gui::Bitmap* getBackgroundBitmap() const {
        return scaledBackground != nullptr ? scaledBackground.get() : backgroundBitmap.get();
    }
    gui::Bitmap* getTrackBitmap() const { return bodyBitmap.get(); }
    gui::Bitmap* getHandleBitmap() const { return handleBitmap.get(); }
    // The value entry while one is there (open, or closed and not yet removed).
    gui::TextField* getValueEntry() const { return entry; }

private:
    bool isParameter(std::int32_t index) const { return index >= 0 && index < parameterCount; }
    // The parameter's entry in the layout's table, or none.
    const ParameterSpec* specOf(std::int32_t parameter) const;
    float displayValue(std::int32_t parameter);
    void showParameter(std::int32_t parameter);
    bool makeControls();
    // Removes the value entry, closing it without taking its text if it is still open.
    void dropEntry();
    void applyTypedText(std::int32_t parameter, const char* text);

    // Per entry of editorScales: 0 not yet looked at, 1 all three bitmaps there, -1 not.
    std::array<std::int8_t, gui::editorScales.size()> artworkAt{};

    const SliderPanelLayout& layout;
    std::int32_t parameterCount;
    // The layout column of each parameter.
    std::array<const SliderPanelColumn*, maxColumns> columnOf{};
    std::array<gui::VerticalSlider*, maxColumns> sliders{}; // owned by the frame
    std::array<gui::ValueDisplay*, maxColumns> displays{};  // owned by the frame
    gui::Ref<gui::Bitmap> backgroundBitmap;                 // at 1
    gui::Ref<gui::Bitmap> scaledBackground;                 // while open at another scale
    gui::Ref<gui::Bitmap> bodyBitmap;                       // while open
    gui::Ref<gui::Bitmap> handleBitmap;                     // while open
    gui::TextField* entry = nullptr;                        // owned by the frame
    std::int32_t entryParameter = -1;
};

} // namespace effect
