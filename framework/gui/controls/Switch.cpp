/*
 * Draws the image of the position its value shows. During a press, it turns the cursor's distance
 * along its orientation into a value. Both mappings come from SwitchPosition, so drawing and
 * setting agree on what each position stands for.
 */
#include "framework/gui/controls/Switch.h"

#include "framework/gui/Bitmap.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/controls/MouseTracking.h"
#include "framework/gui/controls/SwitchPosition.h"

namespace gui {

Switch::Switch(Orientation orientation, const Rect& size, ControlListener* listener,
               std::int32_t tag, std::int32_t imageHeight, std::int32_t positions, Bitmap* bitmap,
               const Point& offset)
    : Control(size, listener, tag), orientation(orientation), bitmap(bitmap),
      backgroundOffset(offset), imageHeight(imageHeight), positions(positions) {
    defaultValue = 0.0f;
}

Switch::~Switch() = default;

void Switch::draw(DrawContext& context) {
    if (bitmap != nullptr) {
        // The image's top is the position times imageHeight. With 3 positions, value 0.5 shows
        // position 1, taken from imageHeight pixels down.
        bitmap->draw(context, size, Point(0, switchPositionShown(value, positions) * imageHeight));
    }
    drawnValue = value;
}

void Switch::onMouseDown(DrawContext& context, const Point& where) {
    if (!acceptsMouse()) {
        return;
    }
    // The state must equal the left button plus Alt exactly; a press with any other modifier held
    // as well goes on to tracking.
    if (context.getEventState() == (buttonLeft | modifierAlt)) {
        value = getDefaultValue();
        tellListenerIfChanged(context, *this);
        return;
    }
    const bool horizontal = orientation == Orientation::horizontal;
    const std::int32_t span =
        horizontal ? (bitmap != nullptr ? bitmap->getWidth() : 0) : imageHeight;
    // The band width is fixed once per press. A 60-pixel-wide bitmap with 3 positions gives
    // 20-pixel bands; zero positions give 0.
    const double band = positions > 0 ? static_cast<double>(span) / positions : 0.0;
    followMouseWhileHeld(context, *this, where, [&](const Point& cursor) {
        // Horizontal with 20-pixel bands: distance 20 still counts for the first band and sets 0,
        // and 21 sets 0.5. Vertical: 20 already sets 0.5.
        const std::int32_t distance = horizontal ? cursor.h - size.left : cursor.v - size.top;
        value = switchValueAt(distance, band, positions, horizontal);
        tellListenerIfChanged(context, *this);
    });
}

} // namespace gui
