// The LV2 user interface as a host drives it, without a host or a display: the editor opens in
// a window of memory only, shows the values the host sends, and a gesture on a slider reaches
// the host as one touch grab around the value written to the control port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/effect/lv2/Lv2Plugin.h"
#include "platform/ModuleHandle.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"
#include "plugins/tarvik/TarvikBitmaps.h"
#include "plugins/tarvik/TarvikEditor.h"
#include "plugins/tarvik/TarvikEffect.h"

namespace {

using platform::testing::InputState;

struct HostSide {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
    std::vector<std::pair<int, int>> sizes;
};

void writeControl(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                  std::uint32_t format, const void* buffer) {
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(format, 0u);
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    static_cast<HostSide*>(controller)->writes.emplace_back(port, value);
}

void touchControl(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
    static_cast<HostSide*>(handle)->touches.emplace_back(port, grabbed);
}

int resizeTo(LV2UI_Feature_Handle handle, int width, int height) {
    static_cast<HostSide*>(handle)->sizes.emplace_back(width, height);
    return 0;
}

const lv2::PluginDescription& description() {
    static constexpr PluginParts d = pluginParts<TarvikEffect, TarvikEditor>();
    return d;
}

class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTarvikBitmaps(static_cast<HINSTANCE>(moduleHandle));
        platform::testing::resetInput();
        platform::testing::setSleepFree(true);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "Lv2UiTestHost";
        RegisterClassA(&windowClass);
        parent = CreateWindowExA(0, "Lv2UiTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                 nullptr, nullptr, nullptr, nullptr);
        windowsBefore = platform::testing::allWindows().size();
    }
    void TearDown() override {
        DestroyWindow(parent);
        platform::testing::resetInput();
    }

    LV2UI_Handle instantiate() {
        parentFeature = {LV2_UI__parent, parent};
        touchFeature = {LV2_UI__touch, &touch};
        resizeFeature = {LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&parentFeature, &touchFeature, &resizeFeature, nullptr};
        const LV2UI_Descriptor* ui = lv2::uiDescriptor(description());
        return ui->instantiate(ui, "urn:qmt-effects:tarvik", "", writeControl, &host, &widget,
                               features);
    }

    // The editor's window: the one child of the host's.
    HWND editorWindow() const {
        for (HWND window : platform::testing::allWindows()) {
            if (GetParent(window) == parent) {
                return window;
            }
        }
        return nullptr;
    }

    HostSide host;
    HWND parent = nullptr;
    std::size_t windowsBefore = 0;
    LV2UI_Widget widget = nullptr;
    LV2UI_Touch touch{&host, touchControl};
    LV2UI_Resize resize{&host, resizeTo};
    LV2_Feature parentFeature{};
    LV2_Feature touchFeature{};
    LV2_Feature resizeFeature{};
};

TEST_F(Lv2UiTest, ShowsWhatTheHostSendsAndWritesAGestureBetweenTouchGrabs) {
    const LV2UI_Descriptor* ui = lv2::uiDescriptor(description());
    EXPECT_STREQ(ui->URI, "urn:qmt-effects:tarvik:ui");
    LV2UI_Handle handle = instantiate();
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(widget, nullptr);
    HWND window = editorWindow();
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_EQ(host.sizes.size(), 1u);
    EXPECT_EQ(host.sizes[0], std::make_pair(int(client.right), int(client.bottom)));
    platform::testing::paint(window);

    // The first column's slider, away from its reset value, then reset with Alt-click.
    const SliderPanelColumn& column = TarvikEffect::description.columns[0];
    const std::uint32_t port = lv2::kFirstControlPort + std::uint32_t(column.parameter);
    const float away = 0.2f;
    ui->port_event(handle, port, sizeof away, 0, &away);
    // Ports that are no parameter's, and events of another format, change nothing.
    ui->port_event(handle, lv2::kLeftPort, sizeof away, 0, &away);
    ui->port_event(handle, lv2::kFirstControlPort + 99, sizeof away, 0, &away);
    ui->port_event(handle, port, sizeof away, 7, &away);
    const auto* idle =
        static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->idle(handle), 0);

    const int x = sliderPanelFirstSliderLeft + 3;
    const int y = TarvikEffect::description.sliderTop + 3;
    InputState press;
    press.left = true;
    press.alt = true;
    press.cursor = {x, y};
    InputState release;
    release.cursor = {x, y};
    platform::testing::scriptInput({press, release});
    platform::testing::pressMouse(window, x, y);

    EXPECT_EQ(host.writes,
              (std::vector<std::pair<std::uint32_t, float>>{{port, column.defaultValue}}));
    EXPECT_EQ(host.touches,
              (std::vector<std::pair<std::uint32_t, bool>>{{port, true}, {port, false}}));
    EXPECT_EQ(idle->idle(handle), 0);

    ui->cleanup(handle);
    EXPECT_EQ(platform::testing::allWindows().size(), windowsBefore);
}

TEST_F(Lv2UiTest, WithoutAParentThereIsNoUserInterface) {
    const LV2UI_Descriptor* ui = lv2::uiDescriptor(description());
    const LV2_Feature* none[] = {nullptr};
    EXPECT_EQ(ui->instantiate(ui, "urn:qmt-effects:tarvik", "", writeControl, &host, &widget, none),
              nullptr);
    EXPECT_EQ(platform::testing::allWindows().size(), windowsBefore);
}

} // namespace
