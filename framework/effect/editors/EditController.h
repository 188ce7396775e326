// All an editor may ask of the plug-in it edits, whatever the plug-in's format: read a
// parameter's value, and begin, perform and end an edit of one (a drag is one edit: begin,
// any number of performs, end). Two services of hosts that have them: idle time for the host
// while a control follows the mouse, and a window of the host's own. Each format implements
// it over its host's calls (VST 2: set the parameter and automate, begin and end edit; LV2:
// the user interface's write function and the touch feature). Changes that reach the plug-in
// from elsewhere come back to the editor as marks (ParameterObserver), never as calls.
#pragma once

#include <cstdint>

namespace gui {
struct HostWindowRequest;
} // namespace gui

namespace effect {

class EditController {
public:
    // The parameter's current value as the plug-in holds it.
    virtual float parameterValue(std::int32_t index) = 0;
    virtual void beginEdit(std::int32_t index) = 0;
    // The user set the value: the plug-in takes it and tells its host.
    virtual void performEdit(std::int32_t index, float value) = 0;
    virtual void endEdit(std::int32_t index) = 0;
    // The value a text in the parameter's own terms stands for (what its text shows: "250",
    // "-6" for decibels), as the plug-in reads it; false when it reads none. Nothing changes.
    virtual bool valueOfText(std::int32_t /*index*/, const char* /*text*/, float& /*value*/) {
        return false;
    }

    // The host's own idle, while the editor keeps the thread in a drag loop.
    virtual void hostIdle() {}
    // Has the host open a window as the request describes and returns it, or nothing; one at
    // a time. closeHostWindow gives it back.
    virtual void* openHostWindow(const gui::HostWindowRequest&) { return nullptr; }
    virtual void closeHostWindow() {}
    // The open editor changed its size (in device pixels: its scale changed): the host is
    // asked to make room. False when the host cannot resize.
    virtual bool resizeHostWindow(std::int32_t /*width*/, std::int32_t /*height*/) { return false; }

protected:
    ~EditController() = default;
};

} // namespace effect
