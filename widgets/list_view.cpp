#include "widgets/list_view.h"

#include <X11/keysym.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/derived_colours.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"
#include "widgets/rounded_geometry.h"
#include "widgets/unicode_font.h"
#include "widgets/utf8_text.h"

namespace {

// Two presses on one row this close together (X event time) are a double click.
const Time kDoubleClickMs = 400;
// Keys typed this close together make one prefix.
const Time kTypeAheadMs = 1000;
const int kWheelRows = 3;
// The strip at the right edge that takes the indicator's presses: wider
// than the thumb drawn, which a pointer would otherwise miss.
const int kIndicatorStrip = 12, kThumbWidth = 5;
const long kToEnd = LONG_MAX / 2;

void fill(Display* dpy, Drawable d, GC gc, int screen, Srgb c, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    XSetForeground(dpy, gc, xf::alloc_color_cached(dpy, screen, c.r, c.g, c.b));
    XFillRectangle(dpy, d, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

Srgb mix(Srgb a, Srgb b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return Srgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

}  // namespace

GtkListView::GtkListView()
    : bg_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})),
      focus_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      accent_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      current_color(xf::theme_selection(Srgb{180, 205, 245})),
      indicator_color(xf::palette_or(kQlMuted, Srgb{150, 150, 150})),
      trough_color(mix(bg_color, indicator_color, 0.2)),
      rule_color(xf::palette_or(kQlBorder, Srgb{120, 120, 120})) {}

SStyle GtkListView::style() const { return style_manager ? style_manager->resolve(style_name) : SStyle(); }

int GtkListView::pad() const { return xf::polished_look_on() ? std::max(6, xf::design_pad()) : 6; }

int GtkListView::row_height() const {
    SStyle s = style();
    return s.font ? s.font->ascent + s.font->descent + 4 : 16;
}

int GtkListView::rows_top() const { return y0 + pad() + row_height() + 2; }

int GtkListView::visible_rows() const { return std::max(1, (y1 - pad() - rows_top()) / row_height()); }

long GtkListView::row_at(int x, int y) const {
    if (x < x0 || x > x1 - pad() - kIndicatorStrip || y < rows_top() || y >= y1 - pad()) return -1;
    const long r = (y - rows_top()) / row_height();
    if (r >= visible_rows()) return -1;
    const size_t row = top + static_cast<size_t>(r);
    return row < count ? static_cast<long>(row) : -1;
}

int GtkListView::column_at(int x, int y) const {
    if (x < x0 || x > x1 || y < y0 || y >= rows_top() || columns.empty()) return -1;
    XFontStruct* font = style().font;
    int found = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const size_t at = std::min(header.size(), static_cast<size_t>(columns[i]));
        if (x >= x0 + pad() + xf::utf8_width(font, header.data(), at)) found = static_cast<int>(i);
    }
    return found;
}

GtkListView::Thumb GtkListView::thumb() const {
    const int n = visible_rows();
    Thumb t{0, 0, rows_top(), n * row_height()};
    if (count <= static_cast<size_t>(n)) return t;
    t.height = std::max(8, static_cast<int>(static_cast<double>(t.track_height) * n / static_cast<double>(count)));
    const double last_top = static_cast<double>(count - static_cast<size_t>(n));
    t.top = t.track_top +
            static_cast<int>(std::lround((t.track_height - t.height) * std::min(1.0, static_cast<double>(top) / last_top)));
    return t;
}

bool GtkListView::on_indicator(int x, int y) const {
    const Thumb t = thumb();
    return t.height > 0 && x > x1 - pad() - kIndicatorStrip && x <= x1 && y >= t.track_top &&
           y < t.track_top + t.track_height;
}

void GtkListView::scroll_to(long t) {
    const long last = std::max(0L, static_cast<long>(count) - visible_rows());
    if (on_scroll) on_scroll(static_cast<size_t>(std::max(0L, std::min(t, last))));
}

bool GtkListView::on_button_press(int x, int y, unsigned button, Time time) {
    if (!visible || x < x0 || x > x1 || y < y0 || y > y1) return false;
    if (button == 4 || button == 5) {
        scroll_to(static_cast<long>(top) + (button == 4 ? -kWheelRows : kWheelRows));
        return true;
    }
    if (button == 1 && on_indicator(x, y)) {
        const Thumb t = thumb();
        if (y >= t.top && y < t.top + t.height) {
            drag_from_ = y - t.top;
        } else {  // the trough: a page towards the press
            const long page = visible_rows();
            scroll_to(static_cast<long>(top) + (y < t.top ? -page : page));
        }
        return true;
    }
    const int column = column_at(x, y);
    if (button == 1 && column >= 0) {
        if (on_header) on_header(column);
        return true;
    }
    const long row = row_at(x, y);
    if (row < 0) return button == 1;
    if (on_pick) on_pick(static_cast<size_t>(row));
    if (button == 3) {
        if (on_context) on_context(x, y);
        return true;
    }
    if (button != 1) return true;
    const bool twice = time != 0 && row == last_press_row_ && time - last_press_time_ <= kDoubleClickMs;
    last_press_row_ = twice ? -1 : row;
    last_press_time_ = time;
    if (twice && on_activate) on_activate(static_cast<size_t>(row));
    return true;
}

bool GtkListView::on_button_release(int, int, unsigned button) {
    if (button != 1 || drag_from_ < 0) return false;
    drag_from_ = -1;
    return true;
}

bool GtkListView::on_motion(int, int y) {
    if (drag_from_ < 0) return false;
    const Thumb t = thumb();
    const int room = t.track_height - t.height;
    const long last = static_cast<long>(count) - visible_rows();
    const double at = room > 0 ? static_cast<double>(y - drag_from_ - t.track_top) / room : 0.0;
    scroll_to(std::lround(std::max(0.0, std::min(1.0, at)) * static_cast<double>(last)));
    return true;
}

bool GtkListView::on_key(KeySym keysym, const char* text, unsigned state, Time time) {
    if (!visible) return false;
    const long page = visible_rows();
    long delta = 0;
    switch (keysym) {
        case XK_Up: case XK_KP_Up: delta = -1; break;
        case XK_Down: case XK_KP_Down: delta = 1; break;
        case XK_Page_Up: case XK_KP_Page_Up: delta = -page; break;
        case XK_Page_Down: case XK_KP_Page_Down: delta = page; break;
        case XK_Home: case XK_KP_Home: delta = -kToEnd; break;
        case XK_End: case XK_KP_End: delta = kToEnd; break;
        case XK_Return: case XK_KP_Enter:
            if (count > 0 && on_activate) on_activate(selected);
            return true;
        default: break;
    }
    if (delta != 0) {
        prefix_.clear();  // a move ends what was typed: the next letter starts afresh
        if (on_move) on_move(delta);
        return true;
    }
    if (state & (ControlMask | Mod1Mask)) return false;
    const std::string typed = xf::typed_text(text);
    if (typed.empty()) return false;
    if (time == 0 || time - last_type_time_ > kTypeAheadMs) prefix_.clear();
    last_type_time_ = time;
    prefix_ += typed;
    if (on_type) on_type(prefix_);
    return true;
}

void GtkListView::draw() {
    if (!visible) return;
    SStyle s = style();
    xf::draw_view_face(display, window, gc, s, screen, bg_color, focus_color, focused, x0, y0, x1, y1);
    const int p = pad(), lh = row_height(), a = s.font ? s.font->ascent : 11;
    const int inner = (x1 - x0) - 2 * p - kIndicatorStrip;
    xf::draw_text(display, window, gc, s, x0 + p, y0 + p + a, header);
    fill(display, window, gc, screen, rule_color, x0 + p, rows_top() - 2, (x1 - x0) - 2 * p, 1);
    const Srgb bar = mix(bg_color, accent_color, 0.35);
    const int n = visible_rows();
    for (int i = 0; i < n && top + static_cast<size_t>(i) < count; ++i) {
        const size_t row = top + static_cast<size_t>(i);
        const int y = rows_top() + i * lh;
        if (row == selected) fill(display, window, gc, screen, current_color, x0 + p, y, inner, lh);
        const double share = row_bar ? row_bar(row) : -1.0;
        if (share >= 0) {
            const int w = static_cast<int>(std::lround(std::min(1.0, share) * inner));
            // The blend behind the glyphs, the accent itself in the two pixel
            // rows under their descent, where it hides no text.
            fill(display, window, gc, screen, bar, x0 + p, y + 1, w, lh - 4);
            fill(display, window, gc, screen, accent_color, x0 + p, y + lh - 3, w, 2);
        }
        if (row_text) xf::draw_text(display, window, gc, s, x0 + p, y + a + 1, row_text(row));
    }
    const Thumb t = thumb();
    if (t.height > 0) {
        const int x = x1 - p - kThumbWidth;
        fill(display, window, gc, screen, trough_color, x, t.track_top, kThumbWidth, t.track_height);
        fill(display, window, gc, screen, indicator_color, x, t.top, kThumbWidth, t.height);
    }
    XFlush(display);
}
