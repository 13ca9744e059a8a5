// The sampler's capture while the main thread waits inside XNextEvent on the
// same connection: the window hangs off the screen, so every XGetImage fails
// with an error reply, which the waiting thread must never take away.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <thread>

#include "framework/ql_sampler.h"
#include "tests/support/temp_tree.h"
#include "tests/support/x_test_display.h"

namespace {

TEST(CaptureConnection, OffScreenWindowFailsTheSameWayEveryTime) {
    ASSERT_TRUE(XInitThreads());
    Display* dpy = XOpenDisplay(test_display_name().c_str());
    ASSERT_NE(dpy, nullptr);
    // 800 wide: the test server's screen ends 150 pixels into the window.
    int scr = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 650, 10, 300, 200, 0, 0, 0x336699);
    XSelectInput(dpy, win, ExposureMask);
    XMapWindow(dpy, win);
    XSync(dpy, False);

    // The window's event loop: it waits in XNextEvent until told to stop.
    std::thread loop([dpy] {
        for (;;) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == ClientMessage) return;
        }
    });
    TempTree tree;
    int failed_right = 0;
    for (int i = 0; i < 200; ++i) {
        std::string err;
        bool ok = ql_common_capture(dpy, win, tree.path("s.png"), err);
        if (!ok && err == "XGetImage failed") ++failed_right;
        else ADD_FAILURE() << "capture " << i << ": " << (ok ? "written" : err);
    }
    EXPECT_EQ(failed_right, 200);

    Display* other = extra_test_display();
    XEvent stop{};
    stop.xclient.type = ClientMessage;
    stop.xclient.window = win;
    stop.xclient.format = 32;
    XSendEvent(other, win, False, 0, &stop);
    XFlush(other);
    loop.join();
    XCloseDisplay(dpy);
}

}  // namespace
