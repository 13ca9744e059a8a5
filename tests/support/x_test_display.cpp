// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include "tests/support/x_test_display.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

#include "tests/support/xvfb.h"

namespace {

XvfbServer& shared_server() {
    static XvfbServer server;
    return server;
}

// atexit takes a function without arguments, hence this wrapper.
void stop_shared_server() { xvfb_stop(shared_server()); }

}  // namespace

const std::string& test_display_name() {
    static std::string name;
    // The name stays empty until a start succeeds, so after a failure the next caller tries again
    // and its test fails too. The exit handler is registered only on success, and therefore once.
    if (name.empty()) {
        std::string error;
        if (!xvfb_start(shared_server(), "800x700x24", error)) {
            ADD_FAILURE() << error;
            return name;
        }
        std::atexit(stop_shared_server);
        name = shared_server().name();
    }
    return name;
}

Display* test_display() {
    static Display* dpy = nullptr;
    // A failed open leaves the pointer null, so the next call tries again.
    if (!dpy) {
        dpy = XOpenDisplay(test_display_name().c_str());
        if (!dpy) ADD_FAILURE() << "cannot open " << test_display_name();
    }
    return dpy;
}

Display* extra_test_display() {
    static std::vector<Display*>* kept = new std::vector<Display*>;  // outlives static destructors
    Display* dpy = XOpenDisplay(test_display_name().c_str());
    if (!dpy) ADD_FAILURE() << "cannot open " << test_display_name();
    kept->push_back(dpy);
    return dpy;
}

Window map_test_window(Display* dpy, int w, int h, unsigned long background) {
    int scr = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 0, 0, static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), 0, BlackPixel(dpy, scr), background);
    // Exposure must be selected before the window is mapped. The other way round, the first Expose
    // could pass unseen and XWindowEvent would block for good.
    XSelectInput(dpy, win, ExposureMask);
    XMapWindow(dpy, win);
    XEvent ev;
    XWindowEvent(dpy, win, ExposureMask, &ev);
    // Clears the mask again so that later exposures do not pile up in the queue; a test selects
    // the events it wants itself.
    XSelectInput(dpy, win, 0);
    XSync(dpy, False);
    return win;
}

uint32_t pixel_at(Display* dpy, Drawable d, int x, int y) {
    XImage* img = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) {
        ADD_FAILURE() << "XGetImage failed at " << x << "," << y;
        // Has bits above the low 24, which the mask below clears in real pixels, so it equals no
        // colour a test expects.
        return 0xdeadbeef;
    }
    uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xffffff;
    XDestroyImage(img);
    return v;
}

// Each part must lie in 0..255, or it spills into its neighbour: 18, 52, 86 gives 0x123456.
uint32_t rgb_word(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
