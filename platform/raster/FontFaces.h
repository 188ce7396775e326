// Font faces for text output: the face fontconfig matches to a requested Windows face name,
// loaded with FreeType at the requested size, with its rendered glyphs cached. Where there is
// no FreeType (WebAssembly), the faces are those a native build recorded and drew ahead
// (GlyphTable.h): the same glyphs, for the requests the editors make.
#pragma once

#include "platform/api/Gdi.h"
#include "platform/raster/FontNames.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::raster {

struct Glyph {
    int left = 0; // from the pen position to the first column
    int top = 0;  // from the baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;                    // whole pixels
    std::vector<std::uint8_t> coverage; // width * height, 0 or 1
};

class FontFace {
public:
    // The face for a request; never null (an unusable request gives a face without glyphs).
    static std::shared_ptr<FontFace> forRequest(const LOGFONTA& request);

    FontFace(const std::string& path, int index, int pixelsPerEm, bool bold, bool italic,
             bool symbolMapping);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int height() const { return ascent_ + descent_; }
    int internalLeading() const { return ascent_ + descent_ - pixelsPerEm_; }
    int averageWidth() const { return averageWidth_; }
    int maximumWidth() const { return maximumWidth_; }
    bool bold() const { return bold_; }
    const std::string& path() const { return path_; }

    // The glyph of a character of the Windows ANSI code page.
    const Glyph& glyph(unsigned char character) {
        auto& slot = glyphs_[character];
        if (!slot) {
            // Made whole before it is kept: a glyph that ran out of memory half-way is not
            // cached.
            auto made = std::make_unique<Glyph>();
            draw(character, *made);
            slot = std::move(made);
        }
        return *slot;
    }
    int advance(unsigned char character) { return glyph(character).advance; }

private:
    std::uint32_t codePoint(unsigned char character) const;
    // Draws the character's glyph (FontFaces.cpp with FreeType, TableFontFaces.cpp from the
    // tables drawn ahead); a face without glyphs gives an empty one half an em wide.
    void draw(unsigned char character, Glyph& made);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    int pixelsPerEm_;
    bool bold_;
    // Not used by the faces drawn ahead (TableFontFaces.cpp), which have them drawn in.
    [[maybe_unused]] bool syntheticBold_ = false;
    [[maybe_unused]] bool symbolMapping_;
    int ascent_ = 0;
    int descent_ = 0;
    int averageWidth_ = 0;
    int maximumWidth_ = 0;
    std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

// A request as the faces are chosen by: the family its name stands for, the height asked for
// (a cell height when positive, a character height when negative), bold, italic, and the
// Symbol face's letters; and the face it got.
struct FontRequest {
    std::string family;
    LONG height = 0;
    bool bold = false;
    bool italic = false;
    bool symbol = false;
    std::shared_ptr<FontFace> face;

    bool sameRequest(const FontRequest& other) const {
        return family == other.family && height == other.height && bold == other.bold &&
               italic == other.italic && symbol == other.symbol;
    }
};

// Every distinct request this program made so far, in order (for the tool that draws the
// glyphs ahead for builds without FreeType).
const std::vector<FontRequest>& requestsMade();

} // namespace platform::raster
