/*
 * Gives the widgets one set of rules for hit testing, padding, baselines and colours. The geometry
 * follows the polished look when it is on and plain rectangles with fixed padding when it is off.
 * The style helpers work on copies, so a resolved style can be varied for one draw without
 * changing the original.
 */
#include "widgets/control_metrics.h"

#include <algorithm>
#include <cmath>

#include "framework/ql_design.h"
#include "framework/ql_theme.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_geometry.h"
#include "widgets/unicode_font.h"

namespace xf {

bool control_hit(int x, int y, int x0, int y0, int x1, int y1) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    if (!polished_look_on()) return true;
    return rounded_contains(x, y, x0, y0, x1, y1, radius_for(x1 - x0, y1 - y0, 0));
}

int control_pad(const SStyle& style) {
    if (!polished_look_on()) return 2;
    const Design& d = design_ref();
    // The base is the larger of the design's radius and the font height, capped at 40: radius 6,
    // font height 16 and scale 0.5 give a padding of 8.
    int base = std::min(std::max(d.min_radius, style_font_height(style)), 40);
    return std::max(2, static_cast<int>(std::lround(base * d.pad_scale)));
}

int design_pad() {
    if (!polished_look_on()) return 0;
    const Design& d = design_ref();
    return static_cast<int>(std::lround(std::min(std::max(d.min_radius, 0), 40) * d.pad_scale));
}

int centred_baseline(const SStyle& style, int y0, int y1) {
    int ascent = style.font ? style.font->ascent : 0, descent = style.font ? style.font->descent : 0;
    // Half the spare height goes above the text, then the ascent leads down to the baseline. A box
    // 0..32 with ascent 12 and descent 4 gives 20, so the text covers 8..24.
    return y0 + (y1 - y0 + ascent - descent) / 2;
}

Srgb palette_or(int slot, Srgb fallback) {
    const QlTheme* t = ql_theme_active_ref();
    if (!t) return fallback;
    // The slot indexes the palette unchecked, so it must be a valid one.
    const QlRgb8& c = t->palette[slot];
    return Srgb{c.r, c.g, c.b};
}

static unsigned long pixel_of(Display* dpy, int screen, Srgb c) {
    return alloc_color_cached(dpy, screen, c.r, c.g, c.b);
}

// A copy of the style with one colour and its pixel replaced.
static SStyle recoloured(const SStyle& style, Display* dpy, int screen, Srgb SStyle::*colour,
                         unsigned long SStyle::*pixel, Srgb c) {
    SStyle s = style;
    s.*colour = c;
    // The pixel is replaced along with the colour, since drawing uses the pixel.
    s.*pixel = pixel_of(dpy, screen, c);
    s.valid = true;
    return s;
}

SStyle with_text(const SStyle& style, Display* dpy, int screen, Srgb text) {
    return recoloured(style, dpy, screen, &SStyle::text, &SStyle::text_pixel, text);
}

SStyle with_face(const SStyle& style, Display* dpy, int screen, Srgb bg) {
    return recoloured(style, dpy, screen, &SStyle::bg, &SStyle::bg_pixel, bg);
}

SStyle with_outline(const SStyle& style, Display* dpy, int screen, Srgb border, int width) {
    SStyle s = recoloured(style, dpy, screen, &SStyle::border, &SStyle::border_pixel, border);
    s.border_width = width;
    return s;
}

void draw_text(Display* dpy, Drawable d, GC gc, const SStyle& style, int x, int baseline, const std::string& text) {
    if (!style.font || text.empty()) return;
    XSetFont(dpy, gc, style.font->fid);
    // Font and foreground stay set in the GC, so callers must choose their own colour again before
    // drawing further.
    XSetForeground(dpy, gc, style.text_pixel);
    draw_utf8(dpy, d, gc, style.font, x, baseline, text.data(), text.size());
}

}  // namespace xf
