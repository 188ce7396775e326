// Drives an open editor with what a user and a host do at random: presses and drags with
// any buttons and modifiers (the size menu of a right click included), quick clicks, the wheel,
// double-clicks, keys and typed text (in a value entry or not), keys the host hands over, host
// parameter changes and program switches, idles at any pace and whole paints, on the headless
// window system.
//
// Each plug-in's effect and editor are made once and kept open across inputs: before each
// input the session goes back to where a new one starts (every program's values, program 0,
// the size chosen as Auto, no menu shown, the editor open and painted, the input devices and
// the clock at rest), so that an input pays for what it does and not for making a window,
// decoding the artwork and painting.
//
// Built twice. The editor target keeps its window: no input makes a new one, so it presses
// with the left button only (a right click opens the size menu, and a size picked there
// reopens the editor). The lifecycle target (QMT_EDITOR_LIFECYCLE) adds the right button and
// the size menu, the host's closing and reopening of the editor and its ending of the plug-in
// with the editor open: inputs that do these make windows and decode artwork, at a fraction
// of the speed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/effect/boundary/EffectBase.h"
#include "framework/effect/editors/EffectList.h"
#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/PopupList.h"
#include "platform/ModuleHandle.h"
#include "platform/testing/Keystrokes.h"
#include "platform/testing/Testing.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/snapshot/EditorPicture.h"

using namespace gui;
using namespace effect;

namespace pt = platform::testing;

namespace {

std::size_t pluginCount() {
    return snapshot::editorPlugins().size();
}

#ifdef QMT_EDITOR_LIFECYCLE
constexpr bool lifecycle = true;
#else
constexpr bool lifecycle = false;
#endif

// The editor-equipped effect of one of our plug-ins, as a host gets it. The only place that
// knows how an editor comes to be.
std::unique_ptr<EffectBase> makeEditorEffect(std::size_t which) {
    return std::unique_ptr<EffectBase>(
        snapshot::editorPlugins()[which].make(snapshot::quietHost()));
}

// All plug-ins share this program's module handle: an editor that opens again must find its
// own plug-in's artwork there, not that of the plug-in used last.
void registerArtwork(std::size_t which) {
    const effect::ListedEffect* listed =
        effect::findListedEffect(snapshot::editorPlugins()[which].name);
    if (listed != nullptr && listed->registerBitmaps != nullptr) {
        listed->registerBitmaps(static_cast<HINSTANCE>(moduleHandle));
    }
}

HWND makeHostWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "FuzzHost";
        registered = RegisterClassA(&windowClass) != 0;
    }
    return CreateWindowExA(0, "FuzzHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 320, nullptr,
                           nullptr, nullptr, nullptr);
}

std::intptr_t dispatch(AEffect* record, std::int32_t opcode, std::intptr_t value = 0,
                       void* ptr = nullptr) {
    return record->dispatcher(record, opcode, 0, value, ptr, 0.0f);
}

// The editor's own window while it is open; the host's window otherwise, which ignores
// what it is sent.
HWND frameWindowOf(EffectBase& effect, HWND host) {
    auto* editor = static_cast<SliderPanelEditor*>(effect.getEditor());
    Frame* frame = editor != nullptr ? editor->getFrame() : nullptr;
    HWND window = frame != nullptr ? frame->getWindowHandle() : nullptr;
    return window != nullptr ? window : host;
}

// One plug-in's effect with its editor open in a host window, kept across inputs.
class Session {
public:
    // False when the effect could not be made; the next input tries again.
    bool start(std::size_t which) {
        registerArtwork(which);
        effect = makeEditorEffect(which);
        if (!effect) {
            return false;
        }
        host = makeHostWindow();
        AEffect* record = effect->getRecord();
        // What every program holds when the effect is new, to go back to after each input.
        const std::int32_t programs = record->numPrograms;
        const std::int32_t parameters = record->numParams;
        initialValues.assign(std::size_t(programs) * std::size_t(parameters), 0.0f);
        for (std::int32_t p = 0; p < programs; ++p) {
            dispatch(record, effSetProgram, p);
            for (std::int32_t i = 0; i < parameters; ++i) {
                initialValues[std::size_t(p) * std::size_t(parameters) + std::size_t(i)] =
                    record->getParameter(record, i);
            }
        }
        dispatch(record, effSetProgram, 0);
        return true;
    }

    void stop() {
        effect.reset();
        if (host != nullptr) {
            DestroyWindow(host);
            host = nullptr;
        }
    }

    bool running() const { return effect != nullptr; }

    // Back to the state of a new session: the values every program started with, program 0,
    // the editor open and painted with them, and the input devices and the clock at rest.
    void reset() {
        pt::resetInput();
        pt::setSleepFree(true);
        pt::setTickCount(1000);
        AEffect* record = effect->getRecord();
        auto* editor = static_cast<SliderPanelEditor*>(effect->getEditor());
        // A menu left open takes the next press: a press away from it closes it, as a user's
        // would. A size chosen in it goes back to Auto (the editor reopens at the idle below).
        if (editor->getScaleMenu() != nullptr && editor->getScaleMenu()->isShown()) {
            const Rect& box = editor->getScaleMenu()->getBox();
            const bool atOrigin = box.left <= 0 && box.top <= 0;
            const double scale = editor->getScale();
            pt::pressMouse(frameWindowOf(*effect, host),
                           atOrigin ? toDevice(box.right + 1, scale) : 0,
                           atOrigin ? toDevice(box.bottom + 1, scale) : 0, pt::Button::left, false,
                           false, false);
            pt::resetInput();
            pt::setSleepFree(true);
        }
        // No keyboard and no value entry: the focus leaves the editor (an entry closes), and
        // the idle below removes what closed.
        SetFocus(nullptr);
        if (editor->getFrame() != nullptr) {
            editor->getFrame()->setFocusView(nullptr);
            editor->getFrame()->endWheelRun();
        }
        if (editor->userChoice() != autoScale) {
            editor->setUserChoice(autoScale);
        }
        const std::int32_t parameters = record->numParams;
        for (std::int32_t p = 0; p < record->numPrograms; ++p) {
            dispatch(record, effSetProgram, p);
            for (std::int32_t i = 0; i < parameters; ++i) {
                record->setParameter(
                    record, i,
                    initialValues[std::size_t(p) * std::size_t(parameters) + std::size_t(i)]);
            }
        }
        dispatch(record, effSetProgram, 0);
        if (frameWindowOf(*effect, host) == host) {
            dispatch(record, effEditOpen, 0, host);
            pt::paint(frameWindowOf(*effect, host));
        }
        // The marks the values above left, drawn now and not in the input's first idle.
        dispatch(record, effEditIdle);
    }

    std::unique_ptr<EffectBase> effect;
    HWND host = nullptr;

private:
    std::vector<float> initialValues;
};

std::vector<Session>& sessions() {
    static std::vector<Session> made(pluginCount());
    return made;
}

// A drag: a few successive pointer states that the control's tracking loop will poll.
std::vector<pt::InputState> takeDrag(FuzzInput& in, int x, int y) {
    std::vector<pt::InputState> states;
    const int steps = in.takeByte() % 8;
    pt::InputState state;
    state.left = true;
    state.cursor = {x, y};
    // The press itself, so that the script always holds the button before it lets go.
    states.push_back(state);
    for (int i = 0; i < steps; ++i) {
        const std::uint8_t flags = in.takeByte();
        state.shift = (flags & 1) != 0;
        state.alt = (flags & 2) != 0;
        state.control = (flags & 4) != 0;
        state.cursor.x += static_cast<std::int8_t>(in.takeByte());
        state.cursor.y += static_cast<std::int8_t>(in.takeByte());
        states.push_back(state);
    }
    // The user lets go of everything in the end; a tracking loop waits as long as any
    // button or modifier is held, as it should for a real user.
    state = pt::InputState{};
    state.cursor = states.back().cursor;
    states.push_back(state);
    return states;
}

} // namespace

// A right click and a press on the size menu save the user's choice: here into a folder of the
// run's own, never the user's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return snapshot::keepToTheEditorsOwnSettings() ? 0 : 1;
}

// Keys the editors and their entries know, and a few they do not.
constexpr int fuzzKeys[] = {VK_UP,     VK_DOWN, VK_PRIOR, VK_NEXT,   VK_HOME,   VK_END,
                            VK_DELETE, VK_BACK, VK_TAB,   VK_RETURN, VK_ESCAPE, VK_LEFT,
                            VK_RIGHT,  'A',     '5',      VK_SPACE};
// Characters for typed text: digits, signs, units and what is no number.
constexpr char fuzzCharacters[] = "0123456789.-+e %dBsamplinfx";

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::size_t which = in.takeByte() % pluginCount();
    Session& session = sessions()[which];
    if (!session.running() && !session.start(which)) {
        return 0;
    }
    static std::size_t registered = pluginCount();
    if (registered != which) {
        registerArtwork(which);
        registered = which;
    }
    session.reset();
    EffectBase& effect = *session.effect;
    HWND host = session.host;
    AEffect* record = effect.getRecord();

    int steps = 0;
    while (!in.empty() && steps++ < 48) {
        // What users and hosts do most is pressed, dragged, set and idled most. A whole paint
        // (the host's window uncovered) and closing or reopening the editor (a new window, a
        // paint) take an extra byte of one value, so that most inputs run without them and at
        // many times the speed.
        switch (in.takeByte() % 21) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const int x = in.takeByte() % 360;
            const int y = in.takeByte() % 300;
            const std::uint8_t how = in.takeByte();
            pt::scriptInput(takeDrag(in, x, y));
            pt::pressMouse(frameWindowOf(effect, host), x, y,
                           lifecycle && (how & 1) ? pt::Button::right : pt::Button::left,
                           (how & 2) != 0, (how & 4) != 0, (how & 8) != 0);
            pt::resetInput();
            pt::setSleepFree(true);
            break;
        }
        case 5:
        case 6:
        case 7:
            record->setParameter(record, static_cast<std::int32_t>(in.takeByte() % 12) - 1,
                                 in.takeFloat());
            break;
        case 8:
        case 9:
            dispatch(record, effSetProgram, static_cast<std::int32_t>(in.takeByte() % 18) - 1);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            pt::advanceTickCount(in.takeByte());
            dispatch(record, effEditIdle);
            break;
        case 14:
            if (in.takeByte() == 0x50) {
                pt::paint(frameWindowOf(effect, host));
            }
            break;
        case 16: {
            // The wheel: whole notches, fractions, either way, with Shift or not.
            const int x = in.takeByte() % 360;
            const int y = in.takeByte() % 300;
            const auto delta = static_cast<std::int8_t>(in.takeByte());
            pt::turnWheel(frameWindowOf(effect, host), x, y, delta * 4, (delta & 1) != 0);
            pt::resetInput();
            pt::setSleepFree(true);
            break;
        }
        case 17: {
            // A double-click, or a click released before the editor handled it.
            const int x = in.takeByte() % 360;
            const int y = in.takeByte() % 300;
            const std::uint8_t how = in.takeByte();
            if ((how & 1) != 0) {
                pt::doubleClick(frameWindowOf(effect, host), x, y);
            } else {
                pt::quickClick(frameWindowOf(effect, host), x, y, pt::Button::left, (how & 2) != 0,
                               (how & 4) != 0, (how & 8) != 0);
            }
            pt::resetInput();
            pt::setSleepFree(true);
            break;
        }
        case 18: {
            // A key to whatever has the focus (with Shift or not), or as the host hands it over.
            const std::uint8_t how = in.takeByte();
            const int key = fuzzKeys[how % std::size(fuzzKeys)];
            pt::InputState held;
            held.shift = (how & 0x40) != 0;
            pt::setInput(held);
            if ((how & 0x80) != 0) {
                dispatch(record, effEditKeyDown, how % 24);
                dispatch(record, effEditKeyUp, how % 24);
            } else {
                pt::pressKey(key);
            }
            pt::resetInput();
            pt::setSleepFree(true);
            break;
        }
        case 19: {
            // A few characters typed to whatever has the focus.
            const int count = in.takeByte() % 8;
            std::string text;
            for (int i = 0; i < count; ++i) {
                text += fuzzCharacters[in.takeByte() % (sizeof fuzzCharacters - 1)];
            }
            pt::typeText(text);
            break;
        }
        default: {
            // Both targets read the same inputs: the byte is taken either way.
            const std::uint8_t what = in.takeByte();
            if (lifecycle && what == 0x5C) {
                dispatch(record, effEditClose);
            } else if (lifecycle && what == 0x5D) {
                dispatch(record, effEditOpen, 0, host);
            }
            break;
        }
        }
    }
    // Now and then the host ends the plug-in with its editor still open (the next input of
    // that plug-in makes a new session).
    if (in.takeByte() == 0xFF && lifecycle) {
        session.stop();
    }
    pt::resetInput();
    return 0;
}
