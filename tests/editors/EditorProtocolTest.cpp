// The two directions between an editor and its effect, the editor's lifetime (open, close,
// open again, the effect going while the editor is open) and the record the host sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "framework/effect/editors/ColumnDisplay.h"
#include "framework/gui/Bitmap.h"
#include "tests/editors/EditorFixture.h"

using namespace gui;

namespace {

using editortest::EditorTest;
using editortest::pointer;

TEST_P(EditorTest, TheRecordAnnouncesTheEditor) {
    EXPECT_EQ(record()->flags, 21); // editor, meter, replacing
    // Each plug-in its own identifier, the one its description gives: hosts key their plug-in
    // lists and sessions by it, so no two effects of the list may share it.
    const effect::ListedEffect& listed = editortest::listedNamed(GetParam());
    EXPECT_EQ(record()->uniqueID, editortest::uniqueIdOf(listed));
    for (const effect::ListedEffect& other : effect::listedEffects()) {
        if (&other != &listed) {
            EXPECT_NE(editortest::uniqueIdOf(other), record()->uniqueID) << other.name;
        }
    }
    // The identifiers hosts' saved sessions already hold never change.
    const std::map<std::string, std::int32_t> published{{"tarvik", fourCharCode("QmtT")},
                                                        {"ombrel", fourCharCode("QmtO")},
                                                        {"quisel", fourCharCode("QmtQ")}};
    if (const auto known = published.find(GetParam()); known != published.end()) {
        EXPECT_EQ(record()->uniqueID, known->second);
    }
    ERect* rect = nullptr;
    ASSERT_EQ(record()->dispatcher(record(), effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    Bitmap* background = editor()->getBackgroundBitmap();
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, background->getHeight());
    EXPECT_EQ(rect->right, background->getWidth());
}

TEST_P(EditorTest, AClosedEditorIsLeftAloneAndOpeningShowsTheCurrentValues) {
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        hostSets(p, 0.1f + 0.08f * p);
    }
    EXPECT_EQ(editor()->getFrame(), nullptr);
    EXPECT_EQ(editor()->getSlider(0), nullptr);
    idle();

    ASSERT_EQ(open(), 1);
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        const float value = 0.1f + 0.08f * p;
        EXPECT_EQ(effect->getParameter(p), value);
        EXPECT_EQ(editor()->getSlider(p)->getValue(), value) << p;
        const SliderPanelColumn* column = nullptr;
        for (std::int32_t k = 0; k < editor()->getLayout().columnCount; ++k) {
            if (editor()->getLayout().columns[k].parameter == p) {
                column = &editor()->getLayout().columns[k];
            }
        }
        ASSERT_NE(column, nullptr);
        // The value times the column's scale, or the number of the range of a mapped parameter.
        const ParameterSpec& spec =
            editortest::listedNamed(GetParam()).parts.info.parameters[std::size_t(p)];
        EXPECT_EQ(editor()->getDisplay(p)->getValue(), displayNumber(*column, &spec, value)) << p;
    }
}

TEST_P(EditorTest, DraggingASliderToTheTopAutomatesOne) {
    ASSERT_EQ(open(), 1);
    paint();
    for (VerticalSlider* slider : slidersLeftToRight()) {
        const std::int32_t p = slider->getTag();
        host.calls.clear();
        dragHandle(slider, {pointer(0, -400), pointer(0, -400, false)});
        const auto automated = automation();
        ASSERT_FALSE(automated.empty()) << p;
        EXPECT_EQ(automated.back().index, p);
        EXPECT_EQ(automated.back().opt, 1.0f);
        EXPECT_EQ(effect->getParameter(p), 1.0f);
        EXPECT_EQ(slider->getHandlePosition(), editor()->getLayout().sliderTop);
    }
}

TEST_P(EditorTest, HostChangesRepaintTheDisplayAtTheNextIdle) {
    ASSERT_EQ(open(), 1);
    paint();
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        ValueDisplay* display = editor()->getDisplay(p);
        ASSERT_EQ(display->getDrawnValue(), display->getValue());
        hostSets(p, 0.25f);
        // Only marked: the controls change on the editor's thread, at its idle.
        EXPECT_NE(editor()->getSlider(p)->getValue(), 0.25f) << p;
        EXPECT_EQ(display->getDrawnValue(), display->getValue()) << p;
        idle();
        EXPECT_EQ(editor()->getSlider(p)->getValue(), 0.25f);
        EXPECT_EQ(display->getDrawnValue(), display->getValue()) << p;
        EXPECT_EQ(editor()->getSlider(p)->getDrawnValue(), 0.25f);
    }
}

TEST_P(EditorTest, TheDisplayFollowsADragThroughTheThrottledIdle) {
    ASSERT_EQ(open(), 1);
    paint();
    // 60 ms pass at each poll, so every step of the drag gets its idle pass.
    platform::testing::setTickCount(100000);
    platform::testing::setTickStepPerCursorPoll(60);
    VerticalSlider* slider = slidersLeftToRight().front();
    ValueDisplay* display = editor()->getDisplay(slider->getTag());
    dragHandle(slider, {pointer(0, 120), pointer(0, 130), pointer(0, 130, false)});
    EXPECT_NE(slider->getValue(), 0.5f);
    EXPECT_EQ(display->getDrawnValue(), display->getValue());
    EXPECT_FALSE(host.callsOf(audioMasterIdle).empty());
}

// Hosts may close the editor from inside the idle a drag gives them. The drag then lets go
// of the mouse, and the editor closes once the press has unwound; an open asked for in
// between is refused.
TEST_P(EditorTest, AHostClosingTheEditorDuringADragClosesItWhenTheDragHasLetGo) {
    const std::size_t windowsBefore = platform::testing::allWindows().size();
    ASSERT_EQ(open(), 1);
    paint();
    platform::testing::setTickCount(100000);
    platform::testing::setTickStepPerCursorPoll(60);
    std::vector<std::intptr_t> reopened;
    host.reactTo(audioMasterIdle, [this, &reopened] {
        close();
        reopened.push_back(open());
    });
    VerticalSlider* slider = slidersLeftToRight().front();
    // Held for far longer than the first idle.
    std::vector<editortest::InputState> held(200, pointer(0, 130));
    held.push_back(pointer(0, 130, false));
    dragHandle(slider, held);
    host.reactTo(audioMasterIdle, {});

    EXPECT_EQ(editor()->getFrame(), nullptr);
    EXPECT_EQ(platform::testing::allWindows().size(), windowsBefore);
    ASSERT_EQ(reopened.size(), 1u) << "the drag went on after the close";
    EXPECT_EQ(reopened[0], 0);
    EXPECT_FALSE(automation().empty());
    EXPECT_EQ(open(), 1);
}

// The host hears each gesture on a slider as one edit: begin, the automated values, end, all
// for the slider's parameter, so that it records a drag's automation as one touch.
TEST_P(EditorTest, EachGestureIsOneEditTheHostCanBracket) {
    ASSERT_EQ(open(), 1);
    paint();
    VerticalSlider* slider = slidersLeftToRight().front();
    const std::int32_t p = slider->getTag();
    const int x = slider->getSize().left + 3;
    const int y = slider->getSize().top + 3;
    const struct {
        const char* gesture;
        std::function<void()> perform;
    } gestures[] = {
        {"drag",
         [&] {
             dragHandle(slider, {pointer(0, -40), pointer(0, -400, false)});
         }},
        {"Alt-click",
         [&] {
             platform::testing::scriptInput({pointer(x, y, true, true), pointer(x, y, false)});
             platform::testing::pressMouse(frameWindow(), x, y);
         }},
    };
    for (const auto& g : gestures) {
        // Away from the reset value, so that both gestures change it.
        hostSets(p, 0.2f);
        idle();
        host.calls.clear();
        g.perform();
        std::vector<std::int32_t> opcodes;
        for (const HostCall& call : host.calls) {
            if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit ||
                call.opcode == audioMasterAutomate) {
                EXPECT_EQ(call.index, p) << g.gesture;
                opcodes.push_back(call.opcode);
            }
        }
        ASSERT_GE(opcodes.size(), 3u) << g.gesture;
        EXPECT_EQ(opcodes.front(), audioMasterBeginEdit) << g.gesture;
        EXPECT_EQ(opcodes.back(), audioMasterEndEdit) << g.gesture;
        EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), audioMasterBeginEdit), 1) << g.gesture;
        EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), audioMasterEndEdit), 1) << g.gesture;
    }
}

TEST_P(EditorTest, AltClickResetsToTheColumnsDefault) {
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        hostSets(p, 0.2f);
    }
    ASSERT_EQ(open(), 1);
    paint();
    const SliderPanelLayout& layout = editor()->getLayout();
    for (std::int32_t k = 0; k < layout.columnCount; ++k) {
        VerticalSlider* slider = editor()->getSlider(layout.columns[k].parameter);
        host.calls.clear();
        const int x = slider->getSize().left + 3;
        const int y = slider->getSize().top + 3;
        platform::testing::scriptInput({pointer(x, y, true, true), pointer(x, y, false)});
        platform::testing::pressMouse(frameWindow(), x, y);
        const auto automated = automation();
        ASSERT_EQ(automated.size(), 1u) << k;
        EXPECT_EQ(automated[0].opt, layout.columns[k].defaultValue) << k;
    }
}

TEST_P(EditorTest, TheRightButtonChangesNothing) {
    ASSERT_EQ(open(), 1);
    paint();
    VerticalSlider* slider = slidersLeftToRight().front();
    const int x = slider->getSize().left + 5;
    const int y = slider->getHandlePosition() + 5;
    platform::testing::pressMouse(frameWindow(), x, y, platform::testing::Button::right);
    EXPECT_TRUE(automation().empty());
}

TEST_P(EditorTest, ControlsWithoutAParameterAreIgnored) {
    ASSERT_EQ(open(), 1);
    HDC dc = GetDC(frameWindow());
    {
        DrawContext context(editor()->getFrame(), dc, frameWindow());
        for (std::int32_t tag : {-1, parameterCount()}) {
            Control stray(Rect(0, 0, 1, 1), editor(), tag);
            stray.setValue(0.9f);
            editor()->valueChanged(context, &stray);
        }
    }
    ReleaseDC(frameWindow(), dc);
    EXPECT_TRUE(automation().empty());
    // A host index that is no parameter only asks for an update.
    hostSets(parameterCount(), 0.9f);
    idle();
}

TEST_P(EditorTest, ReopeningLeavesOneBackgroundReferenceAndFreshSliderBitmaps) {
    Bitmap* background = editor()->getBackgroundBitmap();
    EXPECT_EQ(background->getReferenceCount(), 1);
    EXPECT_EQ(editor()->getTrackBitmap(), nullptr);

    ASSERT_EQ(open(), 1);
    EXPECT_EQ(background->getReferenceCount(), 2); // the editor's and the frame's
    // The editor's reference and one per slider.
    EXPECT_EQ(editor()->getTrackBitmap()->getReferenceCount(), 1 + parameterCount());
    EXPECT_EQ(editor()->getHandleBitmap()->getReferenceCount(), 1 + parameterCount());

    close();
    EXPECT_EQ(editor()->getFrame(), nullptr);
    EXPECT_EQ(background->getReferenceCount(), 1);
    EXPECT_EQ(editor()->getTrackBitmap(), nullptr);
    EXPECT_EQ(editor()->getHandleBitmap(), nullptr);

    ASSERT_EQ(open(), 1);
    EXPECT_EQ(background->getReferenceCount(), 2);
    ASSERT_NE(editor()->getTrackBitmap(), nullptr);
    EXPECT_EQ(editor()->getTrackBitmap()->getReferenceCount(), 1 + parameterCount());
    EXPECT_EQ(editor()->getTrackBitmap()->getWidth(), 16);
    EXPECT_EQ(editor()->getHandleBitmap()->getHeight(), 12);
}

TEST_P(EditorTest, OpeningAnOpenEditorReplacesItsFrame) {
    const std::size_t windowsBefore = platform::testing::allWindows().size();
    const int objectsBefore = platform::testing::liveObjectCount();
    ASSERT_EQ(open(), 1);
    const std::size_t windowsOpen = platform::testing::allWindows().size();
    EXPECT_EQ(windowsOpen, windowsBefore + 1);

    ASSERT_EQ(open(), 1);
    EXPECT_EQ(platform::testing::allWindows().size(), windowsOpen);
    EXPECT_EQ(editor()->getBackgroundBitmap()->getReferenceCount(), 2);
    EXPECT_EQ(editor()->getTrackBitmap()->getReferenceCount(), 1 + parameterCount());
    EXPECT_EQ(editor()->getFrame()->getViewCount(), 2 * parameterCount());

    close();
    EXPECT_EQ(platform::testing::allWindows().size(), windowsBefore);
    EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore);
}

TEST_P(EditorTest, ClosingTheEffectWithTheEditorOpenTakesTheWindowAlong) {
    const std::size_t windowsBefore = platform::testing::allWindows().size();
    const int objectsBefore = platform::testing::liveObjectCount();
    ASSERT_EQ(open(), 1);
    paint();
    HWND window = frameWindow();
    // effClose without effEditClose: the record's entry destroys the effect.
    AEffect* plugin = record();
    effect.release();
    plugin->dispatcher(plugin, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(platform::testing::allWindows().size(), windowsBefore);
    EXPECT_EQ(platform::testing::liveObjectCount(), objectsBefore - 1); // the background too
}

// An idle with nothing changed since the last one draws nothing; one after a change draws the
// changed parameter's controls and nothing else. A mark painted over every display shows
// which were drawn.
TEST_P(EditorTest, AnIdleDrawsOnlyWhatChangedSinceTheLast) {
    ASSERT_EQ(open(), 1);
    paint();
    idle();
    constexpr COLORREF mark = RGB(255, 0, 255);
    auto markDisplays = [&] {
        HDC dc = GetDC(frameWindow());
        HBRUSH brush = CreateSolidBrush(mark);
        for (ValueDisplay* display : displaysLeftToRight()) {
            const Rect& r = display->getSize();
            const RECT area{r.left + 2, r.top + 2, r.left + 4, r.top + 4};
            FillRect(dc, &area, brush);
        }
        DeleteObject(brush);
        ReleaseDC(frameWindow(), dc);
    };
    auto markedDisplays = [&] {
        const platform::testing::Image picture = platform::testing::windowPicture(frameWindow());
        std::vector<std::int32_t> marked;
        for (std::int32_t p = 0; p < parameterCount(); ++p) {
            const Rect& r = editor()->getDisplay(p)->getSize();
            if (picture.colorAt(r.left + 2, r.top + 2) == mark) {
                marked.push_back(p);
            }
        }
        return marked;
    };
    std::vector<std::int32_t> all;
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        all.push_back(p);
    }

    markDisplays();
    ASSERT_EQ(markedDisplays(), all);
    idle();
    idle();
    EXPECT_EQ(markedDisplays(), all) << "an idle with nothing changed drew";

    // The same value again changes nothing that is seen.
    hostSets(1, effect->getParameter(1));
    idle();
    EXPECT_EQ(markedDisplays(), all);

    hostSets(1, effect->getParameter(1) < 0.5f ? 0.9f : 0.1f);
    idle();
    std::vector<std::int32_t> others = all;
    others.erase(others.begin() + 1);
    EXPECT_EQ(markedDisplays(), others);
}

// A program switch or rename the host makes with the editor open and idled shows at the
// next idle: the open editor then looks exactly as one opened afresh on that program.
TEST_P(EditorTest, AProgramSwitchOrRenameShowsAtTheNextIdleAsAFreshEditorWould) {
    // Program 3 made to differ from program 0 in every parameter, with the editor closed.
    auto valueIn3 = [](std::int32_t p) { return 0.95f - 0.1f * float(p); };
    record()->dispatcher(record(), effSetProgram, 0, 3, nullptr, 0.0f);
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        hostSets(p, valueIn3(p));
    }
    record()->dispatcher(record(), effSetProgram, 0, 0, nullptr, 0.0f);

    ASSERT_EQ(open(), 1);
    paint();
    idle();
    const platform::testing::Image onProgram0 = platform::testing::windowPicture(frameWindow());

    std::unique_ptr<EffectBase> fresh(editortest::pluginNamed(GetParam()).make(host.callback()));
    for (std::int32_t p = 0; p < parameterCount(); ++p) {
        fresh->setParameter(p, valueIn3(p));
    }
    const platform::testing::Image freshOn3 = snapshot::pictureOfEditor(*fresh);
    ASSERT_FALSE(freshOn3.pixels.empty());
    ASSERT_NE(freshOn3.pixels, onProgram0.pixels) << "program 3 looks like program 0";

    record()->dispatcher(record(), effSetProgram, 0, 3, nullptr, 0.0f);
    idle();
    EXPECT_EQ(platform::testing::windowPicture(frameWindow()).pixels, freshOn3.pixels);

    char name[] = "Renamed";
    record()->dispatcher(record(), effSetProgramName, 0, 0, name, 0.0f);
    idle();
    EXPECT_EQ(platform::testing::windowPicture(frameWindow()).pixels, freshOn3.pixels);

    record()->dispatcher(record(), effSetProgram, 0, 0, nullptr, 0.0f);
    idle();
    EXPECT_EQ(platform::testing::windowPicture(frameWindow()).pixels, onProgram0.pixels);
}

// A drag reports through automateParameter, and a host may set the value straight back
// from inside that report, on the same thread: the drag carries on and ends where the
// pointer let go, and the display then shows the value.
TEST_P(EditorTest, AHostSettingTheValueBackDuringADragNeitherBlocksNorDiverts) {
    ASSERT_EQ(open(), 1);
    paint();
    host.reactTo(audioMasterAutomate, [this] {
        const HostCall last = automation().back();
        hostSets(last.index, last.opt);
    });
    VerticalSlider* slider = slidersLeftToRight().front();
    const std::int32_t p = slider->getTag();
    dragHandle(slider, {pointer(0, 120), pointer(0, -400), pointer(0, -400, false)});
    host.reactTo(audioMasterAutomate, {});
    EXPECT_GE(automation().size(), 2u);
    EXPECT_EQ(effect->getParameter(p), 1.0f);
    EXPECT_EQ(slider->getValue(), 1.0f);
    EXPECT_EQ(slider->getDrawnValue(), 1.0f);
    idle();
    EXPECT_EQ(slider->getValue(), 1.0f);
    ValueDisplay* display = editor()->getDisplay(p);
    EXPECT_EQ(display->getDrawnValue(), display->getValue());
    EXPECT_NE(textOf(display), "");
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorTest, ::testing::ValuesIn(editortest::listedPlugins()),
                         editortest::pluginName);

} // namespace
