#include "widgets/treemap_view.h"

#include <algorithm>
#include <cstdlib>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/derived_colours.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"
#include "widgets/unicode_font.h"

namespace {

// Two presses this close together (X event time) and this near are a double click.
const Time kDoubleClickMs = 400;
const int kDoubleClickSlop = 3;
const int kSwatch = 10;  // a legend key's square

unsigned long pixel(Display* dpy, int screen, Srgb c) { return xf::alloc_color_cached(dpy, screen, c.r, c.g, c.b); }

// A line of width w just inside r.
void outline(Display* dpy, Drawable d, GC gc, int screen, Srgb c, const XRectangle& r, int w) {
    if (r.width < 2 * w + 1 || r.height < 2 * w + 1) return;
    XSetForeground(dpy, gc, pixel(dpy, screen, c));
    XSetLineAttributes(dpy, gc, static_cast<unsigned>(w), LineSolid, CapButt, JoinMiter);
    const int in = (w + 1) / 2;
    XDrawRectangle(dpy, d, gc, r.x + in, r.y + in, static_cast<unsigned>(r.width - 2 * in),
                   static_cast<unsigned>(r.height - 2 * in));
    XSetLineAttributes(dpy, gc, 0, LineSolid, CapButt, JoinMiter);
}

}  // namespace

GtkTreemapView::GtkTreemapView()
    : bg_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})),
      focus_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      selected_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})) {}

SStyle GtkTreemapView::style() const { return style_manager ? style_manager->resolve(style_name) : SStyle(); }

int GtkTreemapView::pad() const { return xf::polished_look_on() ? std::max(6, xf::design_pad()) : 6; }

// Kept whether the legend has keys or not: the map's size does not wait for them.
int GtkTreemapView::legend_height() const {
    const int h = style_font_height(style());
    return (h > 0 ? h : 13) + 6;
}

XRectangle GtkTreemapView::map_area() const {
    const int p = pad();
    const int w = std::max(0, (x1 - x0) - 2 * p), h = std::max(0, (y1 - y0) - 2 * p - legend_height());
    return XRectangle{static_cast<short>(x0 + p), static_cast<short>(y0 + p), static_cast<unsigned short>(w),
                      static_cast<unsigned short>(h)};
}

bool GtkTreemapView::on_button_press(int x, int y, unsigned button, Time time) {
    const XRectangle a = map_area();
    if (!visible || x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) return false;
    if (button == 3) {
        if (on_pick) on_pick(x, y);
        if (on_context) on_context(x, y);
        return true;
    }
    if (button != 1) return false;
    const bool twice = time != 0 && time - last_press_time_ <= kDoubleClickMs &&
                       std::abs(x - last_x_) <= kDoubleClickSlop && std::abs(y - last_y_) <= kDoubleClickSlop;
    last_press_time_ = twice ? 0 : time;
    last_x_ = x;
    last_y_ = y;
    if (twice) {
        if (on_activate) on_activate(x, y);
    } else if (on_pick) {
        on_pick(x, y);
    }
    return true;
}

bool GtkTreemapView::on_motion(int x, int y) {
    const XRectangle a = map_area();
    if (!visible || x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) return false;
    if (on_hover) on_hover(x, y);
    return true;
}

void GtkTreemapView::draw() {
    if (!visible) return;
    SStyle s = style();
    xf::draw_view_face(display, window, gc, s, screen, bg_color, focus_color, focused, x0, y0, x1, y1);
    for (Fill& f : fills) {
        if (f.rects.empty()) continue;
        XSetForeground(display, gc, pixel(display, screen, f.colour));
        // The server takes a bounded request: Xlib splits a long list itself.
        XFillRectangles(display, window, gc, f.rects.data(), static_cast<int>(f.rects.size()));
    }
    const int a = s.font ? s.font->ascent : 11, fh = style_font_height(s);
    for (const Name& n : names) {
        if (!s.font || n.box.height < fh + 2) continue;
        if (xf::utf8_width(s.font, n.text) + 4 > n.box.width) continue;
        xf::draw_text(display, window, gc, xf::with_text(s, display, screen, n.ink), n.box.x + 2, n.box.y + 1 + a,
                      n.text);
    }
    outline(display, window, gc, screen, selected_color, selected, 2);
    // Black under white: seen on every fill, in every theme.
    outline(display, window, gc, screen, Srgb{0, 0, 0}, hovered, 3);
    outline(display, window, gc, screen, Srgb{255, 255, 255}, hovered, 1);
    if (!legend.empty()) {
        const XRectangle m = map_area();
        int x = m.x;
        const int y = m.y + m.height + 4;
        for (const Key& k : legend) {
            const int w = kSwatch + 4 + (s.font ? xf::utf8_width(s.font, k.text) : 0) + 12;
            if (x + w > m.x + m.width) break;
            XSetForeground(display, gc, pixel(display, screen, k.colour));
            XFillRectangle(display, window, gc, x, y + (fh - kSwatch) / 2 + 1, kSwatch, kSwatch);
            xf::draw_text(display, window, gc, s, x + kSwatch + 4, y + a, k.text);
            x += w;
        }
    }
}
