#include "framework/effect/editors/SliderPanelEditor.h"

#include <new>

#include "framework/effect/editors/ColumnDisplay.h"
#include "framework/effect/editors/TypedValue.h"
#include "framework/gui/Bitmap.h"
#include "framework/gui/FontTable.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/TextField.h"
#include "framework/gui/controls/ValueDisplay.h"
#include "framework/gui/controls/VerticalSlider.h"

namespace effect {

using namespace gui;

namespace {

// A plain box with a border: no shadow, no 3-D edges.
constexpr std::int32_t displayStyle = 1;

// The tag of the value entry: no parameter's.
constexpr std::int32_t entryTag = -2;

} // namespace

SliderPanelEditor::SliderPanelEditor(EditController& controller, const SliderPanelLayout& layout)
    : GuiEditor(controller), layout(layout), parameterCount(0) {
    // Columns beyond what the editor can hold, or naming no parameter it can hold, are left
    // out rather than written past the control arrays.
    const std::int32_t count = layout.columnCount < maxColumns ? layout.columnCount : maxColumns;
    parameterCount = count > 0 ? count : 0;
    for (std::int32_t k = 0; k < parameterCount; ++k) {
        const std::int32_t p = layout.columns[k].parameter;
        if (isParameter(p)) {
            columnOf[p] = &layout.columns[k];
        }
    }

    backgroundBitmap = Ref<Bitmap>::adopt(new (std::nothrow) Bitmap(bitmapBackground));
    if (backgroundBitmap != nullptr) {
        width = backgroundBitmap->getWidth();
        height = backgroundBitmap->getHeight();
    }
}

SliderPanelEditor::~SliderPanelEditor() {
    // The host may destroy the effect, and with it this editor, while the editor is open: the
    // controls report to this object, so they go before it does. The effect is part way gone:
    // a run of wheel notches still open ends with it, telling no one.
    if (frame != nullptr) {
        frame->dropWheelRun();
    }
    close();
}

VerticalSlider* SliderPanelEditor::getSlider(std::int32_t parameter) const {
    return frame != nullptr && isParameter(parameter) ? sliders[parameter] : nullptr;
}

ValueDisplay* SliderPanelEditor::getDisplay(std::int32_t parameter) const {
    return frame != nullptr && isParameter(parameter) ? displays[parameter] : nullptr;
}

const ParameterSpec* SliderPanelEditor::specOf(std::int32_t parameter) const {
    return static_cast<std::size_t>(parameter) < layout.parameters.size()
               ? &layout.parameters[static_cast<std::size_t>(parameter)]
               : nullptr;
}

float SliderPanelEditor::displayValue(std::int32_t parameter) {
    const float value = controller.parameterValue(parameter);
    const SliderPanelColumn* column = columnOf[parameter];
    return column != nullptr ? displayNumber(*column, specOf(parameter), value) : value;
}

std::int32_t SliderPanelEditor::open(void* parentWindow) {
    // Hosts do open an open editor again: one frame, one window, one set of references.
    if (frame != nullptr) {
        close();
    }
    GuiEditor::open(parentWindow);
    const double at = drawingScale();
    if (at != 1.0) {
        scaledBackground = Ref<Bitmap>::adopt(new (std::nothrow) Bitmap(bitmapBackground, at));
        if (scaledBackground == nullptr) {
            close();
            return 0;
        }
    }
    if (bodyBitmap == nullptr) {
        bodyBitmap = Ref<Bitmap>::adopt(new (std::nothrow) Bitmap(bitmapSliderTrack, at));
    }
    if (handleBitmap == nullptr) {
        handleBitmap = Ref<Bitmap>::adopt(new (std::nothrow) Bitmap(bitmapSliderHandle, at));
    }
    if (backgroundBitmap == nullptr || bodyBitmap == nullptr || handleBitmap == nullptr) {
        close();
        return 0;
    }
    frame = new (std::nothrow)
        Frame(Rect(0, 0, backgroundBitmap->getWidth(), backgroundBitmap->getHeight()), parentWindow,
              this, at);
    if (frame == nullptr || !frame->isOpen()) {
        close();
        return 0;
    }
    frame->setBackgroundBitmap(getBackgroundBitmap());
    if (!makeControls()) {
        close();
        return 0;
    }
    return 1;
}

double SliderPanelEditor::drawingScale() {
    const std::int32_t k = scaleIndex(scale);
    if (k == 0) {
        return 1.0;
    }
    std::int8_t& known = artworkAt[std::size_t(k)];
    if (known == 0) {
        const bool all = Bitmap::isAvailable(bitmapBackground, scale) &&
                         Bitmap::isAvailable(bitmapSliderTrack, scale) &&
                         Bitmap::isAvailable(bitmapSliderHandle, scale);
        known = all ? 1 : -1;
    }
    return known > 0 ? scale : 1.0;
}

bool SliderPanelEditor::getSize(std::int32_t& w, std::int32_t& h) {
    // The base settles the scale first (while closed it asks the scale's sources again).
    if (!GuiEditor::getSize(w, h)) {
        return false;
    }
    const double at = drawingScale();
    w = toDevice(width, at);
    h = toDevice(height, at);
    return true;
}

bool SliderPanelEditor::makeControls() {
    const std::int32_t trackWidth = bodyBitmap->getWidth();
    const std::int32_t trackHeight = bodyBitmap->getHeight();
    const std::int32_t pitch = trackWidth + sliderPanelColumnGap;
    const std::int32_t top = layout.sliderTop;
    const std::int32_t bottomPosition = top + trackHeight - handleBitmap->getHeight() - 1;

    // Sliders first, then displays, each row from left to right: the frame hands a press to
    // the control attached last, and paints in attach order.
    for (std::int32_t k = 0; k < parameterCount; ++k) {
        const SliderPanelColumn& column = layout.columns[k];
        if (!isParameter(column.parameter)) {
            continue;
        }
        const std::int32_t left = sliderPanelFirstSliderLeft + k * pitch;
        auto* slider = new (std::nothrow) VerticalSlider(
            Rect(left, top, left + trackWidth, top + trackHeight), this, column.parameter, top,
            bottomPosition, handleBitmap.get(), bodyBitmap.get(), Point(0, 0), styleOriginBottom);
        if (slider == nullptr) {
            return false;
        }
        // The 14-pixel handle sits one pixel in from the track's left edge.
        slider->setHandleOffset(Point(1, 0));
        slider->setValue(controller.parameterValue(column.parameter));
        slider->setDefaultValue(column.defaultValue);
        if (!frame->attachView(slider)) {
            delete slider;
            return false;
        }
        sliders[column.parameter] = slider;
    }

    for (std::int32_t k = 0; k < parameterCount; ++k) {
        const SliderPanelColumn& column = layout.columns[k];
        if (!isParameter(column.parameter)) {
            continue;
        }
        const std::int32_t left = sliderPanelFirstDisplayLeft + k * pitch;
        auto* display = new (std::nothrow)
            ValueDisplay(Rect(left, layout.displayTop, left + sliderPanelDisplayWidth,
                              layout.displayTop + sliderPanelDisplayHeight),
                         nullptr, displayStyle);
        if (display == nullptr) {
            return false;
        }
        display->setFontId(fontSmall);
        display->setTextColor(colorBlack);
        display->setBackgroundColor(colorWhite);
        display->setBorderColor(colorBlack);
        display->setValue(displayValue(column.parameter));
        display->setValueConverter(displayConverter(column, specOf(column.parameter)));
        // A double-click on it asks for a typed value.
        display->setListener(this, column.parameter);
        if (!frame->attachView(display)) {
            delete display;
            return false;
        }
        displays[column.parameter] = display;
    }
    return true;
}

void SliderPanelEditor::close() {
    entry = nullptr; // goes with the frame
    entryParameter = -1;
    if (frame != nullptr) {
        delete frame; // and with it every attached control
        frame = nullptr;
    }
    sliders.fill(nullptr);
    displays.fill(nullptr);
    bodyBitmap.reset();
    handleBitmap.reset();
    scaledBackground.reset();
}

void SliderPanelEditor::showParameter(std::int32_t parameter) {
    if (sliders[parameter] != nullptr) {
        sliders[parameter]->setValue(controller.parameterValue(parameter));
    }
    if (displays[parameter] != nullptr) {
        displays[parameter]->setValue(displayValue(parameter));
    }
}

void SliderPanelEditor::update() {
    if (frame == nullptr) {
        return;
    }
    for (std::int32_t p = 0; p < parameterCount; ++p) {
        showParameter(p);
    }
}

void SliderPanelEditor::updateParameters(std::uint32_t changed) {
    if (frame == nullptr) {
        return;
    }
    for (std::int32_t p = 0; p < parameterCount && p < 32; ++p) {
        if ((changed & (std::uint32_t{1} << p)) != 0) {
            showParameter(p);
        }
    }
}

void SliderPanelEditor::valueChanged(DrawContext& context, Control* control) {
    if (control != nullptr && control == entry) {
        char text[TextField::textCapacity];
        entry->getText(text);
        applyTypedText(entryParameter, text);
        return;
    }
    if (control == nullptr || !isParameter(control->getTag())) {
        return;
    }
    controller.performEdit(control->getTag(), control->getValue());
    control->drawIfChanged(context);
}

void SliderPanelEditor::beginEdit(Control* control) {
    if (control != nullptr && isParameter(control->getTag())) {
        controller.beginEdit(control->getTag());
    }
}

void SliderPanelEditor::endEdit(Control* control) {
    if (control != nullptr && isParameter(control->getTag())) {
        controller.endEdit(control->getTag());
    }
}

bool SliderPanelEditor::textEntryRequested(DrawContext&, Control* control) {
    if (frame == nullptr || control == nullptr || !isParameter(control->getTag()) ||
        frame->getExclusiveView() != nullptr) {
        return false;
    }
    const std::int32_t parameter = control->getTag();
    ValueDisplay* display = displays[parameter];
    if (display == nullptr) {
        return false;
    }
    dropEntry();
    char shown[valueTextCapacity];
    display->makeText(shown);
    auto* field =
        new (std::nothrow) TextField(display->getSize(), this, entryTag, shown, nullptr, 0);
    if (field == nullptr) {
        return false;
    }
    field->setValueEntry(true);
    field->setFontId(fontSmall);
    if (!frame->attachView(field)) {
        delete field;
        return false;
    }
    entry = field;
    entryParameter = parameter;
    frame->setEditingView(field);
    field->beginEditing();
    if (field->getEditWindow() == nullptr) {
        dropEntry(); // no box could be made
        return false;
    }
    return true;
}

void SliderPanelEditor::dropEntry() {
    if (entry == nullptr) {
        return;
    }
    TextField* field = entry;
    entry = nullptr;
    entryParameter = -1;
    if (frame != nullptr) {
        if (frame->getEditingView() == field) {
            frame->setEditingView(nullptr);
        }
        frame->detachView(field);
    }
    delete field; // a box still open closes without taking its text
}

void SliderPanelEditor::applyTypedText(std::int32_t parameter, const char* text) {
    float value = 0.0f;
    if (!isParameter(parameter) ||
        !typedValue(controller, parameter, columnOf[parameter], specOf(parameter), text, value)) {
        return; // no value: nothing changes
    }
    controller.beginEdit(parameter);
    controller.performEdit(parameter, value);
    controller.endEdit(parameter);
    showParameter(parameter);
}

void SliderPanelEditor::idle() {
    // A value entry that closed goes; the display it covered shows again as it was.
    if (entry != nullptr && entry->getEditWindow() == nullptr) {
        dropEntry();
    }
    GuiEditor::idle();
}

} // namespace effect
