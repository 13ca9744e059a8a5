// The fixture of the painting tests: a real X server's windows and pixmaps,
// read back with XGetImage, and the pixels a card should leave there.
#pragma once

// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <cmath>
#include <utility>
#include <vector>

#include "framework/ql_design.h"
#include "tests/support/x_test_display.h"
#include "widgets/card_cache.h"
#include "widgets/card_draw.h"
#include "widgets/rounded_draw.h"
#include "widgets/rounded_geometry.h"

namespace paint_test {

constexpr uint32_t kBack = 0x336699;

using Point = std::pair<int, int>;

// All pixels of a drawable, row by row, as 0xRRGGBB.
inline std::vector<uint32_t> snapshot(Display* dpy, Drawable d, int w, int h) {
    std::vector<uint32_t> out;
    XImage* img = XGetImage(dpy, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) {
        ADD_FAILURE() << "XGetImage failed";
        return out;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff);
    XDestroyImage(img);
    return out;
}

inline uint32_t blend(uint32_t card, uint32_t under) {
    uint32_t a = card >> 24, out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t s = (card >> shift) & 0xff, w = (under >> shift) & 0xff;
        out |= ((s * a + w * (255 - a)) / 255) << shift;
    }
    return out;
}

inline int lerp(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

// The face colour a card shows at body row py of a card h pixels high.
inline uint32_t face_at_row(Srgb bg, int py, int h) {
    const xf::Design& d = xf::design_ref();
    Srgb top = xf::lighten(bg, d.light_mix), bottom = xf::darken(bg, d.dark_mix);
    double t = py / double(h - 1);
    return rgb_word(lerp(top.r, bottom.r, t), lerp(top.g, bottom.g, t), lerp(top.b, bottom.b, t));
}

class XPaint : public ::testing::Test {
protected:
    void SetUp() override {
        dpy = test_display();
        ASSERT_NE(dpy, nullptr);
        scr = DefaultScreen(dpy);
        gc = DefaultGC(dpy, scr);
        xf::design_ref() = xf::Design();
        xf::design_ref().rounded = true;
        unsetenv("QUILLET_ROUNDED");
        xf::card_cache().clear();
        xf::rounded_fill_rect() = xf::RoundedFill();
        style.bg = Srgb{200, 120, 40};
        style.bg_pixel = rgb_word(200, 120, 40);
        style.border = Srgb{250, 250, 0};
        style.border_pixel = rgb_word(250, 250, 0);
        style.valid = true;
        style.radius = 6;
    }
    void TearDown() override {
        for (Window w : windows) XDestroyWindow(dpy, w);
        for (Pixmap p : pixmaps) XFreePixmap(dpy, p);
        XSync(dpy, False);
        xf::design_ref() = xf::Design();
        unsetenv("QUILLET_ROUNDED");
    }
    Window window(int w, int h) {
        windows.push_back(map_test_window(dpy, w, h, kBack));
        return windows.back();
    }
    // A window at (x, y) on the root, mapped and shown, even partly off the screen.
    Window window_at(int x, int y, int w, int h) {
        Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(w),
                                         static_cast<unsigned>(h), 0, 0, kBack);
        windows.push_back(win);
        XSelectInput(dpy, win, ExposureMask);
        XMapWindow(dpy, win);
        XEvent ev;
        XWindowEvent(dpy, win, ExposureMask, &ev);
        return win;
    }
    Pixmap pixmap(int w, int h) {
        Pixmap p = XCreatePixmap(dpy, DefaultRootWindow(dpy), static_cast<unsigned>(w), static_cast<unsigned>(h),
                                 static_cast<unsigned>(DefaultDepth(dpy, scr)));
        XSetForeground(dpy, gc, kBack);
        XFillRectangle(dpy, p, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        pixmaps.push_back(p);
        return p;
    }
    // The same surface twice: off screen and on screen.
    std::vector<Drawable> both(int w, int h) { return {pixmap(w, h), window(w, h)}; }
    // Every pixel of d after the described card was blended at (x0, y0) over kBack.
    void expect_blended_card(Drawable d, int w, int h, int x0, int y0, const xf::CardSpec& cs) {
        int iw = 0, ih = 0;
        std::vector<uint32_t> card = xf::render_card_rgba(cs, iw, ih);
        int m = xf::card_margin(cs);
        std::vector<uint32_t> got = snapshot(dpy, d, w, h);
        ASSERT_EQ(got.size(), static_cast<size_t>(w * h));
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int cx = x - (x0 - m), cy = y - (y0 - m);
                bool on_card = cx >= 0 && cy >= 0 && cx < iw && cy < ih;
                uint32_t want = on_card ? blend(card[static_cast<size_t>(cy) * iw + cx], kBack) : kBack;
                if (got[static_cast<size_t>(y) * w + x] != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got[y * w + x] << " want "
                                  << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // The card description draw_card builds from the design for a face.
    xf::CardSpec face_spec(int w, int h, int radius, double shadow) {
        const xf::Design& d = xf::design_ref();
        xf::CardSpec s;
        s.width = w;
        s.height = h;
        s.radius = radius;
        s.inset = d.card_inset;
        s.shadow_offset = d.shadow_offset;
        s.shadow_blur = d.shadow_blur;
        s.shadow_alpha = shadow * d.shadow_alpha;
        s.top = Srgb{220, 200, 100};
        s.bottom = Srgb{20, 40, 160};
        s.border_color = Srgb{0, 255, 0};
        s.backdrop = d.window_bg;
        return s;
    }
    bool card(Drawable d, int x0, int y0, int x1, int y1, int radius, double shadow) {
        return xf::draw_card(dpy, d, gc, x0, y0, x1, y1, radius, {220, 200, 100}, {20, 40, 160}, {0, 255, 0},
                             shadow, nullptr);
    }

    Display* dpy = nullptr;
    int scr = 0;
    GC gc = nullptr;
    SStyle style;
    std::vector<Window> windows;
    std::vector<Pixmap> pixmaps;
};

}  // namespace paint_test
