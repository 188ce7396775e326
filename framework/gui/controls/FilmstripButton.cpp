#include "framework/gui/controls/FilmstripButton.h"

namespace gui {

FilmstripButton::FilmstripButton(const Rect& size, ControlListener* listener, std::int32_t tag,
                                 std::int32_t imageHeight, Bitmap* bitmap, const Point& offset)
    : ReleaseButton(size, listener, tag, imageHeight, bitmap, offset) {}

FilmstripButton::~FilmstripButton() = default;

void FilmstripButton::draw(DrawContext& context) {
    drawFrom(context, Point(0, 0));
}

} // namespace gui
