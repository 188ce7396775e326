#include "tools/snapshot/EditorPicture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "framework/effect/boundary/CoreEffect.h"
#include "framework/effect/editors/EffectList.h"
#include "framework/effect/editors/GuiEditor.h"
#include "framework/gui/Frame.h"
#include "platform/ModuleHandle.h"
#include "platform/WinApi.h"
#include "platform/testing/Testing.h"

using namespace gui;
using namespace effect;

namespace snapshot {

namespace {

HINSTANCE module() {
    return static_cast<HINSTANCE>(moduleHandle);
}

// Keeps the core in the object, made before the effect classes that refer to it.
struct ListedCoreHolder {
    std::unique_ptr<EffectCore> heldCore;
};

// A listed effect with its editor, made as its library's entry makes it (PluginEffect) but from
// the list's parts; the core is made first, and the object is made only when it was.
class ListedEditEffect : private ListedCoreHolder, public CoreEffect {
public:
    ListedEditEffect(audioMasterCallback host, std::unique_ptr<EffectCore> core,
                     const PluginParts& parts)
        : ListedCoreHolder{std::move(core)}, CoreEffect(host, *heldCore, parts.info) {
        describeCore(parts.info);
        if (heldCore->ready()) {
            attachCoreEditor(parts.makeEditor(getEditController()));
        }
    }
};

EffectBase* makeListed(const ListedEffect& listed, audioMasterCallback host) {
    if (listed.registerBitmaps != nullptr) {
        listed.registerBitmaps(module());
    }
    std::unique_ptr<EffectCore> core(listed.parts.makeCore());
    if (core == nullptr) {
        return nullptr;
    }
    return new (std::nothrow) ListedEditEffect(host, std::move(core), listed.parts);
}

// The factories are plain functions (hosts' entries take them as such): one for each place in
// the list, up to a bound far beyond any list of ours.
constexpr std::size_t kMostEffects = 64;

template <std::size_t index> EffectBase* makeListedAt(audioMasterCallback host) {
    return makeListed(listedEffects()[index], host);
}

template <std::size_t... index>
constexpr std::array<EffectBase* (*)(audioMasterCallback), sizeof...(index)>
factories(std::index_sequence<index...>) {
    return {&makeListedAt<index>...};
}

std::intptr_t VST_CALL answerVersion(AEffect*, std::int32_t opcode, std::int32_t, std::intptr_t,
                                     void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

const char* hostWindowClass() {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = "SnapshotHost";
        return RegisterClassA(&windowClass) != 0;
    }();
    return registered ? "SnapshotHost" : nullptr;
}

} // namespace

const std::vector<EditorPlugin>& editorPlugins() {
    static const std::vector<EditorPlugin> plugins = [] {
        static constexpr auto made = factories(std::make_index_sequence<kMostEffects>());
        const std::span<const ListedEffect> listed = listedEffects();
        if (listed.size() > made.size()) {
            std::fprintf(stderr, "editor_snapshot: %zu effects listed, room for %zu\n",
                         listed.size(), made.size());
            std::abort();
        }
        std::vector<EditorPlugin> all;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            all.push_back({listed[i].lower, made[i]});
        }
        return all;
    }();
    return plugins;
}

audioMasterCallback quietHost() {
    return &answerVersion;
}

void setAllParameters(EffectBase& effect, float value) {
    for (std::int32_t p = 0; p < effect.getRecord()->numParams; ++p) {
        effect.setParameter(p, value);
    }
}

platform::testing::Image pictureOfEditor(EffectBase& effect, double scale) {
    auto* editor = static_cast<GuiEditor*>(effect.getEditor());
    if (editor != nullptr && scale > 0.0) {
        editor->setScale(scale);
    }
    ERect* size = nullptr;
    if (effect.dispatcher(effEditGetRect, 0, 0, &size, 0.0f) == 0 || size == nullptr ||
        hostWindowClass() == nullptr) {
        return {};
    }
    HWND host = CreateWindowExA(0, hostWindowClass(), "Host", WS_POPUP | WS_VISIBLE, 0, 0,
                                size->right - size->left, size->bottom - size->top, nullptr,
                                nullptr, nullptr, nullptr);
    platform::testing::Image picture;
    if (host != nullptr && effect.dispatcher(effEditOpen, 0, 0, host, 0.0f) == 1) {
        HWND window = editor->getFrame()->getWindowHandle();
        platform::testing::paint(window);
        // What the host's next idle would draw, so that values set after the paint show too.
        effect.dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
        picture = platform::testing::windowPicture(window);
        effect.dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    }
    if (host != nullptr) {
        DestroyWindow(host);
    }
    return picture;
}

bool keepToTheEditorsOwnSettings() {
    platform::testing::setDesktopDpi(96);
    static std::string folder;
    if (!folder.empty()) {
        return true;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "qmt-editor-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder = pattern;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return true;
}

} // namespace snapshot
