// What Ardour 7's GUI needs to start unattended with our plug-ins on tracks and their own editors
// open, and what it saves about them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hosttest {

struct TrackPlugin {
    std::string name;       // the plug-in's name, also the track's
    std::uint32_t uniqueId; // as the library announces it
    int editorX, editorY;   // where the host puts the plug-in's window
    // The LV2 plug-in of this URI instead of the VST 2 library (found through LV2_PATH); the
    // track then has the name, the plug-in its own.
    std::string lv2Uri = {};
};

// A scratch HOME whose settings skip the first-run wizard and the engine dialog (Ardour's own
// Dummy backend), with the plug-in folder as the only Linux plug-in path and a scan of it at
// start.
bool writeSettings(const std::string& home, const std::string& pluginFolder, std::string& error);

// The session: made by the headless interpreter with one track per plug-in, then given the
// plug-ins (before each track's fader) and their windows (open, on their own editor).
bool makeSession(const std::string& lua, const std::string& home, const std::string& folder,
                 const std::vector<TrackPlugin>& plugins, std::string& error);

// The saved state of one plug-in, as the session file holds it.
struct SavedPlugin {
    std::vector<double> parameters; // by index
    std::string preset;             // the last program chosen through the host, "" for none
};
// Reads the session file; false when the plug-in is not in it.
bool readSaved(const std::string& sessionFile, const std::string& name, SavedPlugin& saved);
// The same for the LV2 plug-in on the track of that name: its control ports' values in the
// order of their symbols.
bool readSavedLv2(const std::string& sessionFile, const std::string& track,
                  const std::vector<std::string>& symbols, SavedPlugin& saved);

} // namespace hosttest
