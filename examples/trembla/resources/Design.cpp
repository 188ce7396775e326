// Trembla's editor artwork: what the artwork tool (tools/artwork) draws the bitmaps beside this
// file from. Change it and run the regenerate_artwork target to draw them again.
#include "tools/artwork/Design.h"

namespace artwork {

Design tremblaDesign() {
    Design d;
    d.title = "TREMBLA";
    d.tagline = "STEREO TREMOLO";
    // Three slots end at 31 + 2 * 34 + 16 = 115; the title takes the width.
    d.width = 176;
    d.height = 270;
    d.sliderTop = 60;
    d.displayTop = 238;
    d.softRim = true;
    d.seed = 0x7E3B1A0004ull;
    d.palette = {
        .face = {201, 186, 168},
        .rim = {70, 48, 38},
        .ink = {44, 30, 24},
        .accent = {150, 58, 44},
        .well = {184, 168, 150},
        .groove = {52, 42, 38},
        .cap = {146, 126, 112},
        .capMark = {30, 20, 16},
    };
    // The editor's displays show each parameter's own number (Hz, %, degrees).
    d.slots = {
        {"Rate", 0.75, 1, false},
        {"Depth", 0.5, 1, false},
        {"Spread", 0, 1, false},
    };
    return d;
}

} // namespace artwork
