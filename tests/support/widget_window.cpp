/*
 * Gives widget tests a mapped 600 by 300 window with a single style and rounding off, lets them
 * send it input, and reads back what was drawn. The helpers share the display, window and style
 * table that SetUp prepares, so it has to succeed first. Input is faked at the display and then
 * awaited on the window, so tests receive events that came through the server.
 */
#include "tests/support/widget_window.h"

#include <X11/Xutil.h>
#include <stdlib.h>

#include "framework/ql_design.h"
#include "tests/support/x_test_display.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"

// All five differ, so a pixel's colour tells which of them was drawn there.
const Srgb kFace{200, 200, 200}, kActive{90, 90, 160}, kBorder{10, 80, 10}, kInk{150, 20, 20},
    kWindowBack{40, 60, 80};

uint32_t word_of(Srgb c) { return rgb_word(c.r, c.g, c.b); }

namespace {
// Covers the event kinds that press, release, motion and key wait for.
const long kInput = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
}

void WidgetWindow::SetUp() {
    dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    scr = DefaultScreen(dpy);
    gc = DefaultGC(dpy, scr);
    polished(false);
    win = map_test_window(dpy, 600, 300, word_of(kWindowBack));
    // Selected before any input is faked, because the server does not deliver events that a client
    // has not asked for.
    XSelectInput(dpy, win, kInput);
    fake_pointer_to(dpy, 300, 150);  // keys go where the pointer is
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False);
    styles.display = dpy;
    styles.window = win;
    styles.screen = scr;
    styles.gc = gc;
    styles.add_style_ex("default", kFace, kActive, kBorder, kInk, 6, 1, "-misc-fixed-medium-r-normal--13-*");
    // font() reads the first entry unchecked, so the test stops here if the style was not added.
    ASSERT_EQ(styles.styles.size(), 1u);
}

void WidgetWindow::TearDown() {
    polished(false);
    if (win) XDestroyWindow(dpy, win);
    XSync(dpy, False);
}

// Replaces the whole design and the recorded rounded fill, not just the one flag. SetUp and
// TearDown both call it with false, so no test inherits the settings of another.
void WidgetWindow::polished(bool on) {
    xf::design_ref() = xf::Design();
    xf::design_ref().rounded = on;
    xf::design_ref().window_bg = kWindowBack;
    unsetenv("QUILLET_ROUNDED");
    xf::rounded_fill_rect() = xf::RoundedFill();
}

// The button event of one kind that the server delivered after the pointer moved.
static XButtonEvent button_event(Display* dpy, Window win, int x, int y, unsigned button, bool down) {
    // The pointer moves first because a button event carries the pointer's position at that
    // moment.
    fake_pointer_to(dpy, x, y);
    fake_button(dpy, button, down);
    const int type = down ? ButtonPress : ButtonRelease;
    XEvent ev{};
    // Motion events are accepted too, so that those caused by the move are taken off the queue and
    // skipped here.
    while (wait_window_event(dpy, win, (down ? ButtonPressMask : ButtonReleaseMask) | PointerMotionMask, ev) &&
           ev.type != type) {
    }
    return ev.xbutton;
}

XButtonEvent WidgetWindow::press(int x, int y, unsigned button) { return button_event(dpy, win, x, y, button, true); }

XButtonEvent WidgetWindow::release(int x, int y, unsigned button) {
    return button_event(dpy, win, x, y, button, false);
}

XMotionEvent WidgetWindow::motion(int x, int y) {
    fake_pointer_to(dpy, x, y);
    XEvent ev{};
    // The last motion event that reached the pointer's new place.
    while (wait_window_event(dpy, win, PointerMotionMask, ev) && (ev.xmotion.x != x || ev.xmotion.y != y)) {
    }
    return ev.xmotion;
}

TypedKey WidgetWindow::key(KeySym keysym) {
    fake_key_tap(dpy, keysym);
    XEvent ev{};
    TypedKey k;
    // A Shift that the key needed comes first; the key itself is the one wanted.
    while (wait_window_event(dpy, win, KeyPressMask, ev)) {
        // Typing "A" may bring a Shift press first, which is passed over. When keysym is itself a
        // modifier, the first press is the answer.
        k = translate_key(ev.xkey);
        if (!IsModifierKey(k.keysym) || IsModifierKey(keysym)) break;
    }
    return k;
}

XFontStruct* WidgetWindow::font() { return styles.styles[0].font; }

int WidgetWindow::text_width(const std::string& s) {
    return XTextWidth(font(), s.data(), static_cast<int>(s.size()));
}

uint32_t WidgetWindow::pixel(int x, int y) {
    // Sends the drawing requests still buffered in Xlib and waits until the server has processed
    // them.
    XSync(dpy, False);
    return pixel_at(dpy, win, x, y);
}

// Counts exact matches from (x0, y0) up to but not including (x1, y1): 10, 10, 20, 15 covers 10 *
// 5 = 50 pixels. An unreadable image fails the test and gives -1.
int WidgetWindow::count_colour(int x0, int y0, int x1, int y1, Srgb c) {
    XSync(dpy, False);
    XImage* img = XGetImage(dpy, win, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                            AllPlanes, ZPixmap);
    if (!img) {
        ADD_FAILURE() << "XGetImage failed";
        return -1;
    }
    int n = 0;
    // Compared with the low 24 bits of each pixel, as the bits above them need not be zero.
    uint32_t want = word_of(c);
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x)
            if ((static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff) == want) ++n;
    XDestroyImage(img);
    return n;
}
