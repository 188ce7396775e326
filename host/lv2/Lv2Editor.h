// An LV2 plug-in's X11 user interface inside a window of the host's: its library opened by
// hand and instantiated with the features our editors ask for (the parent window, URID map,
// ui:resize, ui:touch, options with ui:scaleFactor, the idle interface). The editor makes no
// plug-in: its port writes go to the instance through EditorHost, and the instance passes it
// the ports' values.
#pragma once

#include "host/Instance.h"
#include "host/lv2/Lv2Urids.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace pluginhost::lv2 {

// What an editor gives the instance it belongs to; called on the main thread.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void writeFromEditor(std::uint32_t port, float value) = 0;
    virtual void touchFromEditor(std::uint32_t port, bool grabbed) = 0;
    // A rule of LV2 the editor broke, one line.
    virtual void editorBrokeRule(std::string what) = 0;
};

// What the plug-in's data says of the user interface.
struct EditorDescription {
    std::string pluginUri;
    std::string uri;
    std::string binary;      // the library's path
    std::string bundle;      // the bundle's path, with the trailing slash
    bool takesScale = false; // lists ui:scaleFactor among its supported options
};

// The features the host gives a user interface, by URI: what a UI may require.
const std::vector<std::string>& editorFeatures();

class Lv2Editor {
public:
    Lv2Editor(EditorDescription description, UridMap& urids, EditorHost& host);
    ~Lv2Editor();
    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // The factor given at instantiation, and to an open editor through its options interface.
    bool setScale(double scale);
    // The size the editor asks for: while it is open the last it asked for, otherwise what it
    // asks for when opened in a window of the host's own that is never shown.
    bool size(EditorSize& result, std::string& error);
    bool open(NativeWindow parent, std::string& error);
    bool isOpen() const { return handle != nullptr; }
    // Passes a control port's value to the open editor.
    void portEvent(std::uint32_t port, float value);
    // The editor's time; it may ask to be closed (closeRequested).
    void idle();
    bool closeRequested() const { return asksToClose; }
    void close();

    // Host callbacks, public for the C functions that forward them.
    int resizeFromEditor(int width, int height);
    void touchFromEditor(std::uint32_t port, bool grabbed) { host.touchFromEditor(port, grabbed); }
    void writeFromEditor(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                         const void* buffer);

private:
    bool connect(std::string& error);
    // Opens the library, instantiates the editor in parent; false with the reason.
    bool instantiate(unsigned long parent, std::string& error);
    void destroy();
    // The editor window's size on the server, where it did not say it through ui:resize.
    bool widgetSize(EditorSize& result);

    EditorDescription description;
    UridMap& urids;
    EditorHost& host;
    _XDisplay* display = nullptr;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    const LV2_Options_Interface* optionsInterface = nullptr;
    unsigned long parentWindow = 0;
    bool ownParent = false; // parentWindow is the hidden window size() made
    double scale = 0.0;     // 0: none given
    float scaleValue = 1.0f;
    EditorSize asked;
    bool askedSize = false;
    bool asksToClose = false;
    LV2UI_Resize resizeData{};
    LV2UI_Touch touchData{};
};

} // namespace pluginhost::lv2
