// The Xlib emulation's display, windows, back buffers and atoms, on a real Win32.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/utf16_win32.h"
#include "tests/x11_win32_pixels.h"

namespace {

// This runs with no display open, so the call must succeed on its own. Xlib treats a nonzero
// result as success, and the test pins the value to 1.
TEST(X11Win32Display, ThreadsNeedNoSetUp) { EXPECT_EQ(XInitThreads(), 1); }

// The pointers are compared, so a second open must hand back the existing display whatever name it
// gets. One close ends all three opens: they are not counted, and the next open starts from
// scratch.
TEST(X11Win32Display, OneConnectionWhateverTheName) {
    Display* a = XOpenDisplay(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(XOpenDisplay(":0"), a);
    EXPECT_EQ(XOpenDisplay(nullptr), a);
    EXPECT_EQ(XCloseDisplay(a), 0);
}

// Closing must discard the whole identifier table. If anything survived a round, the window of the
// second round would get a number above 2 and the pixmap one above 3.
TEST(X11Win32Display, ReopensWithTheRootAsOneAndTheFirstWindowAsTwo) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(DefaultGC(d, 0), nullptr);
        // The root takes identifier 1 when the display opens, so the first window gets 2. Windows
        // and pixmaps draw from one sequence, which is why the pixmap on the next line gets 3.
        EXPECT_EQ(XCreateSimpleWindow(d, RootWindow(d, 0), 0, 0, 10, 10, 0, 0, 0), 2u);
        EXPECT_EQ(XCreatePixmap(d, 2, 4, 4, 32), 3u);
        EXPECT_EQ(XCloseDisplay(d), 0);
    }
}

// The module lock makes concurrent first opens agree on one display.
TEST(X11Win32Display, ConcurrentOpensShareOneDisplay) {
    // The vector has its full size before any thread starts, so each thread writes its own element
    // and nothing is reallocated under it. The index is captured by value because the loop changes
    // it while threads are running.
    const int kThreads = 8;
    std::vector<Display*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&got, i] { got[i] = XOpenDisplay(nullptr); });
    // Joining comes before the results are read: it makes each thread's write visible here, and a
    // std::thread destroyed while still joinable would end the program.
    for (std::thread& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (Display* d : got) EXPECT_EQ(d, got[0]);
    XCloseDisplay(got[0]);
}

TEST(X11Win32Display, CreatingAWindowOpensTheDisplay) {
    // A null display is enough for this call. The result 2 shows that the root already holds 1, so
    // the implicit open builds the same table as XOpenDisplay does.
    Window w = XCreateSimpleWindow(nullptr, 1, 0, 0, 10, 10, 0, 0, 0);
    EXPECT_EQ(w, 2u);
    // This must return the display that the window call opened. A second, fresh display would not
    // know the window, and the geometry request below would return 0.
    Display* d = XOpenDisplay(nullptr);
    unsigned width = 0;
    // Outputs that are not wanted may be null; only the width is written here.
    EXPECT_EQ(XGetGeometry(d, w, nullptr, nullptr, nullptr, &width, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(width, 10u);
    XCloseDisplay(d);
}

using X11Win32 = XDisplayTest;

TEST_F(X11Win32, ScreenAccessors) {
    EXPECT_EQ(DefaultScreen(dpy), 0);
    EXPECT_EQ(RootWindow(dpy, 0), 1u);
    EXPECT_EQ(DefaultRootWindow(dpy), 1u);
    EXPECT_EQ(BlackPixel(dpy, 0), 0x000000u);
    EXPECT_EQ(WhitePixel(dpy, 0), 0xffffffu);
    EXPECT_EQ(DefaultDepth(dpy, 0), 32);
    EXPECT_EQ(DefaultColormap(dpy, 0), 1u);
    // The root's size is compared with the live system metrics, so the test holds at any screen
    // resolution.
    EXPECT_EQ(DisplayWidth(dpy, 0), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(DisplayHeight(dpy, 0), GetSystemMetrics(SM_CYSCREEN));
    Visual* v = DefaultVisual(dpy, 0);
    ASSERT_EQ(static_cast<void*>(v), static_cast<void*>(dpy));  // the visual opens the display record
    EXPECT_EQ(v->visualid, 0x21u);
    EXPECT_EQ(v->c_class, TrueColor);
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so colours in these tests
    // read as 0xRRGGBB. Eight bits a channel also give the 256 map entries, 2 to the power 8.
    EXPECT_EQ(v->red_mask, 0xff0000u);
    EXPECT_EQ(v->green_mask, 0x00ff00u);
    EXPECT_EQ(v->blue_mask, 0x0000ffu);
    EXPECT_EQ(v->bits_per_rgb, 8);
    EXPECT_EQ(v->map_entries, 256);
    EXPECT_EQ(DefaultGC(nullptr, 0), nullptr);
}

TEST_F(X11Win32, RequestsExtensionsAndFree) {
    // Asking for the number also uses it up. If the first call returns n, the second returns n +
    // 1, the flush takes n + 2, and the third call returns n + 3.
    unsigned long first = XNextRequest(dpy);
    EXPECT_EQ(XNextRequest(dpy), first + 1);
    XFlush(dpy);
    EXPECT_EQ(XNextRequest(dpy), first + 3);  // a flush is a request too
    EXPECT_EQ(XNextRequest(nullptr), 0u);
    // The outputs start at 7 so that the zeros checked below must have been written by the refused
    // query and cannot be left over.
    int major = 7, event = 7, error = 7;
    EXPECT_EQ(XQueryExtension(dpy, "MIT-SHM", &major, &event, &error), 0);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(event, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(XQueryExtension(dpy, "XTEST", nullptr, nullptr, nullptr), 0);
}

// The lock is recursive: a holder may call every other entry point.
TEST_F(X11Win32, TheDisplayLockIsRecursive) {
    // The lock is taken twice, and the calls that follow run while it is held. With a lock that is
    // not recursive, the second line would already block the thread on itself.
    XLockDisplay(dpy);
    XLockDisplay(dpy);
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 8, 8, 0, 0, 0x123456);
    EXPECT_EQ(pixel_of(dpy, w, 3, 3), 0x123456u);
    XSync(dpy, False);
    // Each lock needs its own unlock. After only one of them this thread would still own the lock,
    // the thread below would wait for it, and the join would not return.
    XUnlockDisplay(dpy);
    XUnlockDisplay(dpy);
    // Another thread gets the lock once it is free.
    std::thread t([this] {
        XLockDisplay(dpy);
        XInternAtom(dpy, "FROM_THREAD", False);
        XUnlockDisplay(dpy);
    });
    t.join();
    // With True the call only looks the name up, so a nonzero result proves that the other
    // thread's atom is in the shared table.
    EXPECT_NE(XInternAtom(dpy, "FROM_THREAD", True), 0u);
}

// Titles carry the process id: other test programs share the desktop.
std::string titled(const char* name) { return std::string(name) + "-" + std::to_string(GetCurrentProcessId()); }
// FindWindowW compares the class and the whole title, so the window must have been given its title
// with XStoreName first. The result is null when no such window exists, which the destruction test
// uses.
HWND hwnd_titled(const char* name) { return FindWindowW(L"QuilletXWin32", utf8_to_wide(titled(name)).c_str()); }

TEST_F(X11Win32, AWindowHasExactlyTheRequestedClientAreaFilledWithItsBackground) {
    Window w = XCreateSimpleWindow(dpy, 1, 30, 40, 400, 300, 5, 0xff0000, 0x336699);
    ASSERT_EQ(w, 2u);
    // XStoreName takes UTF-8: the bytes c3 a9 are the single character U+00E9. The wide title is
    // spelled out in the lookup below, without utf8_to_wide, so the emulation's conversion is
    // checked against an independent value.
    XStoreName(dpy, w, titled("h\xc3\xa9llo").c_str());
    HWND h = FindWindowW(L"QuilletXWin32", (L"h\u00e9llo-" + std::to_wstring(GetCurrentProcessId())).c_str());
    ASSERT_NE(h, nullptr);
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_FALSE(IsWindowVisible(h));
    std::vector<std::string> rows = picture(dpy, w, 400, 300);
    // The nine probes are the corners, the edge middles and the centre. Coordinates 399 and 299
    // are the last ones inside, so a buffer one pixel short would fail here.
    for (int x : {0, 199, 399})
        for (int y : {0, 150, 299}) EXPECT_EQ(pixel_of(dpy, w, x, y), 0x336699u) << x << "," << y;
    XWindowAttributes wa;
    ASSERT_EQ(XGetWindowAttributes(dpy, w, &wa), 1);
    EXPECT_EQ(wa.width, 400);
    EXPECT_EQ(wa.height, 300);
    EXPECT_EQ(wa.depth, 32);
    EXPECT_EQ(wa.root, 1u);
    EXPECT_EQ(wa.c_class, TrueColor);
    EXPECT_EQ(wa.colormap, 1u);
    // The window was created with a border of 5, but none is kept: the attributes report 0.
    EXPECT_EQ(wa.border_width, 0);
    EXPECT_EQ(wa.map_state, IsUnmapped);
    EXPECT_EQ(static_cast<void*>(wa.visual), static_cast<void*>(dpy));
    // Position and size refer to different rectangles. The attributes' x and y are the corner of
    // the outer frame, while width and height are those of the client area inside it.
    GetWindowRect(h, &r);
    EXPECT_EQ(wa.x, r.left);
    EXPECT_EQ(wa.y, r.top);
    EXPECT_EQ(r.left, 30);  // the outer window's position, taken literally
    EXPECT_EQ(r.top, 40);
}

TEST_F(X11Win32, GeometryOfTheRootAWindowAndAPixmap) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 64, 48, 0, 0, 0);
    Pixmap p = XCreatePixmap(dpy, w, 7, 5, 1);
    struct Case {
        Drawable d;
        unsigned width, height, depth;
    } cases[] = {
        {1, static_cast<unsigned>(GetSystemMetrics(SM_CXSCREEN)), static_cast<unsigned>(GetSystemMetrics(SM_CYSCREEN)), 32},
        {w, 64, 48, 32},
        {p, 7, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        Window root = 0;
        // The starting values are ones that no case expects, 9 where 0 is wanted and 0 where a
        // size is wanted, so an output the call leaves unwritten fails the check.
        int x = 9, y = 9;
        unsigned width = 0, height = 0, border = 9, depth = 0;
        ASSERT_EQ(XGetGeometry(dpy, c.d, &root, &x, &y, &width, &height, &border, &depth), 1);
        EXPECT_EQ(root, 1u);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(border, 0u);
        EXPECT_EQ(depth, c.depth);
    }
}

// Every window call refuses identifiers that name nothing: 0, one past the
// table, and (for the calls that need a window handle) a pixmap.
TEST_F(X11Win32, InvalidIdentifiersGetTheFailureValues) {
    Pixmap p = XCreatePixmap(dpy, 1, 4, 4, 32);  // 2
    XWindowAttributes wa;
    // The pixmap above took 2, so 3 is the first free identifier. Nothing inside this loop may
    // create a window or pixmap, or 3 would become valid.
    for (Window bad : {Window{0}, Window{3}, Window{1000}}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(XDestroyWindow(dpy, bad), 0);
        EXPECT_EQ(XMapWindow(dpy, bad), 0);
        EXPECT_EQ(XUnmapWindow(dpy, bad), 0);
        EXPECT_EQ(XResizeWindow(dpy, bad, 5, 5), 0);
        EXPECT_EQ(XMoveResizeWindow(dpy, bad, 0, 0, 5, 5), 0);
        EXPECT_EQ(XGetWindowAttributes(dpy, bad, &wa), 0);
        EXPECT_EQ(XGetGeometry(dpy, bad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(XClearWindow(dpy, bad), 0);
        EXPECT_EQ(XClearArea(dpy, bad, 0, 0, 1, 1, True), 0);
        // These report success whatever they are given.
        EXPECT_EQ(XRaiseWindow(dpy, bad), 1);
        EXPECT_EQ(XMoveWindow(dpy, bad, 1, 1), 1);
        EXPECT_EQ(XStoreName(dpy, bad, "x"), 1);
        EXPECT_EQ(XSelectInput(dpy, bad, ExposureMask), 1);
        EXPECT_EQ(XSetWindowBackground(dpy, bad, 1), 1);
    }
    EXPECT_EQ(XPending(dpy), 0);  // the refused clear queued no Expose
    EXPECT_EQ(XMapWindow(dpy, p), 0);
    EXPECT_EQ(XUnmapWindow(dpy, p), 0);
    EXPECT_EQ(XResizeWindow(dpy, p, 5, 5), 0);
    EXPECT_EQ(XGetWindowAttributes(dpy, p, nullptr), 0);
    EXPECT_EQ(XClearWindow(dpy, p), 1);  // a pixmap has a buffer
}

TEST_F(X11Win32, ResizingKeepsTheTopLeftAndFillsTheRestWithTheBackground) {
    const unsigned long bg = 0x00aa00, ink = 0x0000ff;
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 400, 300, 0, 0, bg);
    XStoreName(dpy, w, titled("resize").c_str());
    GC gc = DefaultGC(dpy, 0);
    XSetForeground(dpy, gc, ink);
    // The block covers x 150 to 399 and y 250 to 299. Shrinking the width to 200 and growing the
    // height to 500 keeps the common 200 x 300 area, so ink is left at x 150 to 199 only.
    XFillRectangle(dpy, w, gc, 150, 250, 250, 50);  // bottom-right corner block
    ASSERT_EQ(XResizeWindow(dpy, w, 200, 500), 1);
    RECT r;
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    GetClientRect(hwnd_titled("resize"), &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 500);
    unsigned width = 0, height = 0;
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr);
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 500u);
    struct Probe {
        int x, y;
        unsigned long want;
    } probes[] = {
        {0, 0, bg}, {149, 249, bg}, {150, 250, ink}, {199, 299, ink}, {199, 300, bg}, {0, 499, bg}, {199, 499, bg},
    };
    // The probes sit in pairs on both sides of an edge: (149, 249) and (150, 250) at the corner of
    // the ink, (199, 299) and (199, 300) where the old buffer ended and the new background begins.
    for (const Probe& p : probes) EXPECT_EQ(pixel_of(dpy, w, p.x, p.y), p.want) << p.x << "," << p.y;
    // The same size again changes nothing; XMoveResizeWindow moves, then resizes
    // (to a width above the frame's own minimum, which holds its title buttons).
    EXPECT_EQ(XResizeWindow(dpy, w, 200, 500), 1);
    EXPECT_EQ(pixel_of(dpy, w, 150, 250), ink);
    EXPECT_EQ(XMoveResizeWindow(dpy, w, 20, 10, 160, 50), 1);
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, w, &wa);
    EXPECT_EQ(wa.x, 20);
    EXPECT_EQ(wa.y, 10);
    EXPECT_EQ(wa.width, 160);
    EXPECT_EQ(wa.height, 50);
}

TEST_F(X11Win32, ClearWindowUsesTheLatestBackground) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 6, 4, 0, 0, 0x111111);
    // The background is only remembered for later clears. The buffer still holds the colour from
    // creation until XClearWindow fills it, corner to corner.
    EXPECT_EQ(XSetWindowBackground(dpy, w, 0x222222), 1);
    EXPECT_EQ(pixel_of(dpy, w, 2, 2), 0x111111u);  // nothing is redrawn by setting it
    EXPECT_EQ(XClearWindow(dpy, w), 1);
    EXPECT_EQ(pixel_of(dpy, w, 0, 0), 0x222222u);
    EXPECT_EQ(pixel_of(dpy, w, 5, 3), 0x222222u);
    // Unlike XClearArea with its last argument True, clearing the whole window queues no Expose
    // event.
    EXPECT_EQ(XPending(dpy), 0);
}

// One clear request and the picture it must leave. The position may be negative or outside the
// window, because the Expose event has to repeat it unclipped.
struct ClearCase {
    int x, y;
    unsigned width, height;
    std::vector<std::string> after;  // '.' cleared to the background, '#' left alone
};

// An 8 x 4 window painted white, then cleared with a black background.
TEST_F(X11Win32, ClearAreaClipsToTheBufferAndExposesTheRectangleAsPassed) {
    // The second case asks for columns 6 to 15 and rows 2 to 11, of which the window has 6 to 7
    // and 2 to 3. The third asks for columns -3 to 1 and rows -2 to 0, which leaves two pixels of
    // the top row.
    const ClearCase cases[] = {
        {2, 1, 3, 2, {"########", "##...###", "##...###", "########"}},
        {6, 2, 10, 10, {"########", "########", "######..", "######.."}},
        {-3, -2, 5, 3, {"..######", "########", "########", "########"}},
        {1, 1, 0, 2, {"########", "########", "########", "########"}},  // width 0 clears nothing
        {1, 1, 3, 0, {"########", "########", "########", "########"}},
        {9, 0, 4, 4, {"########", "########", "########", "########"}},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 8, 4, 0, 0, 0x000000);
        XSetForeground(dpy, DefaultGC(dpy, 0), 0xffffff);
        // A null context stands for the display's default one, whose foreground was set to white
        // on the line before.
        XFillRectangle(dpy, w, nullptr, 0, 0, 8, 4);
        ASSERT_EQ(XClearArea(dpy, w, c.x, c.y, c.width, c.height, True), 1);
        EXPECT_EQ(rows_text(picture(dpy, w, 8, 4)), rows_text(c.after));
        XEvent e;
        // The check takes the event out of the queue. That matters for the end of the round, where
        // finding no Expose must mean that the second clear queued none.
        ASSERT_TRUE(XCheckTypedEvent(dpy, Expose, &e));
        EXPECT_EQ(e.xexpose.window, w);
        EXPECT_EQ(e.xexpose.x, c.x);
        EXPECT_EQ(e.xexpose.y, c.y);
        EXPECT_EQ(e.xexpose.width, static_cast<int>(c.width));
        EXPECT_EQ(e.xexpose.height, static_cast<int>(c.height));
        EXPECT_EQ(e.xexpose.count, 0);
        EXPECT_EQ(XClearArea(dpy, w, c.x, c.y, c.width, c.height, False), 1);
        EXPECT_FALSE(XCheckTypedEvent(dpy, Expose, &e));  // no exposures, no event
    }
}

TEST_F(X11Win32, MapStateFollowsMapAndUnmapOnScreen) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 50, 40, 0, 0, 0);
    XStoreName(dpy, w, titled("mapping").c_str());
    // The Win32 window exists from creation on, hidden, so its handle can be looked up before
    // mapping and stays the same through mapping and unmapping.
    HWND h = hwnd_titled("mapping");
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, w, &wa);
    EXPECT_EQ(wa.map_state, IsUnmapped);
    EXPECT_EQ(XMapWindow(dpy, w), 1);
    XGetWindowAttributes(dpy, w, &wa);
    EXPECT_EQ(wa.map_state, IsViewable);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(XUnmapWindow(dpy, w), 1);
    XGetWindowAttributes(dpy, w, &wa);
    EXPECT_EQ(wa.map_state, IsUnmapped);
    EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(X11Win32, MapRaisedShowsAndRaisesOnScreen) {
    Window below = XCreateSimpleWindow(dpy, 1, 0, 0, 50, 40, 0, 0, 0);
    Window above = XCreateSimpleWindow(dpy, 1, 0, 0, 50, 40, 0, 0, 0);
    HWND b = window_handle(dpy, below), a = window_handle(dpy, above);
    // The other window is mapped first, so the second one has to be raised above it as well as
    // shown.
    XMapWindow(dpy, above);
    EXPECT_EQ(XMapRaised(dpy, below), 1);
    EXPECT_TRUE(IsWindowVisible(b));
    // Among the top-level windows, the raised one now comes first.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        // The walk goes from the top of the stacking order down. Windows of other programs are
        // skipped, and the first of these two to appear must be the raised one.
        if (w != a && w != b) continue;
        EXPECT_EQ(w, b);
        break;
    }
    EXPECT_EQ(XMapRaised(dpy, 999), 0);
}

TEST_F(X11Win32, ADestroyedWindowStaysADrawingTargetOnScreen) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, 0x000000);
    XStoreName(dpy, w, titled("doomed").c_str());
    // The window is mapped first, so the IsUnmapped found after the destruction is a change of
    // state and not the one it was created with.
    XMapWindow(dpy, w);
    EXPECT_EQ(XDestroyWindow(dpy, w), 1);
    EXPECT_EQ(hwnd_titled("doomed"), nullptr);
    // Mapping needs a Win32 window, which is gone, so it fails. Attributes and drawing need only
    // the table entry and its buffer, and both outlive the window.
    EXPECT_EQ(XMapWindow(dpy, w), 0);
    XWindowAttributes wa;
    ASSERT_EQ(XGetWindowAttributes(dpy, w, &wa), 1);
    EXPECT_EQ(wa.map_state, IsUnmapped);
    XSetForeground(dpy, DefaultGC(dpy, 0), 0xabcdef);
    EXPECT_EQ(XFillRectangle(dpy, w, nullptr, 0, 0, 10, 10), 1);
    EXPECT_EQ(pixel_of(dpy, w, 4, 4), 0xabcdefu);
    EXPECT_EQ(XDestroyWindow(dpy, w), 1);  // still a valid identifier
}

// Nothing is drawn on the screen until the buffer is presented.
TEST_F(X11Win32, FlushPresentsTheBackBufferOnScreen) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 40, 30, 0, 0, 0x0000ff);
    XStoreName(dpy, w, titled("present").c_str());
    XMapWindow(dpy, w);
    HWND h = hwnd_titled("present");
    HDC dc = GetDC(h);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));  // mapping presented the background
    XSetForeground(dpy, DefaultGC(dpy, 0), 0xff0000);
    XFillRectangle(dpy, w, nullptr, 0, 0, 40, 30);
    // The red fill has reached only the back buffer, so the screen still shows the blue that
    // mapping put there. The flush on the next line makes it red.
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
    XFlush(dpy);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
    // A third colour is used so that XSync has to present by itself; red would already be on the
    // screen from the flush.
    XSetForeground(dpy, DefaultGC(dpy, 0), 0x00ff00);
    XFillRectangle(dpy, w, nullptr, 0, 0, 40, 30);
    XSync(dpy, False);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 255, 0));
    ReleaseDC(h, dc);
}

TEST_F(X11Win32, SyncWithDiscardDropsEveryEventIncludingThoseItPumps) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, 0);
    XStoreName(dpy, w, titled("sync").c_str());
    HWND h = hwnd_titled("sync");
    XClearArea(dpy, w, 0, 0, 1, 1, True);  // queued now
    PostMessageW(h, WM_CLOSE, 0, 0);       // queued by the pump inside XSync
    XSync(dpy, False);
    // One event is the Expose queued by the clear, the other comes from WM_CLOSE, which is turned
    // into an X event and does not close the window. XPending counts them without removing them.
    EXPECT_EQ(XPending(dpy), 2);
    PostMessageW(h, WM_CLOSE, 0, 0);
    // Three events are dropped: the two still queued and the one from the message just posted. The
    // discard must therefore come after the pump, or the last one would remain.
    XSync(dpy, True);
    EXPECT_EQ(XPending(dpy), 0);
}

// The exact values need an atom table that is still empty when the test begins, because closing a
// display does not empty it.
TEST(X11Win32Atoms, NoAtomIsPredefinedAndValuesStartAt100) {
    Display* d = XOpenDisplay(nullptr);
    // A failed lookup must not use up a number either: the first name really created still gets
    // 100.
    EXPECT_EQ(XInternAtom(d, "NEVER_INTERNED", True), 0u);  // creates nothing
    EXPECT_EQ(XInternAtom(d, "WM_PROTOCOLS", False), 100u);
    EXPECT_EQ(XInternAtom(d, "WM_PROTOCOLS", False), 100u);
    EXPECT_EQ(XInternAtom(d, "WM_PROTOCOLS", True), 100u);
    EXPECT_EQ(XInternAtom(d, "NEVER_INTERNED", True), 0u);
    EXPECT_EQ(XInternAtom(d, "WM_DELETE_WINDOW", False), 101u);
    EXPECT_EQ(XInternAtom(d, nullptr, False), 0u);  // a null name makes no atom
    EXPECT_EQ(XInternAtom(d, "", False), 102u);
    XCloseDisplay(d);
    // Atoms outlive the display.
    d = XOpenDisplay(nullptr);
    // With True nothing can be created, so 101 has to come from the table that the first display
    // left behind.
    EXPECT_EQ(XInternAtom(d, "WM_DELETE_WINDOW", True), 101u);
    EXPECT_EQ(XInternAtom(d, "AFTER_REOPEN", False), 103u);
    XCloseDisplay(d);
}

// Many names at once, as one by one; a name that must exist and does not
// gets None, and the call says not all were there.
TEST(X11Win32Atoms, ManyAtOnceAsOneByOne) {
    Display* d = XOpenDisplay(nullptr);
    char known[] = "WM_PROTOCOLS", fresh[] = "MANY_AT_ONCE", missing[] = "NEVER_MADE", string[] = "STRING";
    Atom protocols = XInternAtom(d, known, False);
    char* names[] = {known, fresh, string};
    Atom atoms[3] = {};
    // The result is nonzero only when each name got an atom. Here False lets the missing one be
    // created, so the call succeeds.
    EXPECT_NE(XInternAtoms(d, names, 3, False, atoms), 0);
    EXPECT_EQ(atoms[0], protocols);
    // Looking the name up with True shows that the batch call stored it in the same table that
    // XInternAtom reads.
    EXPECT_EQ(atoms[1], XInternAtom(d, fresh, True));
    EXPECT_NE(atoms[1], None);
    // This name has a fixed value below 100 and does not take a number from the sequence.
    EXPECT_EQ(atoms[2], 31u);  // XA_STRING
    char* some_missing[] = {known, missing};
    Atom two[2] = {};
    // One missing name makes the whole call return 0, but the array is still filled: the known
    // name gets its atom and the missing one None.
    EXPECT_EQ(XInternAtoms(d, some_missing, 2, True, two), 0);
    EXPECT_EQ(two[0], protocols);
    EXPECT_EQ(two[1], static_cast<Atom>(None));
    EXPECT_EQ(XInternAtom(d, missing, True), static_cast<Atom>(None));  // still not made
    XCloseDisplay(d);
}

TEST(X11Win32Atoms, NamesAreMallocCopies) {
    Display* d = XOpenDisplay(nullptr);
    // This also relies on an empty atom table, since 100 is the first number handed out.
    EXPECT_EQ(XGetAtomName(d, 100), nullptr);
    Atom a = XInternAtom(d, "_NET_WM_NAME", False);
    char* name = XGetAtomName(d, a);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "_NET_WM_NAME");
    // Writing into the returned string and asking again shows that the table's own text is not the
    // memory the caller got. Each returned string must be released with XFree.
    name[0] = 'X';  // the caller's own copy
    EXPECT_EQ(XFree(name), 1);
    char* again = XGetAtomName(d, a);
    EXPECT_STREQ(again, "_NET_WM_NAME");
    XFree(again);
    // Numbers are given out in sequence, so the one after the newest atom has no name yet.
    EXPECT_EQ(XGetAtomName(d, a + 1), nullptr);
    XCloseDisplay(d);
}

}  // namespace

// Resizing: the size hints' limits, the window's new size as X reports it, and
// the back buffer that follows.
namespace {

using X11Win32Resize = XWindowTest;

struct Size {
    long cx, cy;
};

// The client rectangle's origin is (0, 0), so right and bottom are the size as Win32 sees it. The
// tests compare this with geometry, which is the size as X reports it.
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

// Turns a client size into the size of the whole frame. AdjustWindowRect moves left and top below
// zero, so the differences are needed and not just right and bottom. FALSE means that there is no
// menu bar.
Size outer(int width, int height) {
    RECT r = {0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return Size{r.right - r.left, r.bottom - r.top};
}

// Asks the window for its limits by sending the message directly, without resizing anything. The
// maximum is preset to 5000 and the minimum to 0, so values that come back unchanged mean that no
// limit is set.
MINMAXINFO limits(HWND h) {
    MINMAXINFO info = {};
    info.ptMaxTrackSize = {5000, 5000};
    SendMessageW(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

// EXPECT_EQ needs this comparison, and the stream operator below lets failures and SCOPED_TRACE
// print a size as, say, 640x480.
bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
std::ostream& operator<<(std::ostream& os, Size s) { return os << s.cx << "x" << s.cy; }

// Larger and back: X's view of the size, the Win32 client area and the buffer
// agree, and every new pixel can be drawn.
TEST_F(X11Win32Resize, ResizingToLargerAndBackMovesTheSizeEverywhere) {
    // Without this mask the resizes would queue no ConfigureNotify, and the event checks in the
    // loop would find nothing.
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
        // This is the last pixel of the new size. After the step from 200 x 150 to 333 x 222 it is
        // (332, 221), which lies outside the old buffer.
        XDrawPoint(dpy, w, nullptr, s.cx - 1, s.cy - 1);
        EXPECT_EQ(pixel_of(dpy, w, s.cx - 1, s.cy - 1), 0x00ff00u);
        // Each resize must yield exactly one event. Draining here also empties the queue, so the
        // next round counts only its own.
        std::vector<XEvent> got = drain_events(dpy);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, ConfigureNotify);
        EXPECT_EQ(got[0].xconfigure.width, s.cx);
        EXPECT_EQ(got[0].xconfigure.height, s.cy);
    }
    // The size given is the client area's, but the position is that of the outer frame, as
    // GetWindowRect confirms below.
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
    // Only the fields named in the flags count. The maximum is not flagged yet, so the preset 5000
    // must come back untouched.
    hints.flags = PMinSize;
    hints.min_width = 300;
    hints.min_height = 220;
    XSetWMNormalHints(dpy, w, &hints);
    MINMAXINFO info = limits(h);
    EXPECT_EQ(info.ptMinTrackSize.x, outer(300, 220).cx);
    EXPECT_EQ(info.ptMinTrackSize.y, outer(300, 220).cy);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000);

    XSelectInput(dpy, w, StructureNotifyMask);
    // Each axis is limited by itself: the width 100 is raised to 300, while the height 500 is
    // above its minimum and stays. The single event reports the size reached, not the one
    // requested.
    ASSERT_EQ(XResizeWindow(dpy, w, 100, 500), 1);
    EXPECT_EQ(client_size(h), (Size{300, 500}));
    EXPECT_EQ(geometry(dpy, w), (Size{300, 500}));
    std::vector<XEvent> got = drain_events(dpy);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].xconfigure.width, 300);
    EXPECT_EQ(got[0].xconfigure.height, 500);

    // SetWindowPos takes the frame's size, so the client size is converted first. Both 50 and 40
    // are below the minimum and end up as 300 and 220.
    Size small = outer(50, 40);  // as a drag of the frame's edge would ask
    SetWindowPos(h, nullptr, 0, 0, small.cx, small.cy, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(client_size(h), (Size{300, 220}));
    EXPECT_EQ(geometry(dpy, w), (Size{300, 220}));

    // New hints replace the old ones as a whole, so PMinSize is named again to keep the minimum.
    hints.flags = PMinSize | PMaxSize;
    hints.max_width = 400;
    hints.max_height = 300;
    XSetWMNormalHints(dpy, w, &hints);
    info = limits(h);
    EXPECT_EQ(info.ptMaxTrackSize.x, outer(400, 300).cx);
    EXPECT_EQ(info.ptMaxTrackSize.y, outer(400, 300).cy);
    XResizeWindow(dpy, w, 900, 900);
    EXPECT_EQ(geometry(dpy, w), (Size{400, 300}));

    // The old minimum and maximum are still in the structure, but without their flags they must be
    // ignored.
    hints.flags = 0;  // no limits any more
    XSetWMNormalHints(dpy, w, &hints);
    info = limits(h);
    EXPECT_EQ(info.ptMinTrackSize.x, 0);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000);
    XSetWMNormalHints(dpy, w, nullptr);  // refused quietly
    XSetWMNormalHints(dpy, 999, &hints);
}

}  // namespace
