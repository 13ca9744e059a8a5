/*
 * Edits and draws one line of UTF-8 text. Mouse and key events move `cursor` and `anchor`, the
 * bytes between them being the selection, and ensure_cursor_visible() then adjusts `scroll`.
 * Pointer positions, cursor drawing and text clipping all rest on layout(), which pairs each
 * character boundary's byte offset with its x. Edits made by keys end in finish_edit(), which
 * drops the selection, scrolls and calls on_change; set_text() does not call on_change.
 */
#include "widgets/entry.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"
#include "widgets/rounded_geometry.h"
#include "widgets/unicode_font.h"
#include "widgets/utf8_text.h"
#include "widgets/derived_colours.h"
#include "widgets/window_globals.h"

// Theme colours are read once, at construction; the members hold copies.
GtkEntry::GtkEntry()
    : bg_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})),
      disabled_bg(xf::palette_or(kQlSurface, Srgb{235, 235, 235})),
      focus_color(xf::palette_or(kQlAccent, Srgb{60, 120, 200})),
      selection_color(xf::theme_selection(Srgb{180, 205, 245})),
      placeholder_color(xf::palette_or(kQlMuted, Srgb{150, 150, 150})),
      disabled_text(xf::palette_or(kQlMuted, Srgb{140, 140, 140})),
      cursor_color(xf::palette_or(kQlText, Srgb{20, 20, 20})) {}

int GtkEntry::pad() const { return xf::polished_look_on() ? xf::design_pad() : 8; }

int GtkEntry::text_x() const { return x0 + pad(); }

int GtkEntry::inner_width() const { return (x1 - x0) - 2 * pad(); }

// Rebuilds the boundary table only when the text or font differs from the last call, so direct
// assignments to `text` are noticed too. The returned reference is to the shared cache, which a
// later call may refill.
const GtkEntry::Layout& GtkEntry::layout() const {
    XFontStruct* font = style_manager ? style_manager->resolve(style_name).font : nullptr;
    Layout& l = layout_;
    if (l.known && l.font == font && l.text == text) return l;
    l.known = true;
    l.font = font;
    l.text = text;
    // Both tables start with boundary 0 and grow together, giving one entry more than there are
    // characters. For "aé" with advances of 7, bytes is {0, 1, 3} and xs is {0, 7, 14}.
    l.bytes.assign(1, 0);
    l.xs.assign(1, 0);
    xf::FontGlyphs& glyphs = xf::glyphs_of(font);
    int x = 0;
    for (size_t i = 0; i < text.size();) {
        xf::Utf8Char c = xf::utf8_at(text, i);
        i += static_cast<size_t>(c.bytes);
        x += glyphs.advance(c);
        l.bytes.push_back(static_cast<int>(i));
        l.xs.push_back(x);
    }
    return l;
}

size_t GtkEntry::boundary_at(const Layout& l, int i) const {
    // Finds the first boundary past i and steps back one: with bytes {0, 1, 3}, i = 2 gives index
    // 1. An i beyond the text gives the last boundary.
    auto it = std::upper_bound(l.bytes.begin(), l.bytes.end(), i);
    return it == l.bytes.begin() ? 0 : static_cast<size_t>(it - l.bytes.begin()) - 1;
}

int GtkEntry::char_x(int i) const {
    if (i <= 0) return 0;
    const Layout& l = layout();
    return l.xs[boundary_at(l, i)];
}

void GtkEntry::set_text(std::string s) {
    text = std::move(s);
    cursor = anchor = static_cast<int>(text.size());
    scroll = 0;
    ensure_cursor_visible();
}

void GtkEntry::ensure_cursor_visible() {
    int cx = char_x(cursor);
    // With an inner width of 579, a cursor at 700 and no scroll, scroll becomes 121. The left edge
    // is tested second, so it wins when the field is too narrow for both.
    if (cx - scroll > inner_width()) scroll = cx - inner_width();
    if (cx < scroll) scroll = cx;
    if (scroll < 0) scroll = 0;
}

// The character boundary nearest to a pointer x; the left one on a tie.
int GtkEntry::position_from(int x) const {
    const Layout& l = layout();
    // Turns the window x into an x within the text, undoing the padding and the scroll.
    const int a = x + scroll - text_x();
    // Finds the first boundary at or right of the pointer. With xs {0, 7, 14}, a = 10 finds 14,
    // but 7 is nearer (3 against 4), so the boundary at 7 is taken.
    auto it = std::lower_bound(l.xs.begin(), l.xs.end(), a);
    size_t k = static_cast<size_t>(it - l.xs.begin());
    if (k == l.xs.size()) return l.bytes.back();
    // The first boundary of a run at one x, and the one before when it is nearer.
    if (k > 0 && a - l.xs[k - 1] <= l.xs[k] - a) {
        --k;
        while (k > 0 && l.xs[k - 1] == l.xs[k]) --k;
    }
    return l.bytes[k];
}

bool GtkEntry::on_button_press(int x, int y, unsigned button) {
    if (!visible || !xf::control_hit(x, y, x0, y0, x1, y1)) return false;
    if (!enabled || button != 1) return false;
    focused = true;
    dragging = true;
    // Both ends meet at the press, which drops an earlier selection and fixes the anchor for a
    // drag.
    cursor = anchor = position_from(x);
    ensure_cursor_visible();
    return true;
}

bool GtkEntry::on_motion(int x, int) {
    if (!dragging) return false;
    // Only the cursor follows the pointer. No hit test is made, so dragging past an edge goes on
    // selecting and scrolls the text.
    cursor = position_from(x);
    ensure_cursor_visible();
    return true;
}

bool GtkEntry::on_button_release(int, int, unsigned button) {
    if (button != 1 || !dragging) return false;
    dragging = false;
    return true;
}

void GtkEntry::delete_selection() {
    int lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    // The cursor may have been at either end; both now sit where the removed text began. Scrolling
    // and on_change are left to finish_edit().
    cursor = anchor = lo;
}

bool GtkEntry::finish_edit() {
    // Edits of a single character and insertions move only the cursor or the text, so without this
    // the old anchor would leave a selection behind.
    anchor = cursor;
    ensure_cursor_visible();
    if (on_change) on_change();
    return true;
}

bool GtkEntry::on_key(KeySym keysym, const char* typed) {
    if (!focused || !enabled) return false;
    const int length = static_cast<int>(text.size());
    // Whatever was assigned from outside, edits start on character boundaries.
    cursor = static_cast<int>(xf::utf8_floor(text, static_cast<size_t>(std::max(0, std::min(cursor, length)))));
    anchor = static_cast<int>(xf::utf8_floor(text, static_cast<size_t>(std::max(0, std::min(anchor, length)))));
    auto moved = [&](int to) {
        cursor = anchor = to;
        ensure_cursor_visible();
        return true;
    };
    // Clearing bit 0x80 maps the keypad's Enter (0xff8d) to Return (0xff0d), so both activate.
    if ((keysym & ~static_cast<KeySym>(0x80)) == XK_Return) {
        if (on_activate) on_activate();
        return true;
    }
    switch (keysym) {
    case XK_Left:
        // With a selection, Left and Right go to its near end instead of moving by a character.
        return moved(has_selection() ? std::min(cursor, anchor)
                                     : static_cast<int>(xf::utf8_prev(text, static_cast<size_t>(cursor))));
    case XK_Right:
        return moved(has_selection() ? std::max(cursor, anchor)
                                     : static_cast<int>(xf::utf8_next(text, static_cast<size_t>(cursor))));
    case XK_Home:
        return moved(0);
    case XK_End:
        return moved(length);
    case XK_BackSpace:
        if (has_selection()) {
            delete_selection();
        } else {
            // Nothing lies before the cursor, so the key is taken without calling on_change.
            if (cursor == 0) return true;
            // The whole character goes, however many bytes it has: in "aé" with the cursor at 3,
            // `from` is 1 and two bytes are erased.
            size_t from = xf::utf8_prev(text, static_cast<size_t>(cursor));
            text.erase(from, static_cast<size_t>(cursor) - from);
            cursor = static_cast<int>(from);
        }
        return finish_edit();
    case XK_Delete:
        if (has_selection()) {
            delete_selection();
        } else {
            if (cursor == length) return true;
            size_t c = static_cast<size_t>(cursor);
            text.erase(c, xf::utf8_next(text, c) - c);
        }
        return finish_edit();
    default:
        break;
    }
    const std::string add = xf::typed_text(typed);
    // Checked before the selection is deleted, so a key that types nothing leaves the selected
    // text alone and is reported as unhandled.
    if (add.empty()) return false;
    if (has_selection()) delete_selection();
    text.insert(static_cast<size_t>(cursor), add);
    cursor += static_cast<int>(add.size());
    return finish_edit();
}

void GtkEntry::draw() {
    if (!visible) return;
    SStyle style = style_manager->resolve(style_name);
    const int height = y1 - y0;
    SStyle face = xf::with_face(style, display, screen, enabled ? bg_color : disabled_bg);
    xf::fill_rounded_rect(display, window, gc, face, x0, y0, x1, y1);
    if (focused)
        xf::draw_rounded_outline(display, window, gc, xf::with_outline(style, display, screen, focus_color, 2), x0,
                                 y0, x1, y1);
    else
        xf::draw_rounded_outline(display, window, gc, style, x0, y0, x1, y1);
    // Where byte 0 of the text would be drawn; it moves left as the text scrolls.
    const int origin = text_x() - scroll;
    if (has_selection()) {
        int sx0 = origin + char_x(std::min(cursor, anchor)), sx1 = origin + char_x(std::max(cursor, anchor));
        XSetForeground(display, gc,
                       xf::alloc_color_cached(display, screen, selection_color.r, selection_color.g,
                                              selection_color.b));
        // The selection is painted before the text so that it lies behind the glyphs. The clamps
        // keep a negative size from turning into a huge unsigned one.
        XFillRectangle(display, window, gc, sx0, y0 + 4, static_cast<unsigned>(std::max(sx1 - sx0, 0)),
                       static_cast<unsigned>(std::max(height - 8, 0)));
    }
    const int baseline = xf::centred_baseline(style, y0, y1);
    if (text.empty()) {
        xf::draw_text(display, window, gc, xf::with_text(style, display, screen, placeholder_color), text_x(),
                      baseline, placeholder);
    } else if (style.font) {
        SStyle ink = enabled ? style : xf::with_text(style, display, screen, disabled_text);
        // Only the cells that overlap the face's inside, each drawn whole:
        // they form one run, drawn in one call.
        const Layout& l = layout();
        // Cell k spans xs[k] to xs[k + 1], so there is one cell fewer than boundaries.
        const size_t cells = l.xs.size() - 1;
        // With x0 = 0, x1 = 100, origin -12 and 7-pixel cells, first is 2 (its right edge is at 9,
        // past 3) and last is 16 (its left edge would be at 100, not below 97). In a long enough
        // text, cells 2 to 15 are drawn.
        size_t first = 0, last = cells;
        while (first < cells && !(x0 + 3 < origin + l.xs[first + 1])) ++first;
        size_t k = first;
        while (k < cells && origin + l.xs[k] < x1 - 3) ++k;
        last = k;
        if (first < last)
            xf::draw_text(display, window, gc, ink, origin + l.xs[first], baseline,
                          text.substr(static_cast<size_t>(l.bytes[first]),
                                      static_cast<size_t>(l.bytes[last] - l.bytes[first])));
    }
    if (focused && enabled) {
        int x = origin + char_x(cursor);
        XSetForeground(display, gc, xf::alloc_color_cached(display, screen, cursor_color.r, cursor_color.g,
                                                           cursor_color.b));
        XDrawLine(display, window, gc, x, y0 + 5, x, y1 - 5);
    }
    XFlush(display);
}

GtkEntry* make_entry(const char* placeholder, int y) {
    GtkEntry* e = new GtkEntry;
    attach_to_window(*e);
    e->x0 = 145;
    e->y0 = y;
    e->x1 = 740;
    e->y1 = y + 32;
    e->placeholder = placeholder;
    // Replaces the default sample text, so the placeholder shows until something is typed.
    e->set_text("");
    return e;
}
