#include "widgets/text_view.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"
#include "widgets/rounded_geometry.h"

using Rows = std::vector<std::pair<int, int>>;

GtkTextView::GtkTextView()
    : bg_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})),
      disabled_bg(xf::palette_or(kQlSurface, Srgb{235, 235, 235})),
      focus_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      disabled_text(xf::palette_or(kQlMuted, Srgb{140, 140, 140})),
      cursor_color(xf::palette_or(kQlText, Srgb{20, 20, 20})) {}

void GtkTextView::set_text(std::string s) {
    text = std::move(s);
    if (max_length > 0 && static_cast<int>(text.size()) > max_length) text.resize(static_cast<size_t>(max_length));
    cursor = 0;
    top_row = 0;
}

SStyle GtkTextView::style() { return style_manager ? style_manager->resolve(style_name) : SStyle(); }

int GtkTextView::row_height(const SStyle& s) const {
    return s.font ? s.font->ascent + s.font->descent + 4 : 16;
}

int GtkTextView::pad_px() const {
    return xf::polished_look_on() ? std::max(inner_pad, xf::design_pad()) : inner_pad;
}

int GtkTextView::visible_rows() {
    return std::max(1, ((y1 - y0) - 2 * pad_px()) / row_height(style()));
}

void GtkTextView::build_lines(Rows& rows) {
    rows.clear();
    XFontStruct* font = style().font;
    const int w = (x1 - x0) - 2 * pad_px() - 4;
    const bool breaking = wrap && w > 10;
    const int length = static_cast<int>(text.size());
    auto width = [&](int from, int n) {
        return xf::text_width_cached(font, text.substr(static_cast<size_t>(from), static_cast<size_t>(n)));
    };
    int start = 0;
    while (true) {
        size_t lf = text.find('\n', static_cast<size_t>(start));
        int end = lf == std::string::npos ? length : static_cast<int>(lf);
        if (!breaking) {
            rows.emplace_back(start, end - start);
        } else {
            while (true) {
                if (width(start, end - start) <= w) {
                    rows.emplace_back(start, end - start);
                    break;
                }
                int fallback = 1, at_blank = 0;
                for (int i = 1; i <= end - start; ++i) {
                    if (width(start, i) > w) {
                        fallback = std::max(i - 1, 1);
                        break;
                    }
                    if (text[static_cast<size_t>(start + i - 1)] == ' ') at_blank = i;
                }
                int cut = at_blank > 0 ? at_blank : fallback;
                rows.emplace_back(start, cut);
                start += cut;
                if (start >= end) break;  // used up: no empty row after it
            }
        }
        if (lf == std::string::npos) break;
        start = end + 1;
    }
}

int GtkTextView::cursor_row(const Rows& rows) const {
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].first <= cursor && cursor <= rows[r].first + rows[r].second) return static_cast<int>(r);
    return static_cast<int>(rows.size()) - 1;
}

void GtkTextView::ensure_cursor_visible() {
    Rows rows;
    build_lines(rows);
    int r = cursor_row(rows), n = visible_rows();
    if (r < top_row) top_row = r;
    if (r >= top_row + n) top_row = r - n + 1;
}

bool GtkTextView::on_button_press(int x, int y, unsigned button) {
    if (!visible || !xf::control_hit(x, y, x0, y0, x1, y1)) return false;
    if (!enabled || button != 1) return false;
    focused = true;
    Rows rows;
    build_lines(rows);
    SStyle s = style();
    int row = (y - y0 - pad_px()) / row_height(s) + top_row;
    row = std::max(0, std::min(row, static_cast<int>(rows.size()) - 1));
    const int k = x0 + pad_px();
    const int start = rows[static_cast<size_t>(row)].first, length = rows[static_cast<size_t>(row)].second;
    int best = 0, best_distance = std::abs(k - x);
    for (int i = 1; i <= length; ++i) {
        int d = std::abs(k + xf::text_width_cached(s.font, text.substr(static_cast<size_t>(start),
                                                                         static_cast<size_t>(i))) - x);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    cursor = start + best;
    return true;
}

// Where the logical line holding byte position c begins.
static size_t line_start_of(const std::string& text, size_t c) {
    if (c == 0) return 0;
    size_t lf = text.rfind('\n', c - 1);
    return lf == std::string::npos ? 0 : lf + 1;
}

// Up or Down to the neighbouring logical line, keeping the column where it can.
bool GtkTextView::move_line(bool down) {
    size_t c = static_cast<size_t>(cursor);
    size_t line_start = line_start_of(text, c);
    int column = cursor - static_cast<int>(line_start);
    size_t target;
    if (down) {
        size_t lf = text.find('\n', c);
        if (lf == std::string::npos) return true;
        target = lf + 1;
    } else {
        if (line_start == 0) return true;
        target = line_start_of(text, line_start - 1);
    }
    size_t target_end = text.find('\n', target);
    if (target_end == std::string::npos) target_end = text.size();
    cursor = static_cast<int>(std::min(target + static_cast<size_t>(column), target_end));
    ensure_cursor_visible();
    return true;
}

bool GtkTextView::on_key(KeySym keysym, const char* typed) {
    if (!focused || !enabled) return false;
    const int length = static_cast<int>(text.size());
    auto moved = [&](int to) {
        cursor = to;
        ensure_cursor_visible();
        return true;
    };
    switch (keysym) {
    case XK_Left:
        return moved(cursor > 0 ? cursor - 1 : cursor);
    case XK_Right:
        return moved(cursor < length ? cursor + 1 : cursor);
    case XK_Home:
        return moved(static_cast<int>(line_start_of(text, static_cast<size_t>(cursor))));
    case XK_End: {
        size_t lf = text.find('\n', static_cast<size_t>(cursor));
        return moved(lf == std::string::npos ? length : static_cast<int>(lf));
    }
    case XK_Up:
        return move_line(false);
    case XK_Down:
        return move_line(true);
    case XK_Page_Up:
        top_row = std::max(0, top_row - visible_rows());
        return true;
    case XK_Page_Down: {
        Rows rows;
        build_lines(rows);
        int n = visible_rows();
        top_row = std::min(top_row + n, std::max(0, static_cast<int>(rows.size()) - n));
        return true;
    }
    default:
        break;
    }
    if (!editable) return false;
    return edit(keysym, typed);
}

bool GtkTextView::edit(KeySym keysym, const char* typed) {
    const size_t c = static_cast<size_t>(cursor);
    bool scroll_after = true;
    if ((keysym & ~static_cast<KeySym>(0x80)) == XK_Return) {
        if (!accept_return) return false;
        text.insert(c, 1, '\n');
        ++cursor;
    } else if (keysym == XK_BackSpace) {
        if (cursor == 0) return true;
        text.erase(c - 1, 1);
        --cursor;
    } else if (keysym == XK_Delete) {
        if (c == text.size()) return true;
        text.erase(c, 1);
        scroll_after = false;
    } else if (keysym == XK_Tab) {
        if (!accept_tab) return false;
        text.insert(c, 1, '\t');
        ++cursor;
    } else {
        if (!typed || !xf::typable(typed[0])) return false;
        for (const char* p = typed; *p; ++p) {
            if (!xf::typable(*p)) continue;
            text.insert(static_cast<size_t>(cursor), 1, *p);
            ++cursor;
        }
    }
    if (scroll_after) ensure_cursor_visible();
    if (on_change) on_change();
    return true;
}

void GtkTextView::draw() {
    if (!visible) return;
    SStyle s = style();
    SStyle face = xf::with_face(s, display, screen, enabled ? bg_color : disabled_bg);
    xf::fill_rounded_rect(display, window, gc, face, x0, y0, x1, y1);
    if (focused)
        xf::draw_rounded_outline(display, window, gc, xf::with_outline(s, display, screen, focus_color, 2), x0, y0,
                                 x1, y1);
    else
        xf::draw_rounded_outline(display, window, gc, s, x0, y0, x1, y1);
    Rows rows;
    build_lines(rows);
    const int p = pad_px(), n = visible_rows(), lh = row_height(s);
    SStyle ink = enabled ? s : xf::with_text(s, display, screen, disabled_text);
    const int a = s.font ? s.font->ascent : 11;
    for (int i = 0; i < n && top_row + i < static_cast<int>(rows.size()); ++i) {
        if (top_row + i < 0) continue;
        const auto& row = rows[static_cast<size_t>(top_row + i)];
        xf::draw_text(display, window, gc, ink, x0 + p, y0 + p + i * lh + a,
                      text.substr(static_cast<size_t>(row.first), static_cast<size_t>(row.second)));
    }
    if (focused && enabled) {
        int r = cursor_row(rows), d = r - top_row;
        if (d >= 0 && d < n) {
            const auto& row = rows[static_cast<size_t>(r)];
            int x = x0 + p + xf::text_width_cached(s.font, text.substr(static_cast<size_t>(row.first),
                                                                       static_cast<size_t>(cursor - row.first)));
            XSetForeground(display, gc,
                           xf::alloc_color_cached(display, screen, cursor_color.r, cursor_color.g, cursor_color.b));
            XDrawLine(display, window, gc, x, y0 + p + d * lh + 1, x, y0 + p + d * lh + lh - 3);
        }
    }
    XFlush(display);
}
