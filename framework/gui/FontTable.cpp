/*
 * Picks a font description from a fixed table by id: out-of-range ids fall back to the bold entry,
 * and a nonzero size replaces the entry's own.
 */
#include "framework/gui/FontTable.h"

namespace gui {

namespace {

constexpr std::uint8_t variableSwiss = 0x22;
constexpr std::uint8_t defaultDecorative = 0x50;

constexpr FontDescription fontTable[fontCount] = {
    {"Arial", 12, 700, variableSwiss},      {"Arial", 18, 400, variableSwiss},
    {"Arial", 14, 400, variableSwiss},      {"Arial", 12, 400, variableSwiss},
    {"Arial", 11, 400, variableSwiss},      {"Small Fonts", 9, 400, variableSwiss},
    {"Symbol", 13, 400, defaultDecorative},
};

} // namespace

FontDescription lookupFont(std::int32_t id, std::int32_t size) {
    // Example: id 9 gives fontBold, which is Arial 12 at weight 700.
    if (id < 0 || id >= fontCount) {
        id = fontBold;
    }
    // This is a copy, so the size set below leaves the table unchanged; lookupFont(fontMedium, 20)
    // gives Arial 20 at weight 400.
    FontDescription font = fontTable[id];
    if (size != 0) {
        font.size = size;
    }
    return font;
}

} // namespace gui
