// The editor's gestures beyond the drag, as a VST 2 host sees them: a click whose release came
// before the editor got its press, the wheel, a double-click, Ctrl-click, a typed value and
// the keyboard, each one edit (begin, values, end) at the scales 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "framework/effect/core/ValueTexts.h"
#include "framework/effect/editors/ColumnDisplay.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/TextField.h"
#include "platform/testing/Keystrokes.h"
#include "platform/windowing/WindowSystem.h"
#include "tests/editors/EditorFixture.h"

using namespace gui;

namespace {

using editortest::pluginNamed;
using platform::testing::InputState;

// What the host heard: b(egin), a(utomate) with the value, e(nd), with the parameter.
struct Heard {
    char what;
    std::int32_t index;
    float value;
    bool operator==(const Heard& other) const {
        return what == other.what && index == other.index &&
               (what != 'a' || std::fabs(value - other.value) < 1e-6f);
    }
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << heard.what << heard.index << (heard.what == 'a' ? "=" : "")
               << (heard.what == 'a' ? std::to_string(heard.value) : "");
}

class GestureTest : public ::testing::TestWithParam<std::tuple<std::string, double>> {
protected:
    void SetUp() override {
        platform::testing::resetInput();
        platform::testing::setSleepFree(true);
        platform::testing::setTickCount(100000);
        effect.reset(pluginNamed(std::get<0>(GetParam())).make(host.callback()));
        ASSERT_NE(effect, nullptr);
        editor()->setScale(std::get<1>(GetParam()));
        ASSERT_EQ(record()->dispatcher(record(), effEditOpen, 0, 0, hostWindow.parent(), 0.0f), 1);
        ASSERT_EQ(editor()->getFrame()->getScale(), std::get<1>(GetParam()));
        platform::testing::paint(window());
        for (std::int32_t p = 0; p < record()->numParams; ++p) {
            record()->setParameter(record(), p, 0.5f);
        }
        idle();
        host.calls.clear();
    }
    void TearDown() override {
        effect.reset();
        platform::testing::resetInput();
    }

    AEffect* record() { return effect->getRecord(); }
    SliderPanelEditor* editor() { return static_cast<SliderPanelEditor*>(effect->getEditor()); }
    HWND window() { return editor()->getFrame()->getWindowHandle(); }
    void idle() { record()->dispatcher(record(), effEditIdle, 0, 0, nullptr, 0.0f); }
    double scale() const { return std::get<1>(GetParam()); }
    // A picture to look at, in the test's output folder.
    std::string outputName(const char* what) const {
        return std::string(EDITOR_TEST_OUTPUT_DIR) + "/" + std::get<0>(GetParam()) + "-" + what +
               "-at" + std::to_string(int(scale())) + ".png";
    }
    // The device pixel of a logical one, as the window's messages carry it.
    int device(int logical) const { return toDevice(logical, scale()); }

    std::vector<Heard> heard() {
        std::vector<Heard> out;
        for (const HostCall& call : host.calls) {
            if (call.opcode == audioMasterBeginEdit) {
                out.push_back({'b', call.index, 0.0f});
            } else if (call.opcode == audioMasterAutomate) {
                out.push_back({'a', call.index, call.opt});
            } else if (call.opcode == audioMasterEndEdit) {
                out.push_back({'e', call.index, 0.0f});
            }
        }
        return out;
    }
    // One edit of the parameter ending at the value (and whatever values came before it).
    void expectOneEditEndingAt(std::int32_t p, float value) {
        const std::vector<Heard> got = heard();
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got.front(), (Heard{'b', p, 0.0f}));
        EXPECT_EQ(got[got.size() - 2], (Heard{'a', p, value}));
        EXPECT_EQ(got.back(), (Heard{'e', p, 0.0f}));
        for (std::size_t i = 1; i + 1 < got.size(); ++i) {
            EXPECT_EQ(got[i].what, 'a') << i;
        }
        EXPECT_FLOAT_EQ(effect->getParameter(p), value);
    }

    VerticalSlider* slider(int column) {
        return editor()->getSlider(editor()->getLayout().columns[column].parameter);
    }
    const SliderPanelColumn& column(int k) { return editor()->getLayout().columns[k]; }
    Point handleOf(VerticalSlider* s) {
        return Point(s->getSize().left + 5, s->getHandlePosition() + 5);
    }
    Point trackOf(VerticalSlider* s) {
        // Well below the handle at 0.5: the body.
        return Point(s->getSize().left + 5, s->getSize().bottom - 4);
    }
    Point middleOf(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    void wheel(const Point& at, int delta, bool shift = false) {
        platform::testing::turnWheel(window(), device(at.h), device(at.v), delta, shift);
    }
    void doubleClick(const Point& at) {
        platform::testing::doubleClick(window(), device(at.h), device(at.v));
    }
    // Types over the display of the column: double-click, the text, then the key.
    void typeInto(int k, const std::string& text, int finalKey = VK_RETURN) {
        doubleClick(middleOf(editor()->getDisplay(column(k).parameter)->getSize()));
        ASSERT_NE(editor()->getValueEntry(), nullptr);
        platform::testing::typeText(text);
        platform::testing::pressKey(finalKey);
    }
    bool key(int virtualKey, bool shift = false) {
        InputState held;
        held.shift = shift;
        platform::testing::setInput(held);
        platform::windowing::takeKeyDeclined();
        platform::testing::pressKey(virtualKey);
        platform::testing::setInput(InputState{});
        return !platform::windowing::takeKeyDeclined();
    }

    scaletest::ScratchConfig config;
    RecordingHost host;
    guitest::HostWindow hostWindow{800, 600};
    std::unique_ptr<EffectBase> effect;
};

// A press and its release both in before the editor handles the press: the press counts as the
// press it was, by what its message carried.
TEST_P(GestureTest, AClickReleasedBeforeItIsHandledStillCounts) {
    struct Case {
        const char* name;
        bool control;
        bool alt;
        bool onHandle;
        bool resets;
    };
    const Case cases[] = {
        {"Alt-click on the track", false, true, false, true},
        {"Alt-click on the handle", false, true, true, true},
        {"Ctrl-click on the track", true, false, false, true},
        {"plain click on the handle", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerticalSlider* s = slider(0);
        const std::int32_t p = s->getTag();
        record()->setParameter(record(), p, 0.3f);
        idle();
        host.calls.clear();
        const Point at = c.onHandle ? handleOf(s) : trackOf(s);
        platform::testing::quickClick(window(), device(at.h), device(at.v),
                                      platform::testing::Button::left, false, c.control, c.alt);
        if (c.resets) {
            expectOneEditEndingAt(p, column(0).defaultValue);
        } else {
            // Gripped where it is and let go: one edit, the handle where it was.
            const std::vector<Heard> got = heard();
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front(), (Heard{'b', p, 0.0f}));
            EXPECT_EQ(got.back(), (Heard{'e', p, 0.0f}));
            EXPECT_NEAR(effect->getParameter(p), 0.3f, 0.02f);
        }
    }
}

TEST_P(GestureTest, TheWheelStepsAndFractionsAddUp) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        bool shift;
        float from;
        float to;
    };
    const Case cases[] = {
        {"a notch up", {WHEEL_DELTA}, false, 0.5f, 0.51f},
        {"a notch down", {-WHEEL_DELTA}, false, 0.5f, 0.49f},
        {"a fine notch", {WHEEL_DELTA}, true, 0.5f, 0.501f},
        {"three notches", {WHEEL_DELTA, WHEEL_DELTA, WHEEL_DELTA}, false, 0.5f, 0.53f},
        {"thirds of a notch", {40, 40, 40}, false, 0.5f, 0.51f},
        {"past the top", {WHEEL_DELTA, WHEEL_DELTA}, false, 0.995f, 1.0f},
        {"past the bottom", {-WHEEL_DELTA}, false, 0.004f, 0.0f},
        {"from beyond the range", {-WHEEL_DELTA}, false, 7.0f, 0.99f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerticalSlider* s = slider(1);
        const std::int32_t p = s->getTag();
        record()->setParameter(record(), p, c.from);
        idle();
        host.calls.clear();
        for (int delta : c.deltas) {
            wheel(trackOf(s), delta, c.shift);
        }
        EXPECT_NEAR(effect->getParameter(p), c.to, 1e-5f);
        // The run is open until a moment after the last notch.
        ASSERT_FALSE(heard().empty());
        EXPECT_EQ(heard().front(), (Heard{'b', p, 0.0f}));
        EXPECT_NE(heard().back().what, 'e');
        platform::testing::advanceTickCount(Frame::wheelRunEndMs);
        idle();
        EXPECT_EQ(heard().back(), (Heard{'e', p, 0.0f}));
        std::size_t begins = 0;
        for (const Heard& h : heard()) {
            begins += h.what == 'b' ? 1 : 0;
        }
        EXPECT_EQ(begins, 1u);
        EXPECT_EQ(s->getValue(), effect->getParameter(p));
    }
}

TEST_P(GestureTest, AWheelRunEndsWhenThePointerLeavesOrAnotherSliderTurns) {
    VerticalSlider* first = slider(0);
    VerticalSlider* second = slider(1);
    wheel(trackOf(first), WHEEL_DELTA);
    wheel(trackOf(second), WHEEL_DELTA);
    const std::vector<Heard> expected{{'b', first->getTag(), 0.0f},
                                      {'a', first->getTag(), 0.51f},
                                      {'e', first->getTag(), 0.0f},
                                      {'b', second->getTag(), 0.0f},
                                      {'a', second->getTag(), 0.51f}};
    EXPECT_EQ(heard(), expected);
    // The pointer leaves the slider: the next idle ends the run, before its time is up.
    InputState away;
    away.cursor = {device(2), device(2)};
    platform::testing::setInput(away);
    idle();
    ASSERT_EQ(heard().size(), expected.size() + 1);
    EXPECT_EQ(heard().back(), (Heard{'e', second->getTag(), 0.0f}));
}

// The host ends the plug-in in the middle of a run: the effect is part way gone by the time
// the editor goes, and nothing calls it (or the host through it) any more.
TEST_P(GestureTest, AWheelRunOpenWhenTheEffectGoesEndsTellingNoOne) {
    wheel(trackOf(slider(0)), WHEEL_DELTA);
    ASSERT_EQ(heard().size(), 2u);
    effect.reset();
    EXPECT_EQ(heard().size(), 2u);
}

TEST_P(GestureTest, ADoubleClickAnywhereOnASliderResetsIt) {
    for (const bool onHandle : {true, false}) {
        SCOPED_TRACE(onHandle ? "handle" : "track");
        VerticalSlider* s = slider(2);
        const std::int32_t p = s->getTag();
        record()->setParameter(record(), p, 0.2f);
        idle();
        host.calls.clear();
        doubleClick(onHandle ? handleOf(s) : trackOf(s));
        EXPECT_FLOAT_EQ(effect->getParameter(p), column(2).defaultValue);
        ASSERT_FALSE(heard().empty());
        EXPECT_EQ(heard().back(), (Heard{'e', p, 0.0f}));
        const std::vector<Heard> got = heard();
        EXPECT_EQ(got[got.size() - 2], (Heard{'a', p, column(2).defaultValue}));
    }
}

// Texts in the display's own terms, for whichever column: a display number (of the range, for
// a mapped parameter), percent of the range, values beyond the range.
TEST_P(GestureTest, ATypedValueIsOneEdit) {
    const EffectInfo& info = editortest::listedNamed(std::get<0>(GetParam())).parts.info;
    for (int k = 0; k < editor()->getLayout().columnCount; ++k) {
        const SliderPanelColumn& c = column(k);
        const ParameterSpec& spec = info.parameters[std::size_t(c.parameter)];
        char quarter[32];
        if (isMapped(spec.valueText)) {
            std::snprintf(quarter, sizeof quarter, "%.9g",
                          double(mappedNumber(spec.valueText, spec.range, 0.25)));
        } else {
            const double perUnit = c.percent ? 100.0 : static_cast<double>(c.displayScale);
            std::snprintf(quarter, sizeof quarter, "%g", 0.25 * perUnit);
        }
        struct Case {
            std::string text;
            float value;
        };
        const Case cases[] = {
            {quarter, 0.25f}, {std::string(" ") + quarter + " ", 0.25f},
            {"75 %", 0.75f},  {"1e6", 1.0f},
            {"-5", 0.0f},
        };
        for (const Case& typed : cases) {
            SCOPED_TRACE(std::to_string(k) + " '" + typed.text + "'");
            host.calls.clear();
            typeInto(k, typed.text);
            expectOneEditEndingAt(c.parameter, typed.value);
            EXPECT_EQ(heard().size(), 3u);
            idle(); // the entry goes, the display shows the value
            EXPECT_EQ(editor()->getValueEntry(), nullptr);
            EXPECT_FLOAT_EQ(editor()->getDisplay(c.parameter)->getValue(),
                            displayNumber(c, &spec, typed.value));
        }
    }
}

TEST_P(GestureTest, TheEntryOpensWithTheDisplaysTextSelected) {
    ValueDisplay* display = editor()->getDisplay(column(0).parameter);
    doubleClick(middleOf(display->getSize()));
    TextField* entry = editor()->getValueEntry();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->getEditWindow(), nullptr);
    EXPECT_EQ(GetFocus(), entry->getEditWindow());
    char shown[valueTextCapacity];
    display->makeText(shown);
    char boxText[64] = {};
    GetWindowTextA(entry->getEditWindow(), boxText, sizeof boxText);
    EXPECT_STREQ(boxText, shown);
    DWORD start = 99, end = 99;
    SendMessageA(entry->getEditWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, std::strlen(shown));
    platform::testing::paint(window());
    platform::testing::savePng(platform::testing::windowPicture(window()), outputName("entry"));
    // Typing replaces it all.
    platform::testing::typeText("1");
    GetWindowTextA(entry->getEditWindow(), boxText, sizeof boxText);
    EXPECT_STREQ(boxText, "1");
}

// Nothing that is no value, and no way of leaving but Enter, changes the parameter or tells
// the host anything; the editor is as it was.
TEST_P(GestureTest, ATypedTextThatIsNoValueOrIsLeftChangesNothing) {
    const std::string digits(500, '9');
    struct Case {
        const char* name;
        std::string text;
        int leave; // a key, or 0 for a click elsewhere, -1 for the focus going elsewhere
    };
    const Case cases[] = {
        {"empty", "", VK_RETURN},
        {"words", "abc", VK_RETURN},
        {"too large", "1e999", VK_RETURN},
        {"not a number", "nan", VK_RETURN},
        {"infinite", "inf", VK_RETURN},
        {"hexadecimal", "0x10", VK_RETURN},
        {"a number and words", "5 and more", VK_RETURN},
        {"500 digits", digits, VK_RETURN},
        {"Escape", "0", VK_ESCAPE},
        {"a click elsewhere", "0", 0},
        {"the focus elsewhere", "0", -1},
    };
    const std::int32_t p = column(0).parameter;
    const Point background(2, 2);
    const std::vector<std::uint32_t> before = platform::testing::windowPicture(window()).pixels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        typeInto(0, c.text, c.leave > 0 ? c.leave : 'X');
        if (c.leave == 0) {
            platform::testing::quickClick(window(), device(background.h), device(background.v));
        } else if (c.leave < 0) {
            SetFocus(static_cast<HWND>(hostWindow.parent()));
        }
        EXPECT_EQ(editor()->getValueEntry()->getEditWindow(), nullptr);
        idle();
        EXPECT_EQ(editor()->getValueEntry(), nullptr);
        EXPECT_TRUE(heard().empty());
        EXPECT_EQ(effect->getParameter(p), 0.5f);
        platform::testing::paint(window());
        EXPECT_TRUE(platform::testing::windowPicture(window()).pixels == before);
    }
}

TEST_P(GestureTest, KeysMoveTheFocusedSliderEachKeyOneEdit) {
    struct Case {
        const char* name;
        int key;
        bool shift;
        float from;
        float to;
    };
    const float reset = column(0).defaultValue;
    // clang-format off
    const Case cases[] = {
        {"Up", VK_UP, false, 0.5f, 0.51f},
        {"Down", VK_DOWN, false, 0.5f, 0.49f},
        {"Shift-Up", VK_UP, true, 0.5f, 0.501f},
        {"Shift-Down", VK_DOWN, true, 0.5f, 0.499f},
        {"Page Up", VK_PRIOR, false, 0.5f, 0.6f},
        {"Page Down", VK_NEXT, false, 0.5f, 0.4f},
        {"Page Up near the top", VK_PRIOR, false, 0.95f, 1.0f},
        {"Home", VK_HOME, false, 0.5f, 0.0f},
        {"End", VK_END, false, 0.5f, 1.0f},
        {"Delete", VK_DELETE, false, 0.1f, reset},
        {"Backspace", VK_BACK, false, 0.1f, reset},
    };
    // clang-format on
    // A click on the window gives it the keyboard; Tab puts the focus on the first slider.
    platform::testing::quickClick(window(), device(2), device(2));
    ASSERT_EQ(GetFocus(), window());
    ASSERT_TRUE(key(VK_TAB));
    const std::int32_t p = column(0).parameter;
    ASSERT_EQ(editor()->getFrame()->getFocusView(), slider(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record()->setParameter(record(), p, c.from);
        idle();
        host.calls.clear();
        EXPECT_TRUE(key(c.key, c.shift));
        EXPECT_EQ(heard(), (std::vector<Heard>{{'b', p, 0.0f}, {'a', p, c.to}, {'e', p, 0.0f}}));
        EXPECT_NEAR(effect->getParameter(p), c.to, 1e-6f);
    }
    // Keys it has no use for go back to the host, and change nothing.
    host.calls.clear();
    EXPECT_FALSE(key('A'));
    EXPECT_FALSE(key(VK_LEFT));
    EXPECT_TRUE(heard().empty());
    // Enter opens the entry over the focused slider's display.
    EXPECT_TRUE(key(VK_RETURN));
    ASSERT_NE(editor()->getValueEntry(), nullptr);
    platform::testing::typeText("0");
    platform::testing::pressKey(VK_RETURN);
    EXPECT_EQ(effect->getParameter(p), 0.0f);
    // The keyboard is the editor's again.
    EXPECT_EQ(GetFocus(), window());
}

TEST_P(GestureTest, TabGoesRoundTheSlidersLeftToRightAndShiftTabBack) {
    const int count = editor()->getLayout().columnCount;
    platform::testing::quickClick(window(), device(2), device(2));
    for (int k = 0; k < count + 1; ++k) {
        ASSERT_TRUE(key(VK_TAB));
        EXPECT_EQ(editor()->getFrame()->getFocusView(), slider(k % count)) << k;
    }
    // From the first, back round to the last and on to the left.
    ASSERT_TRUE(key(VK_TAB, true));
    EXPECT_EQ(editor()->getFrame()->getFocusView(), slider(count - 1));
    ASSERT_TRUE(key(VK_TAB, true));
    EXPECT_EQ(editor()->getFrame()->getFocusView(), slider(count - 2));
    // A click on a slider gives it the focus.
    platform::testing::quickClick(window(), device(trackOf(slider(1)).h),
                                  device(trackOf(slider(1)).v));
    EXPECT_EQ(editor()->getFrame()->getFocusView(), slider(1));
}

// The mark shows only while the editor has the keyboard and it was used; every picture
// without it is the picture at rest.
TEST_P(GestureTest, TheFocusMarkShowsOnlyWhileTheKeyboardIsUsed) {
    const std::vector<std::uint32_t> rest = platform::testing::windowPicture(window()).pixels;
    platform::testing::quickClick(window(), device(2), device(2));
    EXPECT_TRUE(platform::testing::windowPicture(window()).pixels == rest);
    ASSERT_TRUE(key(VK_TAB));
    const platform::testing::Image marked = platform::testing::windowPicture(window());
    EXPECT_FALSE(marked.pixels == rest);
    platform::testing::savePng(marked, outputName("focus"));
    // Only inside the focused slider.
    const Rect& r = slider(0)->getSize();
    for (int y = 0; y < marked.height; ++y) {
        for (int x = 0; x < marked.width; ++x) {
            const std::size_t i = std::size_t(y) * marked.width + x;
            if (marked.pixels[i] != rest[i]) {
                ASSERT_TRUE(x >= device(r.left) && x < device(r.right) && y >= device(r.top) &&
                            y < device(r.bottom))
                    << x << "," << y;
            }
        }
    }
    SetFocus(nullptr);
    EXPECT_TRUE(platform::testing::windowPicture(window()).pixels == rest);
}

TEST_P(GestureTest, TheHostsKeyOpcodesReachTheFocusedSlider) {
    auto keyDown = [&](std::intptr_t key, float modifiers = 0.0f) {
        return record()->dispatcher(record(), effEditKeyDown, 0, key, nullptr, modifiers);
    };
    const std::int32_t p = column(0).parameter;
    EXPECT_EQ(keyDown(12), 0); // Up: no slider has the focus yet
    EXPECT_EQ(keyDown(2), 1);  // Tab
    EXPECT_EQ(keyDown(12), 1); // Up
    EXPECT_EQ(record()->dispatcher(record(), effEditKeyUp, 0, 12, nullptr, 0.0f), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(p), 0.51f);
    EXPECT_EQ(keyDown(14, 1.0f), 1); // Shift-Down
    EXPECT_FLOAT_EQ(effect->getParameter(p), 0.509f);
    EXPECT_EQ(keyDown(40), 0); // F1 is the host's
    EXPECT_EQ(record()->dispatcher(record(), effEditKeyUp, 0, 40, nullptr, 0.0f), 0);
    // Modifier values that are no bits at all are no modifiers: a plain Up each.
    for (const float modifiers : {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(), -1.0f, 1e30f}) {
        const float before = effect->getParameter(p);
        EXPECT_EQ(keyDown(12, modifiers), 1) << modifiers;
        EXPECT_FLOAT_EQ(effect->getParameter(p), before + 0.01f) << modifiers;
    }
}

std::string gestureName(const ::testing::TestParamInfo<std::tuple<std::string, double>>& info) {
    return std::get<0>(info.param) + "_at" + std::to_string(int(std::get<1>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(Plugins, GestureTest,
                         ::testing::Combine(::testing::ValuesIn(editortest::listedPlugins()),
                                            ::testing::Values(1.0, 2.0)),
                         gestureName);

} // namespace
