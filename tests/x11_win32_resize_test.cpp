// Resizing in the Xlib emulation on a real Win32: the size hints' limits, the
// window's new size as X reports it, and the back buffer that follows.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/x11_win32_pixels.h"

namespace {

using X11Win32Resize = XWindowTest;

struct Size {
    long cx, cy;
};

Size client_size(HWND h) {
    RECT r = {};
    GetClientRect(h, &r);
    return Size{r.right, r.bottom};
}

Size geometry(Display* dpy, Window w) {
    unsigned width = 0, height = 0;
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr);
    return Size{static_cast<LONG>(width), static_cast<LONG>(height)};
}

Size outer(int width, int height) {
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return Size{r.right - r.left, r.bottom - r.top};
}

MINMAXINFO limits(HWND h) {
    MINMAXINFO info = {};
    info.ptMaxTrackSize = {5000, 5000};
    SendMessageW(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
std::ostream& operator<<(std::ostream& os, Size s) { return os << s.cx << "x" << s.cy; }

// Larger and back: X's view of the size, the Win32 client area and the buffer
// agree, and every new pixel can be drawn.
TEST_F(X11Win32Resize, ResizingToLargerAndBackMovesTheSizeEverywhere) {
    XSelectInput(dpy, w, StructureNotifyMask);
    const Size sizes[] = {{640, 480}, {200, 150}, {333, 222}};
    for (Size s : sizes) {
        SCOPED_TRACE(s);
        ASSERT_EQ(XResizeWindow(dpy, w, static_cast<unsigned>(s.cx), static_cast<unsigned>(s.cy)), 1);
        EXPECT_EQ(client_size(h), s);
        EXPECT_EQ(geometry(dpy, w), s);
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(dpy, w, &a));
        EXPECT_EQ(a.width, s.cx);
        EXPECT_EQ(a.height, s.cy);
        XSetForeground(dpy, DefaultGC(dpy, 0), 0x00ff00);
        XDrawPoint(dpy, w, nullptr, s.cx - 1, s.cy - 1);
        EXPECT_EQ(pixel_of(dpy, w, s.cx - 1, s.cy - 1), 0x00ff00u);
        std::vector<XEvent> got = drain_events(dpy);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, ConfigureNotify);
        EXPECT_EQ(got[0].xconfigure.width, s.cx);
        EXPECT_EQ(got[0].xconfigure.height, s.cy);
    }
    ASSERT_EQ(XMoveResizeWindow(dpy, w, 20, 30, 300, 250), 1);
    EXPECT_EQ(geometry(dpy, w), (Size{300, 250}));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
}

// The minimum of the size hints holds against the program's own requests and
// the user's dragging alike; the maximum as well.
TEST_F(X11Win32Resize, SizeHintsLimitTheFrame) {
    XSizeHints hints = {};
    hints.flags = PMinSize;
    hints.min_width = 300;
    hints.min_height = 220;
    XSetWMNormalHints(dpy, w, &hints);
    MINMAXINFO info = limits(h);
    EXPECT_EQ(info.ptMinTrackSize.x, outer(300, 220).cx);
    EXPECT_EQ(info.ptMinTrackSize.y, outer(300, 220).cy);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000);

    XSelectInput(dpy, w, StructureNotifyMask);
    ASSERT_EQ(XResizeWindow(dpy, w, 100, 500), 1);
    EXPECT_EQ(client_size(h), (Size{300, 500}));
    EXPECT_EQ(geometry(dpy, w), (Size{300, 500}));
    std::vector<XEvent> got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].xconfigure.width, 300);
    EXPECT_EQ(got[0].xconfigure.height, 500);

    Size small = outer(50, 40);  // as a drag of the frame's edge would ask
    SetWindowPos(h, nullptr, 0, 0, small.cx, small.cy, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(client_size(h), (Size{300, 220}));
    EXPECT_EQ(geometry(dpy, w), (Size{300, 220}));

    hints.flags = PMinSize | PMaxSize;
    hints.max_width = 400;
    hints.max_height = 300;
    XSetWMNormalHints(dpy, w, &hints);
    info = limits(h);
    EXPECT_EQ(info.ptMaxTrackSize.x, outer(400, 300).cx);
    EXPECT_EQ(info.ptMaxTrackSize.y, outer(400, 300).cy);
    XResizeWindow(dpy, w, 900, 900);
    EXPECT_EQ(geometry(dpy, w), (Size{400, 300}));

    hints.flags = 0;  // no limits any more
    XSetWMNormalHints(dpy, w, &hints);
    info = limits(h);
    EXPECT_EQ(info.ptMinTrackSize.x, 0);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000);
    XSetWMNormalHints(dpy, w, nullptr);  // refused quietly
    XSetWMNormalHints(dpy, 999, &hints);
}

}  // namespace
