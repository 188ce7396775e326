#include "framework/effect/editors/ColumnDisplay.h"

#include <algorithm>
#include <cmath>

#include "framework/effect/core/ValueTexts.h"
#include "framework/effect/editors/PercentText.h"

namespace effect {

namespace {

bool mapped(const ParameterSpec* parameter) {
    return parameter != nullptr && isMapped(parameter->valueText);
}

} // namespace

float displayNumber(const SliderPanelColumn& column, const ParameterSpec* parameter, float value) {
    if (mapped(parameter)) {
        return mappedNumber(parameter->valueText, parameter->range, value);
    }
    return value * column.displayScale;
}

double valueOfDisplayNumber(const SliderPanelColumn* column, const ParameterSpec* parameter,
                            double number) {
    if (mapped(parameter)) {
        return std::clamp(valueOfMappedNumber(parameter->valueText, parameter->range, number), 0.0,
                          1.0);
    }
    const double displayScale =
        column != nullptr && std::isfinite(column->displayScale) && column->displayScale != 0.0f
            ? static_cast<double>(column->displayScale)
            : 1.0;
    return (column != nullptr && column->percent ? number / 100.0 : number) / displayScale;
}

gui::ValueConverter displayConverter(const SliderPanelColumn& column,
                                     const ParameterSpec* parameter) {
    if (mapped(parameter)) {
        return rangeText;
    }
    return column.percent ? percentText : decimalText;
}

} // namespace effect
