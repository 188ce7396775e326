#pragma once

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Design.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Grid.h"

namespace artwork {

// Each painter draws at the grid's factor: a picture of the logical size mapped with
// toDevice (the editor's size, trackWidth x trackHeight, handleWidth x handleHeight at 1).

// The editor's background: face, rim, title, sections, slider seats and labels.
Canvas paintBackground(const Design& design, Fonts& fonts, const Grid& grid);

// The slider track: a groove the handle runs in.
Canvas paintTrack(const Design& design, const Grid& grid);

// The slider handle. Masked drawing leaves pure white out, so no pixel of it comes near
// white: the whole cap is always drawn.
Canvas paintHandle(const Design& design, const Grid& grid);

// The brightest a handle channel may be; kept well below white so that a display with fewer
// colour bits does not round a highlight up to the key colour either.
inline constexpr double handleCeiling = 232;

} // namespace artwork
