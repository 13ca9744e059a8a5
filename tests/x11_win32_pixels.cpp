/*
 * Sets up the display and window a test draws on, and turns drawables and queued events into plain
 * values it can compare. XWindowTest builds on XDisplayTest and adds a window with its Win32
 * handle, found by a title made unique to process and window. Drawings are read back through
 * XGetImage, as one pixel or as rows of text.
 */
#include <windows.h>

#include "tests/x11_win32_pixels.h"

void XDisplayTest::SetUp() {
    dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
}

void XDisplayTest::TearDown() {
    // Runs even when SetUp failed to open the display, hence the check.
    if (dpy) XCloseDisplay(dpy);
}

void XWindowTest::SetUp() {
    XDisplayTest::SetUp();
    w = XCreateSimpleWindow(dpy, 1, 0, 0, 200, 150, 0, 0, 0x202020);
    h = window_handle(dpy, w);
    ASSERT_NE(h, nullptr);
    // Clears modifiers an earlier test may have left in this thread's keyboard state.
    BYTE none[256] = {};
    SetKeyboardState(none);
}

uint32_t pixel_of(Display* dpy, Drawable d, int x, int y) {
    XImage* img = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xdeadbeef;
    uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0));
    XDestroyImage(img);
    return p;
}

std::vector<std::string> picture(Display* dpy, Drawable d, int w, int h) {
    std::vector<std::string> rows;
    XImage* img = XGetImage(dpy, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    // Without an image the result has no rows, so lit_pixels gives 0.
    if (!img) return rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += XGetPixel(img, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    XDestroyImage(img);
    return rows;
}

int lit_pixels(Display* dpy, Drawable d, int w, int h) {
    int n = 0;
    for (const std::string& row : picture(dpy, d, w, h))
        for (char c : row) n += c == '#';
    return n;
}

std::string rows_text(const std::vector<std::string>& rows) {
    std::string s = "\n";
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

HWND__* window_handle(Display* dpy, Window w) {
    // Other test programs share the desktop: the process id keeps the title ours.
    std::string title = "qlx-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(w);
    XStoreName(dpy, w, title.c_str());
    return FindWindowA("QuilletXWin32", title.c_str());
}

std::vector<XEvent> drain_events(Display* dpy) {
    std::vector<XEvent> out;
    // XNextEvent waits when the queue is empty, so XPending is asked first.
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        out.push_back(e);
    }
    return out;
}
