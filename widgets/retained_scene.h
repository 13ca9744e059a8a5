// The off-screen copy of the window's last full frame, from which Expose
// events are answered in the dirty and retained render modes.
#pragma once

#include <X11/Xlib.h>

namespace xf {

struct RetainedScene {
    Pixmap pixmap = 0;
    int width = 0, height = 0;     // the pixmap's size
    bool valid = false;            // the pixmap holds a complete frame
    bool capture_enabled = false;  // set by the first present; nothing is captured before
    Window window = 0;
    bool refused = false;          // the server could not back a pixmap of this size
};

RetainedScene& retained_scene();

// The last step of a full redraw: copies the window into the scene.
void retained_capture(Display* display, Window window);

// Answers an Expose of (x, y, w, h) from the scene; false means the caller
// must redraw everything.
bool retained_present(Display* display, Window window, int x, int y, int w, int h);

}  // namespace xf
