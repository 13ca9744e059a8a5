#include "app/scan_window.h"

#include <X11/Xlib.h>

#include <cstdio>

int gui_main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("hoardix: cannot open display\n", stderr);
        return 1;
    }
    XCloseDisplay(dpy);
    std::fputs("hoardix: the scan window is not part of this build yet; "
               "give a path or an option for a console report\n", stderr);
    return 2;
}
