// Quisel's editor artwork: what the artwork tool (tools/artwork) draws the bitmaps beside this
// file from. Change it and run the regenerate_artwork target to draw them again.
#include "tools/artwork/Design.h"

namespace artwork {

Design quiselDesign() {
    Design d;
    d.title = "QUISEL";
    d.tagline = "MODULATED DELAY";
    d.width = 215;
    d.height = 270;
    d.sliderTop = 60;
    d.displayTop = 238;
    d.softRim = true;
    d.seed = 0x9015E10003ull;
    d.palette = {
        .face = {192, 192, 189},
        .rim = {40, 40, 42},
        .ink = {32, 32, 34},
        .accent = {172, 92, 26},
        .well = {176, 176, 173},
        .groove = {46, 46, 48},
        .cap = {136, 136, 138},
        .capMark = {22, 22, 24},
    };
    d.slots = {
        {"Delay", 0.5, 40, false}, {"FBack", 0.5, 1, true}, {"Freq", 0.75, 10, false},
        {"Depth", 0.75, 1, true},  {"Mix", 0.75, 1, true},
    };
    return d;
}

} // namespace artwork
