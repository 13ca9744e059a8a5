/*
 * Carries an overlay menu from opening to a choice or dismissal. popup measures the items and
 * fixes the box, the handlers turn pointer and key input into a hover change or a call of choose,
 * and draw paints from the same box and hover. item_at and draw both place rows from kPad and
 * row_height, so a change to one must be made in the other. While the menu is closed the handlers
 * return false and leave the event to the caller.
 */
#include "widgets/popup_menu.h"

#include <X11/keysym.h>

#include <algorithm>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/derived_colours.h"
#include "widgets/draw_cache.h"

static const int kPad = 4;

GtkMenu::GtkMenu()
    : bg_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})),
      text_color(xf::palette_or(kQlText, Srgb{20, 20, 20})),
      border_color(xf::palette_or(kQlBorder, Srgb{120, 120, 120})),
      hover_color(xf::theme_selection(Srgb{180, 205, 245})) {}

SStyle GtkMenu::style() const { return style_manager ? style_manager->resolve(style_name) : SStyle(); }

int GtkMenu::row_height() const {
    SStyle s = style();
    return s.font ? s.font->ascent + s.font->descent + 6 : 18;
}

void GtkMenu::popup(int x, int y, int width, int height) {
    SStyle s = style();
    int text_w = 0;
    for (const std::string& item : items) text_w = std::max(text_w, xf::text_width_cached(s.font, item));
    // Three items, the widest 80 pixels, with rows of 18 give a box of 100 by 62.
    const int w = text_w + 2 * (kPad + 6), h = static_cast<int>(items.size()) * row_height() + 2 * kPad;
    // The lower bound of 0 is applied last, so a menu larger than the window keeps its top-left
    // corner in view. With a window 400 wide and a box of 100, a request at x 390 opens at 300.
    x0 = std::max(0, std::min(x, width - w));
    y0 = std::max(0, std::min(y, height - h));
    x1 = x0 + w;
    y1 = y0 + h;
    hover = -1;
    open = true;
}

void GtkMenu::close() {
    open = false;
    hover = -1;
}

int GtkMenu::item_at(int x, int y) const {
    // The padding strips above and below the rows belong to no item. Testing them before the
    // division matters, since a small negative offset would round to row 0.
    if (!open || x < x0 || x >= x1 || y < y0 + kPad || y >= y1 - kPad) return -1;
    int i = (y - y0 - kPad) / row_height();
    return i < static_cast<int>(items.size()) ? i : -1;
}

// Closing comes first, so a callback that opens the menu again does not have its new state wiped
// afterwards.
void GtkMenu::choose(int item) {
    close();
    if (item >= 0) {
        if (on_choose) on_choose(item);
    } else if (on_close) {
        on_close();
    }
}

bool GtkMenu::on_button_press(int x, int y, unsigned button) {
    if (!open) return false;
    // Inside the box but between items: nothing happens, the menu stays.
    if (x >= x0 && x < x1 && y >= y0 && y < y1 && item_at(x, y) < 0) return true;
    // Outside the box item_at gives -1, which dismisses the menu; a button other than 1 or 3
    // dismisses it even over an item.
    choose(button == 1 || button == 3 ? item_at(x, y) : -1);
    return true;
}

bool GtkMenu::on_motion(int x, int y) {
    if (!open) return false;
    int h = item_at(x, y);
    if (h == hover) return false;
    hover = h;
    return true;
}

bool GtkMenu::on_key(KeySym keysym, const char*) {
    if (!open) return false;
    const int n = static_cast<int>(items.size());
    switch (keysym) {
    case XK_Escape:
        choose(-1);
        break;
    case XK_Up:
        // The arrows wrap around: with three items Up goes from -1 or 0 to 2, and Down from -1 or
        // 2 to 0. An empty menu keeps hover at -1.
        if (n) hover = hover <= 0 ? n - 1 : hover - 1;
        break;
    case XK_Down:
        if (n) hover = hover < 0 || hover >= n - 1 ? 0 : hover + 1;
        break;
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
        if (hover >= 0) choose(hover);
        break;
    default:
        break;
    }
    return true;
}

void GtkMenu::draw() {
    if (!open) return;
    SStyle s = style();
    auto pixel = [&](Srgb c) { return xf::alloc_color_cached(display, screen, c.r, c.g, c.b); };
    XSetForeground(display, gc, pixel(bg_color));
    XFillRectangle(display, window, gc, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
    XSetForeground(display, gc, pixel(border_color));
    // X draws a rectangle outline one pixel wider and higher than the size given, so the 1 taken
    // off keeps it inside the box.
    XDrawRectangle(display, window, gc, x0, y0, static_cast<unsigned>(x1 - x0 - 1),
                   static_cast<unsigned>(y1 - y0 - 1));
    const int lh = row_height();
    SStyle ink = xf::with_text(s, display, screen, text_color);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const int top = y0 + kPad + i * lh;
        if (i == hover) {
            XSetForeground(display, gc, pixel(hover_color));
            XFillRectangle(display, window, gc, x0 + 2, top, static_cast<unsigned>(x1 - x0 - 4),
                           static_cast<unsigned>(lh));
        }
        xf::draw_text(display, window, gc, ink, x0 + kPad + 6, xf::centred_baseline(s, top, top + lh),
                      items[static_cast<size_t>(i)]);
    }
    XFlush(display);
}
