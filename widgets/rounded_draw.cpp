#include "widgets/rounded_draw.h"

#include <algorithm>
#include <cmath>

#include "framework/ql_design.h"
#include "widgets/card_draw.h"
#include "widgets/control_metrics.h"
#include "widgets/rounded_geometry.h"

namespace xf {

namespace {

// X measures arc angles in 64ths of a degree, counterclockwise from three o'clock.
constexpr int kQuarter = 90 * 64;

// Corner boxes in the order top-left, top-right, bottom-right, bottom-left,
// with the start angle of each quarter.
struct Corner {
    int x, y, angle;
};

// Each corner box is 2 * r on a side. For a box from (0, 0) to (100, 40) with r 8, the top-right
// one starts at (84, 0) and its arc runs from 0 to 90 degrees.
void corners(int x0, int y0, int x1, int y1, int r, Corner out[4]) {
    out[0] = Corner{x0, y0, kQuarter};
    out[1] = Corner{x1 - 2 * r, y0, 0};
    out[2] = Corner{x1 - 2 * r, y1 - 2 * r, 3 * kQuarter};
    out[3] = Corner{x0, y1 - 2 * r, 2 * kQuarter};
}

// A negative size cast straight to unsigned would become a huge one, so it is cut to 0 first.
unsigned extent(int v) { return static_cast<unsigned>(std::max(v, 0)); }

// The two face shades come from the style's background, one mixed toward white and one toward
// black; false from draw_card is passed on so that the caller can paint a plain face.
bool face_card(Display* dpy, Drawable d, GC gc, const SStyle& s, int x0, int y0, int x1, int y1, int radius,
               double shadow) {
    const Design& ds = design_ref();
    return draw_card(dpy, d, gc, x0, y0, x1, y1, radius, lighten(s.bg, ds.light_mix), darken(s.bg, ds.dark_mix),
                     s.border, shadow, nullptr);
}

void fill_plain(Display* dpy, Drawable d, GC gc, const SStyle& s, int x0, int y0, int x1, int y1) {
    int w = x1 - x0, h = y1 - y0, r = s.radius;
    XSetForeground(dpy, gc, s.bg_pixel);
    // Corners are cut only when both fit on the shorter side with room between them: r 10 needs
    // more than 20 pixels, else the rectangle stays square.
    if (r > 0 && 2 * r < std::min(w, h)) {
        // Two overlapping bars form a cross that leaves the four corner squares free for the
        // quarter discs.
        XFillRectangle(dpy, d, gc, x0 + r, y0, extent(w - 2 * r), extent(h));
        XFillRectangle(dpy, d, gc, x0, y0 + r, extent(w), extent(h - 2 * r));
        Corner c[4];
        corners(x0, y0, x1, y1, r, c);
        for (const Corner& k : c) XFillArc(dpy, d, gc, k.x, k.y, extent(2 * r), extent(2 * r), k.angle, kQuarter);
        return;
    }
    XFillRectangle(dpy, d, gc, x0, y0, extent(w), extent(h));
}

// The line width stays set in gc after the call, so later lines drawn with it start from this
// width.
void stroke_outline(Display* dpy, Drawable d, GC gc, const SStyle& s, int x0, int y0, int x1, int y1) {
    XSetForeground(dpy, gc, s.border_pixel);
    XGCValues v;
    v.line_width = s.border_width;
    XChangeGC(dpy, gc, GCLineWidth, &v);
    int r = s.radius;
    if (r <= 0) {
        XDrawRectangle(dpy, d, gc, x0, y0, extent(x1 - x0), extent(y1 - y0));
        return;
    }
    XDrawLine(dpy, d, gc, x0 + r, y0, x1 - r, y0);
    XDrawLine(dpy, d, gc, x1, y0 + r, x1, y1 - r);
    XDrawLine(dpy, d, gc, x0, y0 + r, x0, y1 - r);
    XDrawLine(dpy, d, gc, x0 + r, y1, x1 - r, y1);
    Corner c[4];
    corners(x0, y0, x1, y1, r, c);
    for (const Corner& k : c) XDrawArc(dpy, d, gc, k.x, k.y, extent(2 * r), extent(2 * r), k.angle, kQuarter);
}

// A button's corner radius: the small factor whatever the size.
int control_radius(const SStyle& s, int w, int h) {
    const Design& ds = design_ref();
    int base = std::min(std::max(ds.min_radius, style_font_height(s)), 40);
    int cap = static_cast<int>(std::lround(base * ds.radius_scale_small));
    int half = std::min(w, h) / 2;
    // Half the shorter side limits the radius: with a cap of 8, a control 40 by 12 gets 6.
    return half >= cap ? cap : std::max(half, 0);
}

}  // namespace

RoundedFill& rounded_fill_rect() {
    static RoundedFill last;
    return last;
}

bool& shell_rounded_flag() {
    static bool flag = false;
    return flag;
}

void fill_rounded_rect(Display* dpy, Drawable d, GC gc, const SStyle& s, int x0, int y0, int x1, int y1) {
    if (polished_look_on() && s.valid) {
        int radius = radius_for(x1 - x0, y1 - y0, style_font_height(s));
        if (face_card(dpy, d, gc, s, x0, y0, x1, y1, radius, 0.5)) {
            // Recorded only after the card was really drawn, since the outline relies on a border
            // being there.
            rounded_fill_rect() = RoundedFill{1, x0, y0, x1, y1};
            return;
        }
    }
    rounded_fill_rect() = RoundedFill{0, x0, y0, x1, y1};
    fill_plain(dpy, d, gc, s, x0, y0, x1, y1);
}

void draw_rounded_outline(Display* dpy, Drawable d, GC gc, const SStyle& s, int x0, int y0, int x1, int y1) {
    RoundedFill& last = rounded_fill_rect();
    // The whole box must match, so a card drawn for another widget does not suppress this outline.
    bool follows_card = last.card == 1 && last.x0 == x0 && last.y0 == y0 && last.x1 == x1 && last.y1 == y1;
    // Cleared whether or not it matched, so one card holds back at most one outline.
    last.card = 0;
    // The card already has a border of its own; only a wider one is drawn.
    if (follows_card && (s.border_width == 0 || s.border_width == 1)) return;
    stroke_outline(dpy, d, gc, s, x0, y0, x1, y1);
}

void draw_polished_control(Display* dpy, Drawable d, GC gc, const SStyle& s, int x0, int y0, int x1, int y1) {
    if (polished_look_on() && s.valid) {
        int radius = control_radius(s, x1 - x0, y1 - y0);
        if (face_card(dpy, d, gc, s, x0, y0, x1, y1, radius, 1.0)) return;
    }
    // Reached when the look is off, the style is not valid or the first card failed; the fill may
    // still try a card with the radius from radius_for and half the shadow.
    fill_rounded_rect(dpy, d, gc, s, x0, y0, x1, y1);
    draw_rounded_outline(dpy, d, gc, s, x0, y0, x1, y1);
}

void draw_shell(Display* dpy, Drawable d, GC gc, const SStyle& s, Srgb base, bool shaded, double shadow, int x0,
                int y0, int x1, int y1, bool white_is_style) {
    // Cleared before anything can fail, so the flag never carries over an earlier shell's card.
    shell_rounded_flag() = false;
    bool polished = polished_look_on();
    // Exact white stands for the style's own background here. The swap affects only the card,
    // because the plain fill uses the foreground already set in gc.
    if (white_is_style && shaded && s.valid && polished && base == Srgb{255, 255, 255}) base = s.bg;
    if (polished && shaded) {
        const Design& ds = design_ref();
        // Without a valid style the border is derived from the base: a channel of 255 darkened by
        // 0.22 becomes 199.
        Srgb border = s.valid ? s.border : darken(base, 0.22);
        int radius = radius_for(x1 - x0, y1 - y0, style_font_height(s));
        if (draw_card(dpy, d, gc, x0, y0, x1, y1, radius, lighten(base, ds.light_mix), darken(base, ds.dark_mix),
                      border, shadow, nullptr)) {
            shell_rounded_flag() = true;
            return;
        }
    }
    XFillRectangle(dpy, d, gc, x0, y0, extent(x1 - x0), extent(y1 - y0));
}

void draw_view_face(Display* dpy, Drawable d, GC gc, const SStyle& style, int screen, Srgb face_colour,
                    Srgb focus_colour, bool focused, int x0, int y0, int x1, int y1) {
    fill_rounded_rect(dpy, d, gc, with_face(style, dpy, screen, face_colour), x0, y0, x1, y1);
    const SStyle outline = focused ? with_outline(style, dpy, screen, focus_colour, 2) : style;
    draw_rounded_outline(dpy, d, gc, outline, x0, y0, x1, y1);
}

}  // namespace xf
