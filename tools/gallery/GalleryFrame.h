// The demonstration frame: every control of the toolkit on one background, each in its own
// tile with its class name, set to values that show what it looks like in use.
#pragma once

namespace gui {
class Frame;
} // namespace gui

namespace gallery {

// Builds the frame in the parent window, at the scale; the caller deletes it.
gui::Frame* makeGalleryFrame(void* parentWindow, double scale = 1.0);

} // namespace gallery
