// A short list of choices shown over the frame, as a context menu: a press on an entry
// chooses it, a press anywhere else closes the list without a choice. While it is shown it is
// the frame's exclusive view and covers the whole frame, so that every press reaches it; it
// paints only its box. The listener hears the outcome and takes the list down (hide()).
#pragma once

#include <cstdint>

#include "framework/gui/View.h"

namespace gui {

class PopupList;

class PopupListListener {
public:
    virtual void entryChosen(DrawContext& context, PopupList& list, std::int32_t entry) = 0;
    virtual void listDismissed(DrawContext& context, PopupList& list) = 0;

protected:
    ~PopupListListener() = default;
};

class PopupList : public View {
public:
    static constexpr std::int32_t maximumEntries = 8;
    static constexpr std::int32_t entryHeight = 14;
    static constexpr std::int32_t entryWidth = 64;

    // The entries' texts are not copied: they must outlive the list. Entries beyond the
    // maximum are left out.
    PopupList(const Rect& frameArea, const char* const* entries, std::int32_t count,
              PopupListListener* listener);

    // Makes the list the frame's exclusive view with its box at the point (moved in so that
    // it fits the frame), the marked entry drawn with a mark (none for -1), and paints it.
    // False when the frame already has an exclusive view.
    bool show(Frame& frame, DrawContext& context, const Point& where, std::int32_t marked);
    // Gives the frame back its views and repaints it whole; nothing when not shown.
    void hide(DrawContext& context);
    bool isShown() const { return shownOn != nullptr; }

    void draw(DrawContext& context) override;
    void onMouseDown(DrawContext& context, const Point& where) override;
    void drawIfChanged(DrawContext&) override {}
    bool changedSinceDrawn() const override { return false; }

    const Rect& getBox() const { return box; }
    // The entry under the point, or -1.
    std::int32_t entryAt(const Point& where) const;

private:
    const char* const* entries;
    std::int32_t count;
    PopupListListener* listener;
    Frame* shownOn = nullptr;
    Rect box;
    std::int32_t marked = -1;
};

} // namespace gui
