// The base of the bitmap editors: the editor's size, the frame while the editor is open, idle
// time passed on to the frame, and a throttled idle for controls that track the mouse. It
// reaches the plug-in only through its EditController.
//
// Lifetime contract for derived editors. A derived editor makes its frame in open() and
// destroys it in close(); its destructor must also destroy a frame that is still open
// (the host may destroy the plug-in, and with it the editor, without closing the editor
// first). The frame's views report to the derived editor's listener part, so only the derived
// destructor can close them while that part still exists. As a last resort this class's
// destructor destroys a frame that is left, after cutting it off from the editor, so that its
// window and controls never call a destroyed editor; an edit box still open is then dropped
// without reporting its text.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/effect/editors/EditController.h"
#include "framework/effect/editors/EditorBase.h"
#include "framework/effect/editors/EditorScale.h"
#include "framework/gui/FrameOwner.h"
#include "framework/gui/controls/PopupList.h"

namespace gui {
class Frame;
} // namespace gui

namespace effect {

class GuiEditor : public EditorBase, public gui::FrameOwner, private gui::PopupListListener {
public:
    explicit GuiEditor(EditController& controller);
    ~GuiEditor() override;

    // The size in device pixels: the logical size at the editor's scale.
    bool getSize(std::int32_t& width, std::int32_t& height) override;
    std::int32_t open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool keyDown(std::int32_t key, std::int32_t modifiers) override;
    bool keyUp(std::int32_t key) override;
    void update() override;
    void postUpdate() override;

    // Any thread: marks the parameter for the next idle (the value argument is not used;
    // the editor reads the plug-in's value back then).
    virtual void syncParameter(std::int32_t index, float value);
    // Draws the whole frame at once.
    virtual void redraw(void* unused);

    // The factor the editor draws at, the supported one nearest to the one given (it holds
    // until one of the sources below changes what they give). While closed
    // it applies at the next open; while open the editor opens again at the new size at its
    // next idle outside a drag, and asks the host for room (EditController::resizeHostWindow).
    void setScale(double factor);
    double getScale() const { return scale; }

    // The sources of the factor (see EditorScale.h); each change applies at once through
    // setScale. The host's factor, or autoScale when the host withdraws it:
    void setHostScale(double factor);
    // The user's choice (a factor, or autoScale for Auto): saved in the user's settings file
    // and applied; when the file cannot be written it holds for this editor alone, silently.
    void setUserChoice(double factor);
    // The choice in effect, autoScale for Auto (what a menu marks as chosen).
    double userChoice() const { return sources.userChoice(); }

    EditController& getController() const { return controller; }
    gui::Frame* getFrame() const { return frame; }
    // The native window of the open editor (an X11 window id on Linux, a window handle on
    // Windows), for a host that wants it; none while closed.
    void* nativeWindow() const;
    // Runs the editor's idle and the host's idle, at most once every 50 ms.
    void throttledIdle() override;

    // What the frame and its controls ask of the editor.
    void beginMouseTracking() override { EditorBase::beginMouseTracking(); }
    void endMouseTracking() override { EditorBase::endMouseTracking(); }
    bool closeRequested() const override { return EditorBase::closeRequested(); }
    bool closeIfRequested() override { return EditorBase::closeIfRequested(); }
    // Asks the host for a window, through the controller; one frame at a time has a host
    // window (another is refused).
    void* openHostWindow(gui::Frame& frame, const gui::HostWindowRequest& request) override;
    void closeHostWindow(gui::Frame& frame) override;
    // A right click on the editor's background offers the sizes (100 % to 200 %, Auto).
    void contextPress(gui::Frame& frame, gui::DrawContext& context,
                      const gui::Point& where) override;

    // The open size menu, if any (tests press on its entries).
    gui::PopupList* getScaleMenu() const { return scaleMenu.get(); }

protected:
    EditController& controller;
    std::int32_t width = 0;
    std::int32_t height = 0;
    gui::Frame* frame = nullptr; // owned while open
    double scale = 1.0;
    std::uint32_t lastIdleTime;

private:
    void applyScaleChange();
    void entryChosen(gui::DrawContext& context, gui::PopupList& list, std::int32_t entry) override;
    void listDismissed(gui::DrawContext& context, gui::PopupList& list) override;

    std::unique_ptr<gui::PopupList> scaleMenu;

    // Reads the user's choice and asks the desktop again (where the window is), then applies.
    void refreshScale(void* nativeParent);

    void applySources(bool always);

    EditorScale sources;
    double lastChosen = 1.0; // what the sources gave last
    bool userChoiceUnsaved = false;
    bool reopening = false;
    // When a host last had the sources asked for the closed editor's size (until it opens).
    bool closedSizeFresh = false;
    std::uint32_t closedSizeAskedAt = 0;

    gui::Frame* hostWindowFrame = nullptr;
    bool scaleChangePending = false;
    std::int32_t keyTaken = 0; // the key whose press the editor used, until its release
};

} // namespace effect
