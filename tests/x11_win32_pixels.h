// Shared by the Xlib emulation's tests: an open display per test, and the
// pixels of a drawable read back through XGetImage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

// Opens the display before each test and closes it after.
class XDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Display* dpy = nullptr;
};

struct HWND__;

// And a 200 x 150 window with its Win32 handle, with the thread's key state
// cleared (tests set the modifiers they need).
class XWindowTest : public XDisplayTest {
protected:
    void SetUp() override;
    Window w = 0;
    HWND__* h = nullptr;
};

// The pixel at (x, y) of a drawable, as XGetImage returns it (0 outside).
uint32_t pixel_of(Display* dpy, Drawable d, int x, int y);

// The drawable's top-left w x h pixels as rows of '.' (pixel 0) and '#'
// (anything else), for comparison with a picture drawn by hand.
std::vector<std::string> picture(Display* dpy, Drawable d, int w, int h);

// The number of non-zero pixels in the top-left w x h pixels.
int lit_pixels(Display* dpy, Drawable d, int w, int h);

// Joins rows with newlines, for readable failure messages.
std::string rows_text(const std::vector<std::string>& rows);

// Every queued event, oldest first (XPending pumps the window messages).
std::vector<XEvent> drain_events(Display* dpy);

// The Win32 window behind an emulated window (found by a title set for the purpose).
HWND__* window_handle(Display* dpy, Window w);
