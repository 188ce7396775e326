#include "framework/gui/View.h"

#include "framework/gui/Frame.h"
#include "framework/gui/OffscreenContext.h"

namespace gui {

View::View(const Rect& size) : size(size) {}

View::~View() = default;

void View::draw(DrawContext&) {}

void View::onMouseDown(DrawContext&, const Point&) {}

bool View::onWheel(DrawContext&, const Point&, float, std::int32_t) {
    return false;
}

bool View::onDoubleClick(DrawContext&, const Point&, std::int32_t) {
    return false;
}

bool View::onKeyDown(DrawContext&, std::int32_t, std::int32_t) {
    return false;
}

bool View::takesFocus() const {
    return false;
}

void View::endWheelGesture() {}

void View::drawIfChanged(DrawContext&) {}

bool View::changedSinceDrawn() const {
    return true;
}

void View::endEditing() {}

void View::beginEditing() {}

void View::setBackingStore(OffscreenContext* store) {
    if (store != nullptr && store->getWidth() >= size.width() &&
        store->getHeight() >= size.height()) {
        backingStore = store;
    }
}

void View::redrawNow() {
    if (frame != nullptr) {
        frame->redrawView(this);
    }
}

} // namespace gui
