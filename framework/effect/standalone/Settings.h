// What the standalone player remembers of an effect between runs: the current program and
// every parameter's value, in a small text file of the user's, keyed by the parameters'
// symbols (so a file stays good when parameters are added or reordered):
//
//   # qmt-play: <the effect's name>
//   program 3
//   delay 0.5
//   feedback 0.25
//
// A file that cannot be read or makes no sense changes nothing it cannot read: lines it does
// not know are skipped, values that are not numbers are ignored, and values beyond 0..1 are
// taken at the nearer end.
#pragma once

#include <string>

#include "framework/effect/core/EffectCore.h"

namespace effect {

namespace standalone {

// Where the settings of the effect live: $XDG_CONFIG_HOME/qmt-effects/NAME.conf, or
// ~/.config/qmt-effects/NAME.conf; empty when neither variable is set.
std::string settingsPath(const EffectInfo& info);

// Applies what the file says: the program first, then each value it names. Returns false
// when there is no file to read (nothing changed then).
bool loadSettings(EffectCore& core, const std::string& path);

// Whether the settings can be written: makes the folder if needed, and false with the reason
// in error when it cannot be made or written into.
bool settingsWritable(const std::string& path, std::string& error);

// Writes the current program and values, making the folder if needed. Returns false with the
// reason in error when the file cannot be written.
bool saveSettings(const EffectCore& core, const std::string& path, std::string& error);

} // namespace standalone

} // namespace effect
