// Until the Xlib emulation serves the calls the widgets make, the Windows
// build has no scan window: it says so and points to the console report.
#include <X11/Xlib.h>

#include <cstdio>

#include "base/exit_status.h"

int gui_main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("hoardix: cannot open display\n", stderr);
        return kExitNoDisplay;
    }
    XCloseDisplay(dpy);
    std::fputs("hoardix: the scan window is not part of this build yet; "
               "give a path or an option for a console report\n", stderr);
    return kExitUsage;
}
