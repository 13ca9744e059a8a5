#include "widgets/card_backdrop.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace xf {

namespace {

// A window partly off the screen cannot be read back; Xlib reports that as
// an error, which must not end the program since the card has a way out.
XErrorHandler g_previous_handler = nullptr;

int ignore_get_image_error(Display* dpy, XErrorEvent* e) {
    if (e->request_code == X_GetImage) return 0;
    return g_previous_handler ? g_previous_handler(dpy, e) : 0;
}

bool readable_pixel(Display* dpy, Window w, int x, int y) {
    XImage* img = read_back_quietly(dpy, w, x, y, 1, 1);
    if (!img) return false;
    XDestroyImage(img);
    return true;
}

}  // namespace

XImage* read_back_quietly(Display* dpy, Drawable d, int x, int y, int w, int h) {
    g_previous_handler = XSetErrorHandler(ignore_get_image_error);
    XImage* img =
        XGetImage(dpy, d, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    XSetErrorHandler(g_previous_handler);
    return img;
}

CardBackdrop& card_backdrop() {
    static CardBackdrop backdrop;
    return backdrop;
}

void card_backdrop_begin(Display* dpy, Window window, unsigned long background) {
    CardBackdrop& b = card_backdrop();
    b.window = 0;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(dpy, window, &root, &x, &y, &w, &h, &border, &depth) || w == 0 || h == 0) return;
    // The server reads a rectangle only when it lies on the screen; the two
    // far corners being readable means every area of the window is.
    int iw = static_cast<int>(w), ih = static_cast<int>(h);
    if (!readable_pixel(dpy, window, 0, 0) || !readable_pixel(dpy, window, iw - 1, ih - 1)) return;
    b.width = iw;
    b.height = ih;
    b.pixels.assign(static_cast<size_t>(iw) * static_cast<size_t>(ih), static_cast<uint32_t>(background) & 0xffffff);
    b.window = window;
}

void card_backdrop_forget(int x0, int y0, int x1, int y1) {
    CardBackdrop& b = card_backdrop();
    if (!b.window) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, b.width);
    y1 = std::min(y1, b.height);
    for (int y = y0; y < y1; ++y)
        if (x1 > x0) std::fill_n(b.pixels.begin() + static_cast<ptrdiff_t>(y) * b.width + x0, x1 - x0, kUnknownPixel);
}

void card_backdrop_end() { card_backdrop().window = 0; }

CardBackdrop* card_backdrop_of(Drawable d) {
    CardBackdrop& b = card_backdrop();
    return b.window && b.window == d ? &b : nullptr;
}

}  // namespace xf
