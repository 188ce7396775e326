// Tarvik's editor artwork: what the artwork tool (tools/artwork) draws the bitmaps beside this
// file from. Change it and run the regenerate_artwork target to draw them again.
#include "tools/artwork/Design.h"

namespace artwork {

Design tarvikDesign() {
    Design d;
    d.title = "TARVIK";
    d.tagline = "ENVELOPE FILTER  +  DELAY";
    d.width = 350;
    d.height = 290;
    d.sliderTop = 79;
    d.displayTop = 255;
    d.seed = 0x7A2B1C0001ull;
    d.palette = {
        .face = {170, 184, 199},
        .rim = {62, 73, 90},
        .ink = {26, 35, 50},
        .accent = {40, 72, 122},
        .well = {144, 159, 177},
        .groove = {44, 48, 55},
        .cap = {118, 138, 164},
        .capMark = {18, 26, 40},
    };
    d.slots = {
        {"Freq", 0.5, 1, false},  {"Res", 0.5, 1, true},      {"Atac", 0.75, 1, true},
        {"Rel", 0.75, 1, true},   {"Mix", 0.75, 1, true},     {"Freq", 0.75, 10, false},
        {"Depth", 0.75, 1, true}, {"Size", 0.75, 500, false}, {"F-Back", 0.75, 1, true},
    };
    d.sections = {{"Filter", 0, 2}, {"Follow", 2, 3}, {"Fluctuate", 5, 2}, {"Delay", 7, 2}};
    return d;
}

} // namespace artwork
