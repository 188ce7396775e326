// What the value display of a slider-panel column shows for its parameter, and what a number
// in the display's terms stands for. Most displays show the value times the column's display
// scale, in percent or decimals; the display of a parameter whose value text is of a mapped
// kind (ValueText::linear, logarithmic) shows the number of the parameter's range, the one the
// host's text shows ("0.10" to "10.00" Hz, "20.00" to "500.0" ms).
#pragma once

#include "framework/effect/core/Description.h"
#include "framework/gui/controls/ValueConverter.h"

namespace effect {

// The number the display shows for a value. parameter is the parameter's entry where the
// layout gives one; without it the column's scale alone says.
float displayNumber(const SliderPanelColumn& column, const ParameterSpec* parameter, float value);

// The value a number typed in the display's terms stands for (in percent for a percent
// display): not yet within 0..1, except for a mapped parameter, whose range takes a number
// beyond it at its end. A column with a display scale of 0 or not finite is read at 1.
double valueOfDisplayNumber(const SliderPanelColumn* column, const ParameterSpec* parameter,
                            double number);

// The converter of the column's display: percentText, decimalText, or rangeText for a mapped
// parameter.
gui::ValueConverter displayConverter(const SliderPanelColumn& column,
                                     const ParameterSpec* parameter);

} // namespace effect
