#include "widgets/text_view.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/derived_colours.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"
#include "widgets/rounded_geometry.h"
#include "widgets/unicode_font.h"
#include "widgets/utf8_text.h"

using Rows = std::vector<std::pair<int, int>>;

// Two presses on one line this close together (X event time) are a double click.
static const Time kDoubleClickMs = 400;
static const int kWheelRows = 3;

GtkTextView::GtkTextView()
    : bg_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})),
      disabled_bg(xf::palette_or(kQlSurface, Srgb{235, 235, 235})),
      focus_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      disabled_text(xf::palette_or(kQlMuted, Srgb{140, 140, 140})),
      cursor_color(xf::palette_or(kQlText, Srgb{20, 20, 20})),
      accent_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      current_color(xf::theme_selection(Srgb{180, 205, 245})),
      indicator_color(xf::palette_or(kQlMuted, Srgb{150, 150, 150})) {}

// The limit counts bytes, and the cut is moved back so that it does not split a character; a limit
// of 0 or less means none. Cursor and scroll position start over, and on_change is not called.
void GtkTextView::set_text(std::string s) {
    text = std::move(s);
    if (max_length > 0 && static_cast<int>(text.size()) > max_length)
        text.resize(xf::utf8_floor(text, static_cast<size_t>(max_length)));
    cursor = 0;
    top_row = 0;
}

SStyle GtkTextView::style() const { return style_manager ? style_manager->resolve(style_name) : SStyle(); }

int GtkTextView::row_height(const SStyle& s) const {
    return s.font ? s.font->ascent + s.font->descent + 4 : 16;
}

// The polished look can widen the padding but never narrows it.
int GtkTextView::pad_px() const {
    return xf::polished_look_on() ? std::max(inner_pad, xf::design_pad()) : inner_pad;
}

// At least one row is reported even for a box too low to hold it, so paging still moves. A height
// of 100 with padding 4 and rows of 17 shows 5.
int GtkTextView::visible_rows() const {
    return std::max(1, ((y1 - y0) - 2 * pad_px()) / row_height(style()));
}

// Rows of one text at one breaking width, measured character by character:
// a prefix's width is the sum of its characters' advances.
void GtkTextView::lay_out(Layout& l, XFontStruct* font, int w) const {
    l.rows.clear();
    l.row_line.clear();
    l.line_first.clear();
    xf::FontGlyphs& glyphs = xf::glyphs_of(font);
    // An inner width of 10 pixels or less turns wrapping off rather than producing a column of
    // tiny rows.
    const bool breaking = wrap && w > 10;
    const size_t length = text.size();
    size_t start = 0;
    int line = 0;
    // rows and row_line grow together, so one index names the same row in both.
    auto add = [&](size_t from, size_t to) {
        l.rows.emplace_back(static_cast<int>(from), static_cast<int>(to - from));
        l.row_line.push_back(line);
    };
    while (true) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string::npos ? length : lf;
        // Taken before the line's rows are added. Every line gets at least one row, even an empty
        // one: "a\n" yields (0, 1) and (2, 0), and an empty text yields (0, 0). Other methods
        // index rows relying on this.
        l.line_first.push_back(static_cast<int>(l.rows.size()));
        if (!breaking) {
            add(start, end);
        } else {
            while (true) {
                int width = 0;
                // at_blank is the position just after the last blank that fitted. 0 can mean none,
                // because a position after a blank is at least 1.
                size_t i = start, at_blank = 0;
                bool fits = true;
                while (i < end) {
                    const unsigned char b = static_cast<unsigned char>(text[i]);
                    if (b >= 0x20 && b <= 0x7E && font) {
                        // Printable ASCII, nearly all of a report: no decoding.
                        width += glyphs.ascii[b - 0x20];
                        if (width > w) {
                            fits = false;
                            break;
                        }
                        if (b == ' ') at_blank = i + 1;
                        ++i;
                        continue;
                    }
                    xf::Utf8Char c = xf::utf8_at(text, i);
                    width += glyphs.advance(c);
                    if (width > w) {
                        fits = false;
                        break;
                    }
                    i += static_cast<size_t>(c.bytes);
                    if (text[i - 1] == ' ') at_blank = i;
                }
                if (fits) {
                    add(start, end);
                    break;
                }
                // The widest prefix that fits, but at least one character.
                size_t cut = at_blank ? at_blank : (i > start ? i : xf::utf8_next(text, start));
                // With characters 10 pixels wide and w 40, "ab cd" overflows at the "d" and is cut
                // after the blank, giving (0, 3) and (3, 2). The blank stays at the end of the
                // upper row, so no byte of the line is lost between rows.
                add(start, cut);
                start = cut;
                if (start >= end) break;  // used up: no empty row after it
            }
        }
        if (lf == std::string::npos) break;
        // Steps over the newline, which belongs to no row.
        start = end + 1;
        ++line;
    }
}

// The text is compared in full, so an assignment made directly to it is noticed as well. The
// reference points into the one cached layout, which a later call may rebuild; it must not be used
// across a change of text, font or size.
const GtkTextView::Layout& GtkTextView::layout() const {
    XFontStruct* font = style().font;
    const int w = (x1 - x0) - 2 * pad_px() - 4;
    Layout& l = layout_;
    // A null font is a possible cached value, so font_known tells it apart from a layout that was
    // never built.
    if (!l.font_known || l.font != font || l.width != w || l.wrap != wrap || l.text != text) {
        lay_out(l, font, w);
        l.text = text;
        l.font = font;
        l.font_known = true;
        l.width = w;
        l.wrap = wrap;
    }
    return l;
}

void GtkTextView::build_lines(Rows& rows) { rows = layout().rows; }

// The row of the cursor; a cursor on the boundary of two wrapped rows
// belongs to the upper one, one past the text to the last row.
int GtkTextView::cursor_row() const { return cursor_row(layout()); }

int GtkTextView::cursor_row(const Layout& l) const {
    const Rows& rows = l.rows;
    // Finds the first row that begins after the cursor; the one before it is the candidate.
    auto after = std::upper_bound(rows.begin(), rows.end(), cursor,
                                  [](int c, const std::pair<int, int>& r) { return c < r.first; });
    int r = std::max(0, static_cast<int>(after - rows.begin()) - 1);
    // With rows (0, 3) and (3, 2), cursor 3 first gives row 1 and is then moved up to row 0, which
    // ends at 3. After a newline the upper row ends one byte earlier, so the cursor stays on the
    // lower row.
    if (r > 0 && rows[static_cast<size_t>(r - 1)].first + rows[static_cast<size_t>(r - 1)].second >= cursor) --r;
    return r;
}

int GtkTextView::current_line() const {
    const Layout& l = layout();
    return l.row_line[static_cast<size_t>(cursor_row(l))];
}

int GtkTextView::line_count() const { return static_cast<int>(layout().line_first.size()); }

// The edges count as inside, and a point in the top padding counts as the first row shown. Below
// the rows shown or past the last row the answer is -1.
int GtkTextView::line_at(int x, int y) const {
    if (x < x0 || x > x1 || y < y0 || y > y1) return -1;
    const Layout& l = layout();
    const int lh = row_height(style()), p = pad_px();
    int shown = std::max(0, y - y0 - p) / lh;
    if (shown >= visible_rows()) return -1;
    size_t row = static_cast<size_t>(top_row + shown);
    if (top_row + shown < 0 || row >= l.rows.size()) return -1;
    return l.row_line[row];
}

// The line must exist, as nothing is checked here; callers pass a number from line_at or test it
// first.
int GtkTextView::line_start(int line) const {
    const Layout& l = layout();
    return l.rows[static_cast<size_t>(l.line_first[static_cast<size_t>(line)])].first;
}

void GtkTextView::set_current_line(int line) {
    const Layout& l = layout();
    if (line < 0 || line >= static_cast<int>(l.line_first.size())) return;
    cursor = line_start(line);
    ensure_cursor_visible();
}

Srgb GtkTextView::bar_color() const {
    return xf::bar_colour(enabled ? bg_color : disabled_bg, accent_color,
                          enabled ? style().text : disabled_text);
}

// Scrolls by the smallest amount that shows the cursor: with 5 rows visible from row 3, a cursor
// in row 12 moves the top to 8.
void GtkTextView::ensure_cursor_visible() {
    int r = cursor_row(), n = visible_rows();
    if (r < top_row) top_row = r;
    if (r >= top_row + n) top_row = r - n + 1;
}

int GtkTextView::max_top_row() const {
    return std::max(0, static_cast<int>(layout().rows.size()) - visible_rows());
}

bool GtkTextView::scroll_by(int rows) {
    // Clamping the target also pulls back a top_row left too far down after the text became
    // shorter.
    int to = std::max(0, std::min(top_row + rows, max_top_row()));
    if (to == top_row) return false;
    top_row = to;
    return true;
}

bool GtkTextView::on_button_press(int x, int y, unsigned button) {
    bool redraw = on_button_press(x, y, button, 0);
    // A press without a time must not count as the first half of a double click, so the record
    // made by the timed version is withdrawn.
    last_press_timed_ = false;
    return redraw;
}

bool GtkTextView::on_button_press(int x, int y, unsigned button, Time time) {
    if (!visible || !xf::control_hit(x, y, x0, y0, x1, y1)) return false;
    if (!enabled) return false;
    if (button == 4 || button == 5) {
        // The wheel press is consumed even when the view is already at its end.
        scroll_by(button == 4 ? -kWheelRows : kWheelRows);
        return true;
    }
    if (button == 3) {
        if (!on_context) return false;
        focused = true;
        int line = line_at(x, y);
        // The cursor moves to the line pressed before on_context runs, so the callback finds that
        // line current; below the text the cursor stays and the callback gets -1.
        if (line >= 0) cursor = line_start(line);
        on_context(line, x, y);
        return true;
    }
    if (button != 1) return false;
    focused = true;
    const Layout& l = layout();
    const Rows& rows = l.rows;
    SStyle s = style();
    int row = (y - y0 - pad_px()) / row_height(s) + top_row;
    // A press above or below the rows lands on the nearest one. The upper bound is valid because
    // the layout has at least one row.
    row = std::max(0, std::min(row, static_cast<int>(rows.size()) - 1));
    const int k = x0 + pad_px();
    const size_t start = static_cast<size_t>(rows[static_cast<size_t>(row)].first);
    const size_t end = start + static_cast<size_t>(rows[static_cast<size_t>(row)].second);
    xf::FontGlyphs& glyphs = xf::glyphs_of(s.font);
    size_t best = start;
    int best_distance = std::abs(k - x), width = 0;
    // Tries each character boundary of the row and keeps the one nearest to x. With characters 10
    // wide starting at 20, a press at 34 has distances 14, 4 and 6, so the cursor goes after the
    // first character; on a tie the earlier boundary stays.
    for (size_t i = start; i < end;) {
        xf::Utf8Char c = xf::utf8_at(text, i);
        width += glyphs.advance(c);
        i += static_cast<size_t>(c.bytes);
        int d = std::abs(k + width - x);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    cursor = static_cast<int>(best);
    const int line = line_at(x, y);
    const bool twice = last_press_timed_ && line >= 0 && line == last_press_line_ &&
                       time - last_press_time_ <= kDoubleClickMs;
    // Forgetting the line after a double click makes a third quick press start a new pair instead
    // of activating again.
    last_press_line_ = twice ? -1 : line;
    last_press_time_ = time;
    last_press_timed_ = true;
    if (twice && on_activate) on_activate(line);
    return true;
}

// Where the logical line holding byte position c begins.
static size_t line_start_of(const std::string& text, size_t c) {
    if (c == 0) return 0;
    // The search begins before c, so a cursor standing on a newline is counted to the line that
    // newline ends. Position 0 is handled first, because c - 1 would wrap around.
    size_t lf = text.rfind('\n', c - 1);
    return lf == std::string::npos ? 0 : lf + 1;
}

// Up or Down to the neighbouring logical line, keeping the column (in
// characters) where it can.
bool GtkTextView::move_line(bool down) {
    // Relies on on_key having brought the cursor inside the text and onto a character boundary.
    size_t c = static_cast<size_t>(cursor);
    size_t line_start = line_start_of(text, c);
    size_t column = 0;
    for (size_t i = line_start; i < c; i = xf::utf8_next(text, i)) ++column;
    size_t target;
    if (down) {
        size_t lf = text.find('\n', c);
        // On the last line, as on the first one going up, the key is consumed and the cursor
        // stays.
        if (lf == std::string::npos) return true;
        target = lf + 1;
    } else {
        if (line_start == 0) return true;
        // line_start - 1 is the newline that ends the line above, so this finds where that line
        // begins.
        target = line_start_of(text, line_start - 1);
    }
    size_t target_end = text.find('\n', target);
    if (target_end == std::string::npos) target_end = text.size();
    size_t to = target;
    // From column 5 a line of three characters is entered at its end. The column is counted afresh
    // on each move, so the next move starts from 3.
    for (size_t k = 0; k < column && to < target_end; ++k) to = xf::utf8_next(text, to);
    cursor = static_cast<int>(std::min(to, target_end));
    ensure_cursor_visible();
    return true;
}

bool GtkTextView::on_key(KeySym keysym, const char* typed) {
    if (!focused || !enabled) return false;
    const int length = static_cast<int>(text.size());
    // The text can be assigned from outside, which may leave the cursor past its end or inside a
    // character. It is repaired here once, and the moves and edits below depend on it.
    cursor = static_cast<int>(xf::utf8_floor(text, static_cast<size_t>(std::max(0, std::min(cursor, length)))));
    auto moved = [&](int to) {
        cursor = to;
        ensure_cursor_visible();
        return true;
    };
    const size_t c = static_cast<size_t>(cursor);
    switch (keysym) {
    case XK_Left:
        return moved(static_cast<int>(xf::utf8_prev(text, c)));
    case XK_Right:
        return moved(static_cast<int>(xf::utf8_next(text, c)));
    case XK_Home:
        // Home and End work on the whole line between newlines, not on the wrapped row.
        return moved(static_cast<int>(line_start_of(text, c)));
    case XK_End: {
        size_t lf = text.find('\n', c);
        return moved(lf == std::string::npos ? length : static_cast<int>(lf));
    }
    case XK_Up:
        return move_line(false);
    case XK_Down:
        return move_line(true);
    case XK_Page_Up:
        // Paging moves only the view; the cursor stays where it is and may leave the rows shown.
        top_row = std::max(0, top_row - visible_rows());
        return true;
    case XK_Page_Down:
        top_row = std::min(top_row + visible_rows(), max_top_row());
        return true;
    default:
        break;
    }
    if (!editable) {
        // Clearing bit 0x80 turns the keypad's Enter keysym into Return, so one comparison covers
        // both keys.
        if ((keysym & ~static_cast<KeySym>(0x80)) == XK_Return && on_activate) {
            on_activate(current_line());
            return true;
        }
        return false;
    }
    return edit(keysym, typed);
}

// Changes the text at the cursor, which on_key has already checked. A refused key returns false
// and is left to the caller, while Backspace at the start and Delete at the end are consumed
// without calling on_change.
bool GtkTextView::edit(KeySym keysym, const char* typed) {
    const size_t c = static_cast<size_t>(cursor);
    bool scroll_after = true;
    if ((keysym & ~static_cast<KeySym>(0x80)) == XK_Return) {
        if (!accept_return) return false;
        text.insert(c, 1, '\n');
        ++cursor;
    } else if (keysym == XK_BackSpace) {
        if (cursor == 0) return true;
        size_t from = xf::utf8_prev(text, c);
        text.erase(from, c - from);
        cursor = static_cast<int>(from);
    } else if (keysym == XK_Delete) {
        if (c == text.size()) return true;
        text.erase(c, xf::utf8_next(text, c) - c);
        // Deleting forward leaves the cursor in place, so the view is not moved to it.
        scroll_after = false;
    } else if (keysym == XK_Tab) {
        if (!accept_tab) return false;
        text.insert(c, 1, '\t');
        ++cursor;
    } else {
        std::string add = xf::typed_text(typed);
        // A key that types nothing, such as a lone modifier, is not consumed.
        if (add.empty()) return false;
        text.insert(c, add);
        cursor += static_cast<int>(add.size());
    }
    if (scroll_after) ensure_cursor_visible();
    // Called last, when text, cursor and scroll position already agree.
    if (on_change) on_change();
    return true;
}

static void fill(Display* dpy, Drawable d, GC gc, int screen, Srgb c, int x, int y, int w, int h) {
    // A negative size would turn into a huge unsigned one, and a bar of share 0 has nothing to
    // paint.
    if (w <= 0 || h <= 0) return;
    XSetForeground(dpy, gc, xf::alloc_color_cached(dpy, screen, c.r, c.g, c.b));
    XFillRectangle(dpy, d, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// The current line's band and the bars, behind the text of the rows shown.
void GtkTextView::draw_line_marks(const Layout& l, int p, int n, int lh) {
    const int inner = (x1 - x0) - 2 * p;
    // The band marks the current line only in a focused, read-only view; -1 matches no line.
    const int current = !editable && focused ? l.row_line[static_cast<size_t>(cursor_row(l))] : -1;
    const Srgb bar = bar_color();
    for (int i = 0; i < n && top_row + i < static_cast<int>(l.rows.size()); ++i) {
        if (top_row + i < 0) continue;
        const size_t r = static_cast<size_t>(top_row + i);
        const int line = l.row_line[r], y = y0 + p + i * lh;
        if (line == current) fill(display, window, gc, screen, current_color, x0 + p, y, inner, lh);
        // A line without an entry or with a negative value has no bar; the negated comparison
        // would skip a NaN too.
        if (static_cast<size_t>(line) >= line_bars.size() || !(line_bars[static_cast<size_t>(line)] >= 0)) continue;
        // A wrapped line carries its bar on its first row only, while the band above covers all
        // its rows.
        if (l.line_first[static_cast<size_t>(line)] != static_cast<int>(r)) continue;
        // Shares above 1 fill the inner width and no more; 0.25 of 200 pixels gives a bar of 50.
        double share = std::min(1.0, static_cast<double>(line_bars[static_cast<size_t>(line)]));
        int w = static_cast<int>(std::lround(share * inner));
        // The blend behind the glyphs, the accent itself in the two pixel
        // rows under their descent, where it hides no text.
        fill(display, window, gc, screen, bar, x0 + p, y + 1, w, lh - 4);
        fill(display, window, gc, screen, accent_color, x0 + p, y + lh - 3, w, 2);
    }
}

// A thin thumb at the right edge: where the rows shown lie among all rows.
void GtkTextView::draw_indicator(const Layout& l, int p, int n, int lh) {
    const int rows = static_cast<int>(l.rows.size());
    if (rows <= n) return;
    const int track = n * lh, top = y0 + p;
    // With 5 of 20 rows shown on a track of 100 pixels the thumb is 25 high. At the last top row,
    // 15, the offset is 75, so it ends exactly at the bottom of the track.
    const int thumb = std::max(6, track * n / rows);
    const int offset = (track - thumb) * top_row / std::max(1, rows - n);
    fill(display, window, gc, screen, indicator_color, x1 - p + 1, top + offset, 3, thumb);
}

void GtkTextView::draw() {
    if (!visible) return;
    SStyle s = style();
    xf::draw_view_face(display, window, gc, s, screen, enabled ? bg_color : disabled_bg, focus_color, focused, x0, y0,
                       x1, y1);
    const Layout& l = layout();
    const Rows& rows = l.rows;
    const int p = pad_px(), n = visible_rows(), lh = row_height(s);
    draw_line_marks(l, p, n, lh);
    SStyle ink = enabled ? s : xf::with_text(s, display, screen, disabled_text);
    const int a = s.font ? s.font->ascent : 11;
    for (int i = 0; i < n && top_row + i < static_cast<int>(rows.size()); ++i) {
        if (top_row + i < 0) continue;
        const auto& row = rows[static_cast<size_t>(top_row + i)];
        xf::draw_text(display, window, gc, ink, x0 + p, y0 + p + i * lh + a,
                      text.substr(static_cast<size_t>(row.first), static_cast<size_t>(row.second)));
    }
    draw_indicator(l, p, n, lh);
    if (focused && enabled) {
        int r = cursor_row(l), d = r - top_row;
        if (d >= 0 && d < n) {
            const auto& row = rows[static_cast<size_t>(r)];
            // A cursor left beyond a text assigned from outside stays at its row's end.
            const int upto = std::max(0, std::min(cursor, row.first + row.second) - row.first);
            int x = x0 + p + xf::utf8_width(s.font, text.data() + row.first, static_cast<size_t>(upto));
            XSetForeground(display, gc,
                           xf::alloc_color_cached(display, screen, cursor_color.r, cursor_color.g, cursor_color.b));
            XDrawLine(display, window, gc, x, y0 + p + d * lh + 1, x, y0 + p + d * lh + lh - 3);
        }
    }
    XFlush(display);
}
