/*
 * Context list drawn as a box on the frame: show claims the frame's exclusive view and places the
 * box, draw paints it only while shown, presses are mapped to entries and passed to the listener,
 * and hide releases the view and repaints the frame.
 */
#include "framework/gui/controls/PopupList.h"

#include "framework/gui/Color.h"
#include "framework/gui/DrawContext.h"
#include "framework/gui/FontTable.h"
#include "framework/gui/Frame.h"

namespace gui {

namespace {

// Keeps [start, start + length] inside [0, limit], the start winning when it cannot fit.
std::int32_t fitInside(std::int32_t start, std::int32_t length, std::int32_t limit) {
    // Example: start 100, length 65, limit 149 overflows to 165, so start becomes 84; with length
    // 200 it would be -51 and ends at 0.
    if (start + length > limit) {
        start = limit - length;
    }
    return start < 0 ? 0 : start;
}

} // namespace

// Count is clamped to 0..maximumEntries, so -3 gives 0 and 12 gives 8; the entries array is only
// read up to that count.
PopupList::PopupList(const Rect& frameArea, const char* const* entries, std::int32_t count,
                     PopupListListener* listener)
    : View(frameArea), entries(entries),
      count(count < 0 ? 0 : (count > maximumEntries ? maximumEntries : count)), listener(listener) {
}

bool PopupList::show(Frame& target, DrawContext& context, const Point& where,
                     std::int32_t markedEntry) {
    // A list already shown is refused, so it cannot be placed twice.
    if (shownOn != nullptr || !target.setExclusiveView(this)) {
        return false;
    }
    shownOn = &target;
    frame = &target;
    marked = markedEntry;
    // The outline takes the right and bottom edges, one pixel beyond the entries.
    const std::int32_t width = entryWidth + 1;
    // Three entries give 3 * 14 + 1 = 43 pixels.
    const std::int32_t height = count * entryHeight + 1;
    // The limits are the view's own area less one; with size.right 300 a press at 260 needs 65
    // pixels, reaching 325, so the box moves to 234.
    const std::int32_t left = fitInside(where.h, width, size.right - 1);
    const std::int32_t top = fitInside(where.v, height, size.bottom - 1);
    box = Rect(left, top, left + width, top + height);
    draw(context);
    return true;
}

void PopupList::hide(DrawContext& context) {
    if (shownOn == nullptr) {
        return;
    }
    Frame* target = shownOn;
    // Cleared before the repaint, so a draw that reaches this list during it paints nothing.
    shownOn = nullptr;
    target->setExclusiveView(nullptr);
    target->draw(context); // paints over the box
}

std::int32_t PopupList::entryAt(const Point& where) const {
    // Strict bounds leave out the outline itself, so a press on it counts as a dismissal.
    if (where.h <= box.left || where.h >= box.right || where.v <= box.top ||
        where.v >= box.bottom) {
        return -1;
    }
    // Rows start one pixel below the top edge: box.top 50 and a press at 80 give (80 - 50 - 1) /
    // 14 = 2.
    const std::int32_t entry = (where.v - box.top - 1) / entryHeight;
    return entry < count ? entry : -1;
}

void PopupList::draw(DrawContext& context) {
    if (shownOn == nullptr) {
        return;
    }
    context.setFillColor(colorWhite);
    context.setLineColor(colorBlack);
    context.setLineWidth(1);
    context.fillRect(box);
    context.drawRect(box);
    context.selectFont(fontSmall);
    context.setTextColor(colorBlack);
    for (std::int32_t i = 0; i < count; ++i) {
        // Each row begins at the box's top plus its index times the row height; the text sits one
        // pixel lower.
        const std::int32_t top = box.top + i * entryHeight;
        if (i == marked) {
            // A small square before the current entry.
            context.setFillColor(colorBlack);
            context.fillRect(Rect(box.left + 4, top + 5, box.left + 10, top + 11));
            context.setFillColor(colorWhite);
        }
        // A null entry leaves its row blank but still takes its place.
        if (entries[i] != nullptr) {
            context.drawText(entries[i],
                             Rect(box.left + 14, top + 1, box.right - 2, top + entryHeight), false,
                             alignLeft);
        }
    }
}

void PopupList::onMouseDown(DrawContext& context, const Point& where) {
    // Without a listener presses are ignored, so the list stays up until hide is called from
    // elsewhere.
    if (shownOn == nullptr || listener == nullptr) {
        return;
    }
    const std::int32_t entry = entryAt(where);
    if (entry >= 0) {
        listener->entryChosen(context, *this, entry);
    } else {
        listener->listDismissed(context, *this);
    }
}

} // namespace gui
