// Where an editor's factor comes from, in this order: the user's own choice (remembered per
// user in a settings file), the host's factor, the desktop's, else 1. Each source is either a
// factor or nothing; the result is always one of gui::editorScales.
//
// The settings file is $XDG_CONFIG_HOME/qmt-effects/editor.conf (else
// ~/.config/qmt-effects/editor.conf), on Windows %APPDATA%\qmt-effects\editor.conf, with one
// line "scale=1.5" or "scale=auto". A missing, broken or unreadable file means Auto, and a
// file that cannot be written is given up on: the editor never stops for either.
#pragma once

#include <string>

namespace effect {

// The user's choice "Auto" (no choice: the host, then the desktop decide), and a source that
// has nothing to say.
inline constexpr double autoScale = 0.0;

class EditorScale {
public:
    // Each takes a factor (the nearest supported one is kept) or autoScale; anything that is
    // not a positive number counts as autoScale.
    void setUserChoice(double factor);
    void setHostScale(double factor);
    void setDesktopScale(double factor);

    double userChoice() const { return user; }
    double hostScale() const { return host; }
    double desktopScale() const { return desktop; }

    // The first source that has a factor, else 1.
    double chosen() const;

private:
    double user = autoScale;
    double host = autoScale;
    double desktop = autoScale;
};

// The user's settings file, or an empty path when the environment names no folder for it.
std::string userSettingsPath();
// The choice in the file: a supported factor, or autoScale for "auto" and for a file that is
// missing, unreadable or says anything else.
double readUserChoice(const std::string& path);
// Writes the choice (autoScale as "auto"), making the folder if need be; false when it could
// not be written (nothing else happens then).
bool writeUserChoice(const std::string& path, double factor);

// The desktop's factor where the window is (a native window: an X11 window id on Linux, a
// window handle on Windows), or of the default display or monitor for none: the DPI over 96,
// to the nearest supported factor.
double desktopScaleFor(void* nativeWindow);

} // namespace effect
