#include "framework/gui/controls/Slider.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/gui/Bitmap.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/Frame.h"
#include "framework/gui/OffscreenContext.h"
#include "framework/gui/controls/ControlListener.h"
#include "framework/gui/controls/MouseTracking.h"
#include "platform/WholeNumber.h"
#include "platform/WinApi.h"

namespace gui {

namespace {

constexpr std::int32_t stateLeftAlone = buttonLeft;
constexpr std::int32_t stateLeftWithShift = buttonLeft | modifierShift;
constexpr std::int32_t stateLeftWithAlt = buttonLeft | modifierAlt;
constexpr std::int32_t stateLeftWithControl = buttonLeft | modifierControl;

constexpr double wheelStep = 0.01;
constexpr double fineStep = 0.001;
constexpr double pageStep = 0.1;

constexpr Color focusMarkColor{255, 200, 0, 0};

// Drops the fraction. Values set from outside are not range-checked, so the product can be far
// beyond what an int holds; the caller clamps the result to the travel anyway. NaN gives the
// lowest value, the start of the travel.
std::int32_t truncateToPixels(double pixels) {
    constexpr std::int32_t limit = 1000000000;
    return std::isnan(pixels) ? -limit : std::clamp(wholeNumberOf(pixels), -limit, limit);
}

} // namespace

Slider::Slider(Axis axis, const Rect& size, ControlListener* listener, std::int32_t tag,
               std::int32_t minimumPosition, std::int32_t maximumPosition, Bitmap* handle,
               Bitmap* body, const Point& bodyOffset, std::int32_t style)
    : Control(size, listener, tag), axis(axis), handle(handle), body(body), bodyOffset(bodyOffset),
      minimumPosition(minimumPosition), maximumPosition(maximumPosition), style(style),
      handlePosition(maximumPosition), controlWidth(size.width()), controlHeight(size.height()) {
    if (handle != nullptr) {
        handleWidth = handle->getWidth();
        handleHeight = handle->getHeight();
    }
    if (isVertical()) {
        lowLimit = minimumPosition - size.top;
        highLimit = maximumPosition + handleHeight - size.top;
    } else {
        lowLimit = minimumPosition - size.left;
        highLimit = maximumPosition + handleWidth - size.left;
    }
}

Slider::~Slider() = default;

void Slider::setTransparentHandle(bool state) {
    transparentHandle = state;
}

void Slider::setHandleOffset(const Point& offset) {
    handleOffset = offset;
}

void Slider::draw(DrawContext& context) {
    const bool zeroAtStart = (style & (isVertical() ? styleOriginTop : styleOriginLeft)) != 0;
    const float norm = zeroAtStart ? value : static_cast<float>(1.0 - value);

    OffscreenContext* made = composition();
    if (made == nullptr) {
        return; // drawn at the next change or paint
    }
    OffscreenContext& offscreen = *made;
    if (body != nullptr) {
        body->draw(offscreen, Rect(0, 0, controlWidth, controlHeight), bodyOffset);
    }

    const float range = static_cast<float>(maximumPosition - minimumPosition);
    const std::int32_t travelled =
        truncateToPixels(static_cast<double>(norm) * static_cast<double>(range));
    Rect handleRect;
    if (isVertical()) {
        handleRect.left = handleOffset.h;
        handleRect.right = handleRect.left + handleWidth;
        handleRect.top = keepOnTrack(handleOffset.v + travelled, handleHeight);
        handleRect.bottom = handleRect.top + handleHeight;
        if (handleRect.bottom > highLimit) {
            handleRect.bottom = highLimit;
        }
    } else {
        handleRect.top = handleOffset.v;
        handleRect.bottom = handleRect.top + handleHeight;
        handleRect.left = keepOnTrack(handleOffset.h + travelled, handleWidth);
        handleRect.right = handleRect.left + handleWidth;
        if (handleRect.right > highLimit) {
            handleRect.right = highLimit;
        }
    }

    if (handle != nullptr) {
        if (transparentHandle) {
            handle->drawMasked(offscreen, handleRect, Point(0, 0));
        } else {
            handle->draw(offscreen, handleRect, Point(0, 0));
        }
    }
    if (frame != nullptr && frame->showsFocusOn(this)) {
        offscreen.setLineColor(focusMarkColor);
        offscreen.setLineStyle(lineSolid);
        offscreen.setLineWidth(1);
        offscreen.drawRect(Rect(0, 0, controlWidth - 1, controlHeight - 1));
    }
    offscreen.blitTo(context, size, Point(0, 0));

    handlePosition = isVertical() ? handleRect.top + size.top : handleRect.left + size.left;
    drawnValue = value;
}

OffscreenContext* Slider::composition() {
    if (offscreen != nullptr && offscreen->getFrame() == frame) {
        offscreen->clear();
        return offscreen.get();
    }
    offscreen.reset(new (std::nothrow)
                        OffscreenContext(frame, controlWidth, controlHeight, colorBlack));
    if (offscreen != nullptr &&
        (offscreen->getDeviceContext() == nullptr || offscreen->getBitmap() == nullptr)) {
        offscreen.reset(); // a later draw tries again
    }
    return offscreen.get();
}

std::int32_t Slider::keepOnTrack(std::int32_t leading, std::int32_t length) const {
    // A value beyond 0..1 (the host's values are not range-checked) would otherwise put the
    // handle past the far end, out of sight and out of reach of the next press; it stays
    // whole at that end instead. Values within 0..1 never reach the far limit.
    if (leading > highLimit - length) {
        leading = highLimit - length;
    }
    if (leading < lowLimit) {
        leading = lowLimit;
    }
    return leading;
}

bool Slider::hitsHandle(const Point& where) const {
    // All four edges count, so a press on the handle's far edge still grips it.
    if (isVertical()) {
        return where.h >= size.left && where.h <= size.left + handleWidth &&
               where.v >= handlePosition && where.v <= handlePosition + handleHeight;
    }
    return where.h >= handlePosition && where.h <= handlePosition + handleWidth &&
           where.v >= size.top && where.v <= size.top + handleHeight;
}

void Slider::reportChange(DrawContext& context) {
    if (value != drawnValue && listener != nullptr) {
        listener->valueChanged(context, this);
    }
}

void Slider::resetToDefault(DrawContext& context) {
    const EditScope edit(*this);
    value = getDefaultValue();
    reportChange(context);
}

float Slider::steppedBy(double step) const {
    double from = value;
    if (!(from >= 0.0)) {
        from = 0.0; // below the range, or NaN from the host
    } else if (from > 1.0) {
        from = 1.0;
    }
    return static_cast<float>(std::clamp(from + step, 0.0, 1.0));
}

bool Slider::onWheel(DrawContext& context, const Point&, float notches, std::int32_t modifiers) {
    if (!acceptsMouse() || !std::isfinite(notches)) {
        return false;
    }
    const double step = (modifiers & modifierShift) != 0 ? fineStep : wheelStep;
    if (frame != nullptr && frame->continueWheelRun(this) && listener != nullptr) {
        listener->beginEdit(this);
    }
    value = steppedBy(static_cast<double>(notches) * step);
    reportChange(context);
    return true;
}

void Slider::endWheelGesture() {
    if (listener != nullptr) {
        listener->endEdit(this);
    }
}

bool Slider::onDoubleClick(DrawContext& context, const Point&, std::int32_t) {
    if (!acceptsMouse()) {
        return false;
    }
    resetToDefault(context);
    return true;
}

bool Slider::onKeyDown(DrawContext& context, std::int32_t key, std::int32_t modifiers) {
    if (!acceptsMouse()) {
        return false;
    }
    const double nudge = (modifiers & modifierShift) != 0 ? fineStep : wheelStep;
    float next = 0.0f;
    switch (key) {
    case VK_UP:
        next = steppedBy(nudge);
        break;
    case VK_DOWN:
        next = steppedBy(-nudge);
        break;
    case VK_PRIOR:
        next = steppedBy(pageStep);
        break;
    case VK_NEXT:
        next = steppedBy(-pageStep);
        break;
    case VK_HOME:
        next = 0.0f;
        break;
    case VK_END:
        next = 1.0f;
        break;
    case VK_DELETE:
    case VK_BACK:
        next = getDefaultValue();
        break;
    case VK_RETURN:
        return listener != nullptr && listener->textEntryRequested(context, this);
    default:
        return false;
    }
    const EditScope edit(*this);
    value = next;
    reportChange(context);
    return true;
}

void Slider::onMouseDown(DrawContext& context, const Point& where) {
    if (!acceptsMouse()) {
        return;
    }
    // The press is judged by what its event carried: a click released before it got here
    // still resets, or sets the value where it landed. The drag then polls.
    const std::int32_t pressed = context.getEventState();
    if (pressed == stateLeftWithAlt || pressed == stateLeftWithControl) {
        resetToDefault(context);
        return;
    }
    std::int32_t state = pressed;
    if (state != stateLeftAlone && state != stateLeftWithShift) {
        return;
    }
    if (!hitsHandle(where)) {
        return;
    }
    const float range = static_cast<float>(maximumPosition - minimumPosition);
    if (range == 0.0f) {
        return; // no travel to drag along
    }
    const bool measuredFromEnd =
        (style & (isVertical() ? styleOriginBottom : styleOriginRight)) != 0;
    const std::int32_t grip = along(where) - handlePosition;
    float reference = value;
    std::int32_t held = state;
    Point cursor = where;
    const MouseTrackingScope tracking(*this);
    const EditScope edit(*this);
    do {
        float next =
            static_cast<float>(static_cast<double>(along(cursor) - minimumPosition - grip) / range);
        if (measuredFromEnd) {
            next = static_cast<float>(1.0 - next);
        }
        if ((state & modifierShift) != 0) {
            next = static_cast<float>(reference + (static_cast<double>(next) - reference) / 10.0);
        }
        // A fine drag from a value the host left as NaN must not hand NaN back to it.
        if (!(next >= 0.0f)) {
            next = 0.0f;
        } else if (next > 1.0f) {
            next = 1.0f;
        }
        value = next;
        reportChange(context);

        // The drag polls the devices directly; a short sleep keeps a held button from
        // spinning a core.
        Sleep(1);
        context.getMousePosition(cursor);
        idleTick();
        state = context.getButtonState();
        if (state != held && (state & modifierShift) != 0) {
            reference = value;
            held = state;
        }
    } while ((state == stateLeftAlone || state == stateLeftWithShift) &&
             !tracking.closeRequested());
}

} // namespace gui
