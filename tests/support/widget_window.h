// A fixture for widget tests: a mapped window on the test server with a
// registered style, into which a widget is attached, and real input whose
// events come back through the server for the widget's handlers.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

#include "framework/srgb.h"
#include "tests/support/x_input.h"
#include "widgets/style.h"

// Colours of the fixture's style, distinct from each other and from the
// window background so that pixels tell them apart.
extern const Srgb kFace, kActive, kBorder, kInk, kWindowBack;

class WidgetWindow : public ::testing::Test {
protected:
    Display* dpy = nullptr;
    int scr = 0;
    Window win = 0;
    GC gc = nullptr;
    SStyle_Manager styles;

    // A 600 x 300 window at the root's origin, the plain look, one style
    // ("default", radius 6, the 13-pixel fixed font).
    void SetUp() override;
    void TearDown() override;

    template <class Widget>
    void attach(Widget& w, int x0, int y0, int x1, int y1) {
        w.display = dpy;
        w.screen = scr;
        w.window = win;
        w.gc = gc;
        w.style_manager = &styles;
        w.x0 = x0;
        w.y0 = y0;
        w.x1 = x1;
        w.y1 = y1;
    }

    // Turns the polished look on, as a theme does.
    void polished(bool on);

    // Real input at window coordinates; each returns the event the server
    // delivered to the window.
    XButtonEvent press(int x, int y, unsigned button = 1);
    XButtonEvent release(int x, int y, unsigned button = 1);
    XMotionEvent motion(int x, int y);
    TypedKey key(KeySym keysym);

    // Width of a text in the style's font, measured by the server.
    int text_width(const std::string& s);
    XFontStruct* font();

    // Pixels of the window, 0xRRGGBB.
    uint32_t pixel(int x, int y);
    // How many pixels of the rectangle have the colour.
    int count_colour(int x0, int y0, int x1, int y1, Srgb c);
};

uint32_t word_of(Srgb c);
