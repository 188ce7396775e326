// Ombrel's editor artwork: what the artwork tool (tools/artwork) draws the bitmaps beside this
// file from. Change it and run the regenerate_artwork target to draw them again.
#include "tools/artwork/Design.h"

namespace artwork {

Design ombrelDesign() {
    Design d;
    d.title = "OMBREL";
    d.tagline = "SWEPT RESONATORS";
    d.width = 285;
    d.height = 290;
    d.sliderTop = 79;
    d.displayTop = 255;
    d.seed = 0x0B8E10002ull;
    d.palette = {
        .face = {178, 198, 170},
        .rim = {58, 78, 58},
        .ink = {24, 42, 28},
        .accent = {36, 92, 56},
        .well = {150, 173, 143},
        .groove = {40, 50, 44},
        .cap = {120, 146, 124},
        .capMark = {16, 32, 20},
    };
    d.slots = {
        {"Delay", 0.75, 500, false}, {"FBack", 0.75, 1, true}, {"Depth", 0.75, 1, true},
        {"Freq", 0.5, 1, false},     {"Res", 0.5, 1, true},    {"Freq", 0.75, 10, false},
        {"Depth", 0.75, 1, true},
    };
    d.sections = {{"Delay", 0, 2}, {"Dist", 2, 1}, {"Filter", 3, 2}, {"Sweep", 5, 2}};
    return d;
}

} // namespace artwork
