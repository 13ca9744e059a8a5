// The window capture against the test's Xvfb. XGetImage is wrapped at link
// time (--wrap) so that the tests count the captures and can draw between two
// of them, which no timing could arrange reliably.
#include <gtest/gtest.h>

#include "framework/ql_screenshot.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/png_decode.h"
#include "tests/support/temp_tree.h"
#include "tests/support/x_test_display.h"

namespace {

int g_captures = 0;
std::function<void()> g_after_first_capture;

}  // namespace

extern "C" XImage* __real_XGetImage(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);

extern "C" XImage* __wrap_XGetImage(Display* d, Drawable w, int x, int y, unsigned width, unsigned height,
                                    unsigned long planes, int format) {
    XImage* img = __real_XGetImage(d, w, x, y, width, height, planes, format);
    if (++g_captures == 1 && g_after_first_capture) g_after_first_capture();
    return img;
}

namespace {

const unsigned long kMarker = 0xcc3311;

// A window's pixels: background everywhere, the marker in (4, 3)..(14, 9).
std::vector<uint8_t> expected(int w, int h, unsigned long bg) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned long c = x >= 4 && x < 14 && y >= 3 && y < 9 ? kMarker : bg;
            rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return rgb;
}

void draw_marker(Display* dpy, Window win) {
    GC gc = XCreateGC(dpy, win, 0, nullptr);
    XSetForeground(dpy, gc, kMarker);
    XFillRectangle(dpy, win, gc, 4, 3, 10, 6);
    XFreeGC(dpy, gc);
    XSync(dpy, False);
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dpy_ = test_display();
        ASSERT_NE(dpy_, nullptr);
        g_captures = 0;
        g_after_first_capture = nullptr;
    }
    void TearDown() override { g_after_first_capture = nullptr; }

    bool shoot(Window win, int fallback_w, int fallback_h, const std::string& rel) {
        g_captures = 0;
        err_.clear();
        return ql_screenshot_window(dpy_, win, fallback_w, fallback_h, tree_.path(rel), err_);
    }

    bool exists(const std::string& rel) const {
        struct stat st;
        return stat(tree_.path(rel).c_str(), &st) == 0;
    }

    void expect_file(const std::string& rel, int w, int h, const std::vector<uint8_t>& rgb) {
        DecodedPng d = decode_png_independently(tree_.path(rel));
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        EXPECT_TRUE(d.rgb == rgb) << "the file differs from the window";
    }

    Display* dpy_ = nullptr;
    TempTree tree_;
    std::string err_;
};

TEST_F(Screenshot, DrawnWindowIsWrittenAfterOneCapture) {
    Window win = map_test_window(dpy_, 37, 21, 0x336699);
    draw_marker(dpy_, win);
    ASSERT_TRUE(shoot(win, 0, 0, "a/b/w.png")) << err_;
    EXPECT_EQ(g_captures, 1);
    expect_file("a/b/w.png", 37, 21, expected(37, 21, 0x336699));
    XDestroyWindow(dpy_, win);
}

TEST_F(Screenshot, WindowDrawnAfterABlackCaptureIsTakenAgain) {
    Window win = map_test_window(dpy_, 30, 12, 0x000000);
    Display* other = extra_test_display();
    g_after_first_capture = [&] { draw_marker(other, win); };
    ASSERT_TRUE(shoot(win, 0, 0, "w.png")) << err_;
    EXPECT_EQ(g_captures, 2);
    expect_file("w.png", 30, 12, expected(30, 12, 0x000000));
    XDestroyWindow(dpy_, win);
}

TEST_F(Screenshot, WindowThatStaysBlackIsRefused) {
    Window win = map_test_window(dpy_, 16, 16, 0x000000);
    EXPECT_FALSE(shoot(win, 0, 0, "black.png"));
    EXPECT_EQ(err_, "screenshot is solid black after retries");
    EXPECT_EQ(g_captures, 3);
    EXPECT_FALSE(exists("black.png"));
    XDestroyWindow(dpy_, win);
}

// Both fail inside the server; the capture reports it instead of Xlib ending the process.
TEST_F(Screenshot, UnreadableWindowFailsWithoutAFile) {
    int scr = DefaultScreen(dpy_);
    Window unmapped = XCreateSimpleWindow(dpy_, RootWindow(dpy_, scr), 0, 0, 20, 20, 0, 0, 0xffffff);
    EXPECT_FALSE(shoot(unmapped, 0, 0, "u.png"));
    EXPECT_EQ(err_, "XGetImage failed");
    EXPECT_EQ(g_captures, 1);
    XDestroyWindow(dpy_, unmapped);
    XSync(dpy_, False);

    // Gone: the attributes cannot be read, so the fallback size is asked for.
    EXPECT_FALSE(shoot(unmapped, 8, 8, "gone.png"));
    EXPECT_EQ(err_, "XGetImage failed");
    EXPECT_EQ(g_captures, 1);
    // With no fallback size there is nothing to read, which counts as black.
    EXPECT_FALSE(shoot(unmapped, 0, 0, "gone.png"));
    EXPECT_EQ(err_, "screenshot is solid black after retries");
    EXPECT_EQ(g_captures, 0);
    EXPECT_FALSE(exists("u.png"));
    EXPECT_FALSE(exists("gone.png"));

    // The process's own error handling is back in place afterwards.
    XErrorHandler mine = XSetErrorHandler(nullptr);
    XSetErrorHandler(mine);
    EXPECT_NE(mine, nullptr);
}

TEST_F(Screenshot, PathThatCannotBeWrittenIsReported) {
    Window win = map_test_window(dpy_, 10, 10, 0x808080);
    tree_.dir("taken");
    EXPECT_FALSE(shoot(win, 0, 0, "taken"));
    EXPECT_EQ(err_, "cannot write screenshot " + tree_.path("taken"));
    XDestroyWindow(dpy_, win);
}

}  // namespace
