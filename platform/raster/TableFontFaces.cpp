// The faces of builds without FreeType: looked up in the tables a native build drew
// (GlyphTable.h). A request the tables do not hold gets a face without glyphs, as natively a
// face that cannot be read does.
#include "platform/raster/FontFaces.h"
#include "platform/raster/GlyphTable.h"

#include <algorithm>
#include <cstring>

namespace platform::raster {

struct FontFace::Impl {
    const glyphs::TableFace* face = nullptr;
};

namespace {

std::vector<FontRequest>& madeRequests() {
    static std::vector<FontRequest> requests;
    return requests;
}

} // namespace

std::shared_ptr<FontFace> FontFace::forRequest(const LOGFONTA& request) {
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, request.lfFaceName, LF_FACESIZE);
    FontRequest wanted;
    wanted.family = fontconfigFamily(name, request.lfPitchAndFamily);
    wanted.height = request.lfHeight;
    wanted.bold = request.lfWeight >= FW_SEMIBOLD;
    wanted.italic = request.lfItalic != 0;
    wanted.symbol = sameName(name, "Symbol") || request.lfCharSet == SYMBOL_CHARSET;

    auto& requests = madeRequests();
    for (const FontRequest& made : requests) {
        if (made.sameRequest(wanted)) {
            return made.face;
        }
    }
    int index = -1;
    for (std::size_t k = 0; k < glyphs::faceCount; ++k) {
        const glyphs::TableFace& face = glyphs::faces[k];
        if (wanted.family == face.family && wanted.height == face.height &&
            wanted.bold == face.bold && wanted.italic == face.italic &&
            wanted.symbol == face.symbol) {
            index = int(k);
            break;
        }
    }
    // Without a table entry: the size the request asks for, as a face that cannot be read.
    const int ppem = index >= 0 ? glyphs::faces[index].pixelsPerEm
                                : std::clamp(request.lfHeight < 0   ? -int(request.lfHeight)
                                             : request.lfHeight > 0 ? int(request.lfHeight)
                                                                    : 16,
                                             1, 1000);
    wanted.face = std::make_shared<FontFace>(wanted.family, index, ppem, wanted.bold, wanted.italic,
                                             wanted.symbol);
    requests.push_back(wanted);
    return wanted.face;
}

const std::vector<FontRequest>& requestsMade() {
    return madeRequests();
}

FontFace::FontFace(const std::string& path, int index, int pixelsPerEm, bool bold, bool /*italic*/,
                   bool symbolMapping)
    : impl_(std::make_unique<Impl>()), path_(path), pixelsPerEm_(pixelsPerEm), bold_(bold),
      symbolMapping_(symbolMapping) {
    if (index < 0 || std::size_t(index) >= glyphs::faceCount) {
        ascent_ = pixelsPerEm * 4 / 5;
        descent_ = pixelsPerEm - ascent_;
        return;
    }
    const glyphs::TableFace& face = glyphs::faces[index];
    impl_->face = &face;
    ascent_ = face.ascent;
    descent_ = face.descent;
    averageWidth_ = face.averageWidth;
    maximumWidth_ = face.maximumWidth;
}

FontFace::~FontFace() = default;

std::uint32_t FontFace::codePoint(unsigned char character) const {
    return character;
}

void FontFace::draw(unsigned char character, Glyph& made) {
    if (impl_->face == nullptr) {
        made.advance = pixelsPerEm_ / 2;
        return;
    }
    const glyphs::TableGlyph& g = impl_->face->glyphs[character];
    made.left = g.left;
    made.top = g.top;
    made.width = g.width;
    made.height = g.height;
    made.advance = g.advance;
    made.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
    for (std::size_t k = 0; k < made.coverage.size(); ++k) {
        const std::uint32_t bit = g.firstBit + std::uint32_t(k);
        made.coverage[k] = (glyphs::coverageBits[bit >> 3] >> (bit & 7)) & 1;
    }
}

} // namespace platform::raster
