/*
 * Paints every bitmap the gallery uses on Canvas objects and registers each one as a BMP resource
 * under its art id. registerGalleryArt sets the shared scale and then calls put for each image.
 * put registers the image as drawn and, when the scale is not 1, also registers a nearest-pixel
 * enlarged copy under the id from Bitmap::scaledResourceId. Images for controls with several
 * states stack their frames vertically at a fixed height each, and handle images turn their
 * undrawn corners white with keyUntouched. Tile sizes and positions come from GalleryLayout, and
 * colours from Palette.
 */
#include "tools/gallery/GalleryArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/gui/Bitmap.h"
#include "framework/gui/Scale.h"
#include "platform/ModuleHandle.h"
#include "platform/Resources.h"
#include "tools/gallery/GalleryLayout.h"
#include "tools/gallery/Palette.h"

using namespace gui;

namespace gallery {
namespace {

namespace p = palette;
constexpr double pi = 3.14159265358979323846;

// put reads this; registerGalleryArt sets it before any image is registered.
double artScale = 1.0;

void registerCanvas(int id, const Canvas& canvas) {
    const std::vector<unsigned char> file = canvas.bmp();
    registerBitmapResource(static_cast<HINSTANCE>(moduleHandle), id, file.data(), file.size());
}

void put(int id, const Canvas& canvas) {
    registerCanvas(id, canvas);
    if (artScale == 1.0) {
        return;
    }
    // The enlarged canvas's fill never shows, because every pixel is set from the source next.
    Canvas enlarged(toDevice(canvas.width(), artScale), toDevice(canvas.height(), artScale), 0);
    for (int y = 0; y < enlarged.height(); ++y) {
        for (int x = 0; x < enlarged.width(); ++x) {
            // Each device pixel copies the colour of the logical pixel toLogical gives for it. No
            // new colours are blended in, so a white key stays exactly white.
            enlarged.set(x, y, canvas.at(toLogical(x, artScale), toLogical(y, artScale)));
        }
    }
    registerCanvas(Bitmap::scaledResourceId(id, artScale), enlarged);
}

// A ring's coverage between two radii, limited to the clockwise angle from the top.
void arc(Canvas& canvas, int oy, double cx, double cy, double radius, double width, double from,
         double to, Rgb color) {
    // Only the knobSize square starting at row oy is visited, so one frame of a filmstrip is drawn
    // at a time.
    for (int y = 0; y < knobSize; ++y) {
        for (int x = 0; x < knobSize; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // atan2(dx, -dy) measures from straight up and grows clockwise because y runs
            // downward. A range of -135 to 135 is therefore the 270-degree sweep through the top.
            const double angle = std::atan2(dx, -dy) * 180 / pi; // 0 at the top, clockwise
            if (angle < from || angle > to) {
                continue;
            }
            // This is the distance to a ring of the given radius and width; radius 22 with width 4
            // fills radii 20 to 24.
            const double distance = std::fabs(std::hypot(dx, dy) - radius) - width / 2;
            const double coverage = std::clamp(0.5 - distance, 0.0, 1.0);
            if (coverage > 0) {
                canvas.set(x, oy + y, mix(canvas.at(x, oy + y), color, coverage));
            }
        }
    }
}

Canvas background() {
    Canvas c(frameWidth, frameHeight, 0);
    c.verticalGradient(0, 0, frameWidth, frameHeight, p::backdropTop, p::backdropBottom);
    // The .5 centres the one-pixel line on a pixel row so that it stays sharp.
    c.line(margin, headerHeight - 12.5, frameWidth - margin, headerHeight - 12.5, 1, p::tileEdge);
    c.roundRect(margin, 14, margin + 6, 34, 2, p::amber);
    for (int i = 0; i < columns * rows; ++i) {
        const Rect t = tileRect(i);
        // The edge is drawn half a pixel outside the tile and the fill half a pixel inside it,
        // which leaves a one-pixel rim.
        c.roundRect(t.left - 0.5, t.top - 0.5, t.right + 0.5, t.bottom + 0.5, 7, p::tileEdge);
        c.roundRect(t.left + 0.5, t.top + 0.5, t.right - 0.5, t.bottom - 0.5, 6, p::tile);
        c.shape(
            [&](double x, double y) {
                // The maximum of two distances gives their intersection: the tile's rounded inner
                // box cut to the rows from bottom - captionHeight down. The strip therefore keeps
                // the tile's rounded bottom corners.
                return std::max(
                    roundedBox(x, y, t.left + 0.5, t.top + 0.5, t.right - 0.5, t.bottom - 0.5, 6),
                    double(t.bottom - captionHeight) - y);
            },
            p::captionStrip, t.left, t.bottom - captionHeight, t.right, t.bottom);
    }
    // The digit display's bezel, and the popup image's "i" badge under its card.
    const int digits = 15;
    // Draws a 66 by 38 well centred on tile 15.
    c.roundRect(centreX(digits) - 33, centreY(digits) - 19, centreX(digits) + 33,
                centreY(digits) + 19, 5, p::well);
    const int popup = 16;
    // The badge is a teal disc with an "i" cut into it in the well colour: a stem below the centre
    // and a dot above it.
    c.disc(centreX(popup), centreY(popup), 10, p::teal);
    c.line(centreX(popup), centreY(popup) - 1, centreX(popup), centreY(popup) + 5, 2.4, p::well);
    c.disc(centreX(popup), centreY(popup) - 5, 1.5, p::well);
    return c;
}

Canvas verticalBody() {
    Canvas c(24, 96, p::tile);
    // Draws eleven ticks every 8 pixels from 8 to 88 on both sides; those at 8, 48 and 88 are 6
    // long and the rest are 4.
    for (int y = 8; y <= 88; y += 8) {
        const double w = (y - 8) % 40 == 0 ? 6 : 4;
        c.line(1, y + 0.5, 1 + w, y + 0.5, 1, p::steelLight);
        c.line(23 - w, y + 0.5, 23, y + 0.5, 1, p::steelLight);
    }
    c.roundRect(9.5, 5, 14.5, 91, 2.5, p::well);
    return c;
}

Canvas verticalHandle() {
    // The well fill only backs the blend at the edges; keyUntouched below turns the pixels no
    // shape reached into the key colour.
    Canvas c(22, 12, p::well);
    c.roundRect(0.5, 0.5, 21.5, 11.5, 3, p::capShade);
    c.roundRect(1, 1, 21, 6.5, 2.5, p::cap);
    c.line(3, 6, 19, 6, 2, p::amber);
    c.keyUntouched();
    return c;
}

Canvas horizontalBody() {
    Canvas c(100, 24, p::tile);
    // Draws thirteen ticks every 7 pixels from 8 to 92; those at 8, 36, 64 and 92 are the longer
    // ones.
    for (int x = 8; x <= 92; x += 7) {
        const double h = (x - 8) % 28 == 0 ? 6 : 4;
        c.line(x + 0.5, 1, x + 0.5, 1 + h, 1, p::steelLight);
        c.line(x + 0.5, 23 - h, x + 0.5, 23, 1, p::steelLight);
    }
    c.roundRect(5, 9.5, 95, 14.5, 2.5, p::well);
    return c;
}

Canvas horizontalHandle() {
    Canvas c(12, 22, p::well);
    c.roundRect(0.5, 0.5, 11.5, 21.5, 3, p::capShade);
    c.roundRect(1, 1, 11, 11, 2.5, p::cap);
    c.line(6, 3, 6, 19, 2, p::amber);
    c.keyUntouched();
    return c;
}

Canvas choiceBackground() {
    Canvas c(88, 22, p::tile);
    c.roundRect(0.5, 0.5, 87.5, 21.5, 4, p::tileEdge);
    c.roundRect(1.5, 1.5, 86.5, 20.5, 3.5, p::well);
    c.line(70.5, 4, 70.5, 18, 1, p::tileEdge);
    // The arrow is the intersection of the half-plane below y = 8.5 with a wedge whose sides
    // narrow downward to x = 79 near y = 13.5; at y = 8.5 its half-width is 4.
    c.shape(
        [](double x, double y) {
            // A small triangle pointing down.
            return std::max(8.5 - y, (std::fabs(x - 79) - (13.5 - y) * 0.8) * 0.78);
        },
        p::amber, 72, 6, 86, 16);
    return c;
}

Canvas knobBackground() {
    Canvas c(knobSize, knobSize, p::tile);
    const double m = knobSize / 2.0;
    c.disc(m, m, 27.5, p::tileEdge);
    c.disc(m, m, 26.5, p::well);
    // Draws eleven ticks at 27-degree steps from -135 to 135 degrees. Ticks i = 0, 5 and 10 (the
    // two ends and the top) use the text colour.
    for (int i = 0; i <= 10; ++i) {
        const double a = (-135 + 27 * i) * pi / 180;
        c.line(m + 20.5 * std::sin(a), m - 20.5 * std::cos(a), m + 25.5 * std::sin(a),
               m - 25.5 * std::cos(a), 1, i % 5 == 0 ? p::text : p::steelLight);
    }
    c.disc(m, m, 17.5, p::steel);
    c.disc(m, m - 1, 16, rgb(0x48, 0x50, 0x5b));
    c.disc(m, m, 14, p::steel);
    return c;
}

Canvas knobHandle() {
    Canvas c(10, 10, p::well);
    c.disc(5, 5, 4.2, p::amber);
    c.disc(4.3, 4.2, 1.6, rgb(0xff, 0xd9, 0x9a));
    c.keyUntouched();
    return c;
}

Canvas knobFilmstrip() {
    Canvas c(knobSize, knobSize * knobFrames, p::tile);
    const double m = knobSize / 2.0;
    for (int k = 0; k < knobFrames; ++k) {
        const int oy = k * knobSize;
        // t runs from 0 in the first frame to 1 in the last, so knobFrames must be at least 2; at
        // mid-range the knob points straight up.
        const double t = double(k) / (knobFrames - 1);
        c.disc(m, oy + m, 27.5, p::tileEdge);
        c.disc(m, oy + m, 26.5, p::well);
        // The full track is drawn in steel, then the value arc in teal over it, from -135 degrees
        // to the frame's angle.
        arc(c, oy, m, m, 22, 4, -135, 135, p::steel);
        arc(c, oy, m, m, 22, 4, -135, -135 + 270 * t, p::teal);
        c.disc(m, oy + m, 16.5, rgb(0x48, 0x50, 0x5b));
        c.disc(m, oy + m + 0.8, 15, p::steel);
        const double a = (-135 + 270 * t) * pi / 180;
        // The pointer runs from radius 5 to radius 13, at the same angle as the end of the value
        // arc.
        c.line(m + 5 * std::sin(a), oy + m - 5 * std::cos(a), m + 13 * std::sin(a),
               oy + m - 13 * std::cos(a), 2.6, p::cap);
    }
    return c;
}

Canvas toggle() {
    Canvas c(56, 56, p::tile);
    // Two 28-pixel frames, off on top and on below, with the thumb moved from x = 14 to x = 42.
    for (int on = 0; on < 2; ++on) {
        const int oy = on * 28;
        c.roundRect(3.5, oy + 4.5, 52.5, oy + 23.5, 9.5, on ? rgb(0x2a, 0x8f, 0x83) : p::well);
        c.roundRect(4.5, oy + 5.5, 51.5, oy + 22.5, 8.5, on ? p::teal : p::steel, on ? 0.85 : 1);
        // A half-opacity dark disc, half a pixel lower than the thumb, serves as its shadow.
        c.disc(on ? 42 : 14, oy + 14, 7.5, rgb(0x1a, 0x1d, 0x22), 0.5);
        c.disc(on ? 42 : 14, oy + 13.5, 7, on ? rgb(0xf4, 0xf7, 0xf9) : p::capShade);
    }
    return c;
}

void powerGlyph(Canvas& c, double cx, double cy, Rgb color) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double angle = std::atan2(dx, -dy) * 180 / pi;
            // Pixels within 40 degrees either side of straight up are left out, which opens the
            // ring's gap for the stem.
            if (std::fabs(angle) < 40) {
                continue;
            }
            // Draws a ring of radius 6 and width 2.2.
            const double d = std::fabs(std::hypot(dx, dy) - 6) - 1.1;
            const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
            if (coverage > 0) {
                c.set(x, y, mix(c.at(x, y), color, coverage));
            }
        }
    }
    c.line(cx, cy - 8, cx, cy - 1, 2.2, color);
}

Canvas filmstripButton() {
    Canvas c(64, 52, p::tile);
    // Two 26-pixel frames, off then on; the on frame is amber with a darker glyph.
    for (int on = 0; on < 2; ++on) {
        const int oy = on * 26;
        c.roundRect(2.5, oy + 2.5, 61.5, oy + 23.5, 6, p::well);
        c.roundRect(3.5, oy + 3.5, 60.5, oy + 22.5, 5, on ? p::amber : p::steel);
        c.roundRect(4.5, oy + 4, 59.5, oy + 12, 4.5, on ? rgb(0xf7, 0xc2, 0x72) : p::steelLight,
                    0.45);
        powerGlyph(c, 32, oy + 14, on ? rgb(0x3a, 0x24, 0x08) : p::dimText);
    }
    return c;
}

Canvas momentaryButton() {
    Canvas c(64, 52, p::tile);
    for (int on = 0; on < 2; ++on) {
        const int oy = on * 26;
        c.roundRect(2.5, oy + 2.5, 61.5, oy + 23.5, 6, p::well);
        // The pressed frame is darker, with a shade along its top and a teal lamp inside a faint,
        // wider glow.
        if (on) {
            c.roundRect(3.5, oy + 3.5, 60.5, oy + 22.5, 5, rgb(0x2e, 0x34, 0x3c));
            c.roundRect(3.5, oy + 3.5, 60.5, oy + 7, 3, rgb(0x1c, 0x20, 0x25), 0.8);
            c.disc(32, oy + 14, 4, p::teal);
            c.disc(32, oy + 14, 8, p::teal, 0.18);
        } else {
            c.roundRect(3.5, oy + 3.5, 60.5, oy + 22.5, 5, p::steel);
            c.roundRect(4.5, oy + 4, 59.5, oy + 12, 4.5, p::steelLight, 0.5);
            c.disc(32, oy + 13, 4, p::well);
        }
    }
    return c;
}

Canvas verticalSwitch() {
    Canvas c(28, 3 * 48, p::tile);
    // Three 48-pixel frames, with the lever at y = 10, 24 or 38 in its frame and the matching mark
    // lit.
    for (int k = 0; k < 3; ++k) {
        const int oy = k * 48;
        for (int mark = 0; mark < 3; ++mark) {
            const double y = oy + 10 + 14 * mark;
            c.line(2, y, 6, y, 1.4, mark == k ? p::amber : p::steelLight);
        }
        c.roundRect(11, oy + 4, 17, oy + 44, 3, p::well);
        const double y = oy + 10 + 14 * k;
        c.roundRect(8, y - 6, 24, y + 6, 3, rgb(0x14, 0x17, 0x1b), 0.6);
        c.roundRect(7.5, y - 6.5, 22.5, y + 5.5, 3, p::capShade);
        c.roundRect(8, y - 6, 22, y - 0.5, 2.5, p::cap);
        c.line(10, y - 0.5, 20, y - 0.5, 1.6, p::amber);
    }
    return c;
}

Canvas horizontalSwitch() {
    Canvas c(88, 4 * 22, p::tile);
    // Four 22-pixel frames, with the lever at x = 11, 33, 55 or 77 and the matching dot lit.
    for (int k = 0; k < 4; ++k) {
        const int oy = k * 22;
        c.roundRect(4, oy + 8.5, 84, oy + 13.5, 2.5, p::well);
        for (int mark = 0; mark < 4; ++mark) {
            c.disc(11 + 22 * mark, oy + 11, 1.6, mark == k ? p::amber : p::steelLight);
        }
        const double x = 11 + 22 * k;
        c.roundRect(x - 8, oy + 3, x + 9, oy + 20, 3.5, rgb(0x14, 0x17, 0x1b), 0.6);
        c.roundRect(x - 8.5, oy + 2.5, x + 8.5, oy + 19.5, 3.5, p::capShade);
        c.roundRect(x - 8, oy + 3, x + 8, oy + 11, 3, p::cap);
        c.line(x, oy + 6, x, oy + 16, 1.6, p::amber);
    }
    return c;
}

Canvas rocker() {
    Canvas c(56, 3 * 28, p::tile);
    // Three frames. In k = 0 the left half is pressed (darker, with an amber minus sign), in k = 2
    // the right half is pressed, and in k = 1 neither; only unpressed halves get the top
    // highlight.
    for (int k = 0; k < 3; ++k) {
        const int oy = k * 28;
        c.roundRect(2.5, oy + 2.5, 53.5, oy + 25.5, 6, p::well);
        const Rgb left = k == 0 ? rgb(0x2e, 0x34, 0x3c) : p::steel;
        const Rgb right = k == 2 ? rgb(0x2e, 0x34, 0x3c) : p::steel;
        c.roundRect(3.5, oy + 3.5, 28, oy + 24.5, 5, left);
        c.roundRect(28, oy + 3.5, 52.5, oy + 24.5, 5, right);
        // Draws a dark divider two pixels wide between the halves.
        c.fillRect(27, oy + 4, 29, oy + 24, rgb(0x1c, 0x20, 0x25));
        if (k != 0) {
            c.roundRect(4.5, oy + 4, 27, oy + 11, 4, p::steelLight, 0.45);
        }
        if (k != 2) {
            c.roundRect(29, oy + 4, 51.5, oy + 11, 4, p::steelLight, 0.45);
        }
        const Rgb minus = k == 0 ? p::amber : p::cap, plus = k == 2 ? p::amber : p::cap;
        c.line(10.5, oy + 14, 20.5, oy + 14, 2.2, minus);
        c.line(35.5, oy + 14, 45.5, oy + 14, 2.2, plus);
        c.line(40.5, oy + 9, 40.5, oy + 19, 2.2, plus);
    }
    return c;
}

// Gives one period per unit of t. Kind 0 is a sine and kind 1 a triangle, both starting at 0. Kind
// 2 is a square at ±0.85, high in the first half. Kind 3 falls from 0 to -1, jumps to 1 at t =
// 0.5, then falls again. Any other kind holds a hashed level for each 1/24 of a period.
double waveform(int kind, double t) {
    switch (kind) {
    case 0:
        return std::sin(2 * pi * t);
    case 1:
        return 1 - 4 * std::fabs(std::fmod(t + 0.25, 1.0) - 0.5);
    case 2:
        return std::fmod(t, 1.0) < 0.5 ? 0.85 : -0.85;
    case 3:
        return 1 - 2 * std::fmod(t + 0.5, 1.0);
    default: {
        const int n = int(t * 24);
        std::uint32_t h = std::uint32_t(n) * 2654435761u;
        h ^= h >> 13;
        // h % 1000 maps to values from -1 up to 0.998 before the 0.9 scale.
        return (double(h % 1000) / 500.0 - 1.0) * 0.9;
    }
    }
}

Canvas waveforms() {
    Canvas c(88, 40 * waveformCount, p::tile);
    for (int k = 0; k < waveformCount; ++k) {
        const int oy = k * 40;
        c.roundRect(1.5, oy + 1.5, 86.5, oy + 38.5, 5, p::well);
        c.line(6, oy + 20, 82, oy + 20, 1, p::steel);
        double px = 8, py = oy + 20 - 12 * waveform(k, 0);
        // 144 segments cover two periods (t from 0 to 2) across x = 8 to 80, at 12 pixels per unit
        // around the row's centre line.
        for (int i = 1; i <= 144; ++i) {
            const double t = i / 144.0 * 2;
            const double x = 8 + 72 * (i / 144.0), y = oy + 20 - 12 * waveform(k, t);
            // A step of more than 6 pixels is drawn as a vertical then a horizontal segment, so
            // square and ramp edges stand upright; the noise row (k = 4) keeps its slanted joins.
            const bool jump = std::fabs(y - py) > 6 && k != 4;
            c.line(px, py, jump ? px : x, y, 1.8, p::teal);
            if (jump) {
                c.line(px, y, x, y, 1.8, p::teal);
            }
            px = x;
            py = y;
        }
    }
    return c;
}

Canvas spinner() {
    Canvas c(spinnerSize, spinnerSize * spinnerFrames, p::tile);
    const double m = spinnerSize / 2.0;
    for (int k = 0; k < spinnerFrames; ++k) {
        const int oy = k * spinnerSize;
        for (int i = 0; i < 12; ++i) {
            const double a = i * 2 * pi / 12;
            // Dot k is the head in frame k, and age counts how many positions each dot lies behind
            // it, going back anticlockwise.
            const int age = (k - i + 12) % 12;
            // Strength falls by 1/7 per position and is held at 0.15 from age 6 on, since 1 - 6/7
            // is about 0.14. The head is therefore fully amber with a radius of 3.4 pixels.
            const double strength = std::max(0.15, 1.0 - age / 7.0);
            c.disc(m + 14 * std::sin(a), oy + m - 14 * std::cos(a), 2.2 + 1.2 * strength,
                   mix(p::steel, p::amber, strength));
        }
    }
    return c;
}

// Which of the seven segments (a to g) each digit lights.
constexpr unsigned char segmentsOfDigit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};

Canvas digits() {
    Canvas c(digitWidth, digitHeight * 10, p::well);
    for (int d = 0; d < 10; ++d) {
        const double oy = d * digitHeight;
        struct Segment {
            double x0, y0, x1, y1;
        };
        // The segments are ordered top, upper right, lower right, bottom, lower left, upper left
        // and middle; segment s is lit when bit s of the digit's entry is set.
        const Segment segments[7] = {
            {4, oy + 2.5, 12, oy + 2.5},      {13.5, oy + 4, 13.5, oy + 11.5},
            {13.5, oy + 14.5, 13.5, oy + 22}, {4, oy + 23.5, 12, oy + 23.5},
            {2.5, oy + 14.5, 2.5, oy + 22},   {2.5, oy + 4, 2.5, oy + 11.5},
            {4, oy + 13, 12, oy + 13},
        };
        for (int s = 0; s < 7; ++s) {
            const bool lit = (segmentsOfDigit[d] >> s) & 1;
            const Segment& g = segments[s];
            if (lit) {
                // Lit segments get a wide, faint glow under the stroke; unlit ones are still
                // drawn, in the dark colour.
                c.line(g.x0, g.y0, g.x1, g.y1, 5, p::segmentLit, 0.18);
            }
            c.line(g.x0, g.y0, g.x1, g.y1, 2.4, lit ? p::segmentLit : p::segmentDark);
        }
    }
    return c;
}

Canvas popupCard() {
    Canvas c(100, 88, p::tile);
    c.roundRect(0.5, 0.5, 99.5, 87.5, 6, p::teal);
    c.roundRect(1.5, 1.5, 98.5, 86.5, 5, rgb(0x2f, 0x36, 0x40));
    c.roundRect(1.5, 1.5, 98.5, 16, 5, p::teal);
    // Squares off the bottom corners of the rounded title bar.
    c.fillRect(2, 10, 98, 16, p::teal);
    c.disc(10, 8.5, 3, p::well);
    c.roundRect(17, 6.5, 60, 10.5, 2, p::well, 0.7);
    for (int i = 0; i < 3; ++i) {
        c.roundRect(8, 23 + 8 * i, i == 2 ? 62 : 90, 26 + 8 * i, 1.5, p::dimText, 0.8);
    }
    c.roundRect(8, 50, 92, 80, 3, p::well);
    double px = 10, py = 65;
    for (int i = 1; i <= 80; ++i) {
        // Draws a damped sine across the inset: amplitude 11, decaying by exp(-i / 60) over one
        // period.
        const double x = 10 + i, y = 65 - 11 * std::sin(i / 80.0 * 2 * pi) * std::exp(-i / 60.0);
        c.line(px, py, x, y, 1.6, p::amber);
        px = x;
        py = y;
    }
    return c;
}

Rgb meterColor(double level) {
    // Levels above 0.86 are red, above 0.65 yellow, and the rest green.
    return level > 0.86 ? p::red : (level > 0.65 ? p::yellow : p::green);
}

Canvas meter(bool lit) {
    Canvas c(meterWidth, meterHeight, p::well);
    const double step = double(meterHeight) / meterSteps;
    for (int s = 0; s < meterSteps; ++s) {
        // Segment s = 0 sits at the bottom, and each segment's colour comes from its centre level,
        // (s + 0.5) / meterSteps.
        const double bottom = meterHeight - s * step;
        const Rgb color = meterColor((s + 0.5) / meterSteps);
        // An unlit segment is the well blended with 18% of its colour, so the lit and unlit images
        // differ only in colour, not in shape.
        c.roundRect(1, bottom - step + 1, meterWidth - 1, bottom - 0.5, 1,
                    lit ? color : mix(p::well, color, 0.18));
    }
    return c;
}

Canvas horizontalMeter(bool lit) {
    Canvas c(horizontalMeterWidth, horizontalMeterHeight, p::well);
    const double step = double(horizontalMeterWidth) / horizontalMeterSteps;
    for (int s = 0; s < horizontalMeterSteps; ++s) {
        const Rgb color = meterColor((s + 0.5) / horizontalMeterSteps);
        // Segments run left to right, each inset half a pixel on either side to leave a gap.
        c.roundRect(s * step + 0.5, 1, (s + 1) * step - 0.5, horizontalMeterHeight - 1, 1,
                    lit ? color : mix(p::well, color, 0.18));
    }
    return c;
}

} // namespace

void registerGalleryArt(double scale) {
    // Must be set before the puts below, which read it.
    artScale = scale;
    put(artBackground, background());
    put(artVerticalBody, verticalBody());
    put(artVerticalHandle, verticalHandle());
    put(artHorizontalBody, horizontalBody());
    put(artHorizontalHandle, horizontalHandle());
    put(artChoiceBackground, choiceBackground());
    put(artKnobBackground, knobBackground());
    put(artKnobHandle, knobHandle());
    put(artKnobFilmstrip, knobFilmstrip());
    put(artToggle, toggle());
    put(artFilmstripButton, filmstripButton());
    put(artMomentaryButton, momentaryButton());
    put(artVerticalSwitch, verticalSwitch());
    put(artHorizontalSwitch, horizontalSwitch());
    put(artRocker, rocker());
    put(artWaveforms, waveforms());
    put(artSpinner, spinner());
    put(artDigits, digits());
    put(artPopupCard, popupCard());
    put(artMeterLit, meter(true));
    put(artMeterUnlit, meter(false));
    put(artMeterLitHorizontal, horizontalMeter(true));
    put(artMeterUnlitHorizontal, horizontalMeter(false));
}

} // namespace gallery
