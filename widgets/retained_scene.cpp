/*
 * Keeps a pixmap copy of one window's last full frame and copies it back on demand, so an exposed
 * area need not be redrawn. The first retained_present switches capturing on, and from then on
 * retained_capture stores the frame and marks it valid. A later present uses the copy only while
 * window and size still match, and otherwise returns false. Immediate mode bypasses both
 * directions.
 */
#include "widgets/retained_scene.h"

#include <algorithm>

#include "framework/render_mode.h"

namespace xf {

RetainedScene& retained_scene() {
    static RetainedScene scene;
    return scene;
}

static GC default_gc(Display* dpy) { return DefaultGC(dpy, DefaultScreen(dpy)); }

static bool g_pixmap_refused = false;
// Xlib ignores the handler's return value, so the outcome travels through the flag.
static int note_refusal(Display*, XErrorEvent*) {
    g_pixmap_refused = true;
    return 0;
}

// A pixmap of the window's size, or 0 when the server cannot back one (a
// BadAlloc for a huge window): the window is then drawn without a kept frame.
static Pixmap create_quietly(Display* dpy, Window window, const XWindowAttributes& wa) {
    // The first sync delivers errors of earlier requests to the previous handler. The second,
    // after the create request, makes its error arrive while note_refusal is still installed;
    // without it a refusal would go unnoticed here.
    XSync(dpy, False);
    g_pixmap_refused = false;
    XErrorHandler previous = XSetErrorHandler(note_refusal);
    Pixmap p = XCreatePixmap(dpy, window, static_cast<unsigned>(wa.width), static_cast<unsigned>(wa.height),
                             static_cast<unsigned>(wa.depth));
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (!g_pixmap_refused) return p;
    return 0;
}

void retained_capture(Display* dpy, Window window) {
    RetainedScene& s = retained_scene();
    if (render_mode_state() == kRenderImmediate || !s.capture_enabled) return;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, window, &wa) || wa.map_state != IsViewable) return;
    if (s.window != window) {
        s.valid = false;
        s.window = window;
    }
    if (s.width != wa.width || s.height != wa.height || (!s.pixmap && !s.refused)) {
        // The old pixmap goes before the new one is requested, so the server need not hold both at
        // once.
        if (s.pixmap) XFreePixmap(dpy, s.pixmap);
        s.pixmap = create_quietly(dpy, window, wa);
        s.refused = !s.pixmap;  // not asked again until the size changes
        s.width = wa.width;
        s.height = wa.height;
        s.valid = false;
    }
    if (!s.pixmap) return;
    XCopyArea(dpy, window, s.pixmap, default_gc(dpy), 0, 0, static_cast<unsigned>(wa.width),
              static_cast<unsigned>(wa.height), 0, 0);
    s.valid = true;
}

// Copies the part of (x, y, w, h) that lies in the scene back to the window.
static void present_area(Display* dpy, Window window, const RetainedScene& s, int x, int y, int w, int h) {
    // An area starting at x -10 and 30 wide is cut to columns 0 to 19; one wholly outside the
    // scene copies nothing.
    int l = std::max(x, 0), t = std::max(y, 0);
    int r = std::min(x + w, s.width), b = std::min(y + h, s.height);
    if (r > l && b > t)
        XCopyArea(dpy, s.pixmap, window, default_gc(dpy), l, t, static_cast<unsigned>(r - l),
                  static_cast<unsigned>(b - t), l, t);
}

bool retained_present(Display* dpy, Window window, int x, int y, int w, int h) {
    RetainedScene& s = retained_scene();
    // Set before any return, so the full redraw that follows a false answer can already be
    // captured.
    s.capture_enabled = true;
    int mode = render_mode_state();
    if (mode == kRenderImmediate) return false;
    XWindowAttributes wa;
    if (!s.valid || !s.pixmap || s.window != window || !XGetWindowAttributes(dpy, window, &wa)) return false;
    // The kept frame has the wrong size after a resize; the next capture makes a new pixmap.
    if (wa.width != s.width || wa.height != s.height) {
        s.valid = false;
        return false;
    }
    // An empty area in dirty mode falls through to copying the whole frame.
    if (mode == kRenderDirty && w > 0 && h > 0)
        present_area(dpy, window, s, x, y, w, h);
    else
        XCopyArea(dpy, s.pixmap, window, default_gc(dpy), 0, 0, static_cast<unsigned>(s.width),
                  static_cast<unsigned>(s.height), 0, 0);
    XFlush(dpy);
    return true;
}

}  // namespace xf
