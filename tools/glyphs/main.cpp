// Opens every listed effect's editor headless at every scale, with a value field and the size
// menu open too, so that every font they draw with is asked for, and writes the faces those
// requests got as tables (platform/raster/GlyphTable.h): their metrics and the glyphs of all
// 256 characters.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/effect/editors/SliderPanelEditor.h"
#include "framework/gui/Frame.h"
#include "framework/gui/Scale.h"
#include "framework/gui/controls/ValueDisplay.h"
#include "platform/WinApi.h"
#include "platform/raster/FontFaces.h"
#include "platform/testing/Keystrokes.h"
#include "platform/testing/Testing.h"
#include "tools/snapshot/EditorPicture.h"

namespace {

using platform::raster::FontRequest;
using platform::raster::Glyph;

// Draws everything with text an editor shows at one scale: the panel, a value field over the
// first display, the size menu.
void exerciseEditor(const snapshot::EditorPlugin& plugin, double scale) {
    std::unique_ptr<effect::EffectBase> effect(plugin.make(snapshot::quietHost()));
    if (!effect) {
        return;
    }
    snapshot::pictureOfEditor(*effect, scale);
    auto* editor = dynamic_cast<effect::SliderPanelEditor*>(
        static_cast<effect::GuiEditor*>(effect->getEditor()));
    if (editor == nullptr) {
        return;
    }
    std::int32_t width = 0, height = 0;
    editor->getSize(width, height);
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcA;
        windowClass.lpszClassName = "GlyphTableHost";
        return RegisterClassA(&windowClass) != 0;
    }();
    HWND host = registered ? CreateWindowExA(0, "GlyphTableHost", "Host", WS_POPUP | WS_VISIBLE, 0,
                                             0, width, height, nullptr, nullptr, nullptr, nullptr)
                           : nullptr;
    if (host == nullptr) {
        return;
    }
    if (effect->dispatcher(effEditOpen, 0, 0, host, 0.0f) != 1) {
        DestroyWindow(host);
        return;
    }
    HWND window = editor->getFrame()->getWindowHandle();
    platform::testing::paint(window);
    const auto& layout = editor->getLayout();
    if (layout.columns != nullptr) {
        const gui::Rect r = editor->getDisplay(layout.columns[0].parameter)->getSize();
        platform::testing::doubleClick(window, gui::toDevice((r.left + r.right) / 2, scale),
                                       gui::toDevice((r.top + r.bottom) / 2, scale));
        platform::testing::pumpMessages();
        platform::testing::typeText("0.5");
        platform::testing::pumpMessages();
        platform::testing::pressKey(VK_ESCAPE);
        platform::testing::pumpMessages();
    }
    platform::testing::pressMouse(window, 1, 1, platform::testing::Button::right);
    platform::testing::releaseMouse(window, 1, 1, platform::testing::Button::right);
    platform::testing::pumpMessages();
    platform::testing::paint(window);
    platform::testing::pressKey(VK_ESCAPE);
    platform::testing::pumpMessages();
    effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    DestroyWindow(host);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::cerr << "usage: glyphtable OUTPUT.cpp\n"
                     "Writes the glyphs of the fonts the editors use, at every scale, as the\n"
                     "tables of builds without FreeType.\n";
        return argc == 2 ? 0 : 2;
    }
    if (!snapshot::keepToTheEditorsOwnSettings()) {
        std::cerr << "glyphtable: no private settings folder could be made\n";
        return 1;
    }
    for (const snapshot::EditorPlugin& plugin : snapshot::editorPlugins()) {
        for (double scale : gui::editorScales) {
            exerciseEditor(plugin, scale);
        }
    }

    std::ostringstream glyphs;
    std::ostringstream faces;
    std::vector<std::uint8_t> bits;
    std::size_t bitCount = 0;
    const auto& requests = platform::raster::requestsMade();
    for (std::size_t k = 0; k < requests.size(); ++k) {
        const FontRequest& request = requests[k];
        platform::raster::FontFace& face = *request.face;
        glyphs << "const TableGlyph glyphs" << k << "[256] = {\n";
        for (int c = 0; c < 256; ++c) {
            const Glyph& g = face.glyph(static_cast<unsigned char>(c));
            glyphs << "    {" << g.left << ", " << g.top << ", " << g.width << ", " << g.height
                   << ", " << g.advance << ", " << bitCount << "},\n";
            for (std::uint8_t covered : g.coverage) {
                if (bitCount % 8 == 0) {
                    bits.push_back(0);
                }
                if (covered) {
                    bits.back() = std::uint8_t(bits.back() | (1u << (bitCount % 8)));
                }
                ++bitCount;
            }
        }
        glyphs << "};\n";
        faces << "    {" << quoted(request.family) << ", " << request.height << ", "
              << (request.bold ? "true" : "false") << ", " << (request.italic ? "true" : "false")
              << ", " << (request.symbol ? "true" : "false") << ", "
              << face.height() - face.internalLeading() << ", " << face.ascent() << ", "
              << face.descent() << ", " << face.averageWidth() << ", " << face.maximumWidth()
              << ", glyphs" << k << "},\n";
    }

    std::ofstream out(argv[1], std::ios::binary);
    out << "// Generated by tools/glyphs from the native faces; not to be edited.\n"
           "#include \"platform/raster/GlyphTable.h\"\n\n"
           "namespace platform::raster::glyphs {\n"
           "namespace {\n\n"
        << glyphs.str() << "\n} // namespace\n\nconst TableFace faces[] = {\n"
        << faces.str() << "    {\"\", 0, false, false, false, 0, 0, 0, 0, 0, nullptr},\n};\n"
        << "const std::size_t faceCount = " << requests.size() << ";\n"
        << "const std::uint8_t coverageBits[] = {";
    for (std::size_t k = 0; k < bits.size(); ++k) {
        out << (k % 24 == 0 ? "\n    " : " ") << unsigned(bits[k]) << ",";
    }
    out << "\n    0};\n\n} // namespace platform::raster::glyphs\n";
    out.close();
    if (!out) {
        std::cerr << "glyphtable: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << "glyphtable: " << requests.size() << " faces, " << bits.size()
              << " bytes of glyphs\n";
    return 0;
}
