// Where an effect's sliders and value displays are in its editor, measured on an editor
// painted in memory: kept out of the player's test, whose harness names clash with the
// editor's headers.
#pragma once

#include <cstdint>
#include <string>

namespace standalone_test {

struct Point {
    int x = 0;
    int y = 0;
};

// Over the slider's track near its top, clear of the handle at the value given (below 0.9).
Point overTrack(const char* name, std::int32_t parameter, float value);
// The middle of the parameter's value display.
Point overDisplay(const char* name, std::int32_t parameter);
// The value a reset gesture gives the slider.
float resetValue(const char* name, std::int32_t parameter);

// Whether the X server on the display shows a top-level window of this title with the editor's
// own window in it.
bool editorShown(const std::string& display, const char* title);

} // namespace standalone_test
