/*
 * Runs a check box: a press inside the control only arms it through `pressed`, and the release
 * that follows flips it through toggle(). Return and space take the same toggle() path once a
 * press has given focus, while set_checked() serves changes made by the program. The event methods
 * do not call draw() themselves, so a new state shows at the next draw.
 */
#include "widgets/check_button.h"

#include <X11/keysym.h>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/rounded_draw.h"

GtkCheckButton::GtkCheckButton() : box_color(xf::palette_or(kQlSurface, Srgb{255, 255, 255})) {}

bool GtkCheckButton::on_button_press(int x, int y, unsigned button) {
    if (!visible || !xf::control_hit(x, y, x0, y0, x1, y1) || !enabled || button != 1) return false;
    focused = true;
    pressed = true;
    return true;
}

bool GtkCheckButton::on_button_release(int x, int y, unsigned button) {
    if (!pressed || button != 1) return false;
    pressed = false;
    // A release outside the control cancels the click, but still counts as handled because the
    // press was taken.
    if (visible && xf::control_hit(x, y, x0, y0, x1, y1)) toggle();
    return true;
}

bool GtkCheckButton::on_key(KeySym keysym, const char*) {
    if (!focused || !enabled || (keysym != XK_Return && keysym != XK_space)) return false;
    toggle();
    return true;
}

void GtkCheckButton::toggle() {
    // The state flips before the handlers run, so both find the new value in `checked`.
    checked = !checked;
    if (on_toggled) on_toggled(checked);
    if (on_click) on_click();
}

void GtkCheckButton::set_checked(bool state) {
    checked = state;
    if (on_toggled) on_toggled(state);
}

static void set_line_width(Display* dpy, GC gc, int width) {
    XGCValues v;
    v.line_width = width;
    XChangeGC(dpy, gc, GCLineWidth, &v);
}

void GtkCheckButton::draw() {
    if (!visible) return;
    SStyle style = style_manager->resolve(style_name);
    if (!enabled) style = xf::with_text(style, display, screen, disabled_text);
    // Centres the 15-pixel box on the control's height: y0 = 10 and y1 = 42 give by = 10 + 17 / 2
    // = 18.
    const int bx0 = x0 + 2, bx1 = x0 + 17, by = y0 + (y1 - y0 - 15) / 2;
    XSetForeground(display, gc, xf::alloc_color_cached(display, screen, box_color.r, box_color.g, box_color.b));
    xf::draw_shell(display, window, gc, style, box_color, true, 0.0, bx0, by, bx1, by + 15, true);
    XSetForeground(display, gc, style.border_pixel);
    set_line_width(display, gc, 1);
    // A set flag replaces the square outline; it is cleared here so that it does not carry over to
    // a later draw.
    if (xf::shell_rounded_flag())
        xf::shell_rounded_flag() = false;  // the card has its own border
    else
        XDrawRectangle(display, window, gc, bx0, by, 15, 15);
    if (checked) {
        XSetForeground(display, gc, style.text_pixel);
        set_line_width(display, gc, 2);
        int cx = (bx0 + bx1) / 2, mid = (2 * by + 15) / 2;
        XDrawLine(display, window, gc, cx - 5, mid, cx - 1, mid + 5);
        XDrawLine(display, window, gc, cx - 1, mid + 5, cx + 5, mid - 5);
        // The GC keeps its line width between calls, so the outline below would otherwise come out
        // 2 pixels thick.
        set_line_width(display, gc, 1);
    }
    xf::draw_text(display, window, gc, style, text_x(), xf::centred_baseline(style, y0, y1), label);
    if (focused) {
        XSetForeground(display, gc, style.border_pixel);
        xf::draw_rounded_outline(display, window, gc, style, x0, y0, x1, y1);
    }
    XFlush(display);
}
