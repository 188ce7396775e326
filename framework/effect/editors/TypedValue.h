// What a value typed over a parameter's display stands for. A plain number is read as the
// display shows it (the display's scale; a percent display in percent; the number of its
// range for a parameter of a mapped kind of value text, as ColumnDisplay reads it); a number
// with "%" is that part of the range; a number with a unit ("-6 dB", "250 samples") goes to the
// parameter's own reading of its text, through the controller. The result lies in 0..1: a
// finite value beyond the range is taken at its end. Anything else (nothing, words, a
// number too large for a double, not-a-number) stands for no value.
#pragma once

#include <cstdint>

#include "framework/effect/core/Description.h"
#include "framework/effect/editors/EditController.h"

namespace effect {

bool typedValue(EditController& controller, std::int32_t parameter, const SliderPanelColumn* column,
                const char* text, float& value);
// The same, with the parameter's entry (or none) where the layout gives it.
bool typedValue(EditController& controller, std::int32_t parameter, const SliderPanelColumn* column,
                const ParameterSpec* entry, const char* text, float& value);

} // namespace effect
