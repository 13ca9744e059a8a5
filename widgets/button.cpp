/*
 * Turns presses, releases and keys into clicks and paints the button from the resulting state. A
 * press sets focused and pressed, a release ends the press, and the focus it leaves lets later
 * keys click. No handler paints: draw reads the flags, so a true result needs a draw after it.
 */
#include "widgets/button.h"

#include <X11/keysym.h>

#include <algorithm>
#include <utility>

#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/fit_text.h"
#include "widgets/rounded_draw.h"
#include "widgets/window_globals.h"

bool GtkButton::on_button_press(int x, int y, unsigned button) {
    if (!visible || !xf::control_hit(x, y, x0, y0, x1, y1)) return false;
    if (!enabled || button != 1) return false;
    focused = true;
    pressed = true;
    return true;
}

bool GtkButton::on_button_release(int x, int y, unsigned button) {
    if (!pressed || button != 1) return false;
    // Cleared before on_click runs, so the handler already finds the button released.
    pressed = false;
    if (!visible) return true;
    if (!xf::control_hit(x, y, x0, y0, x1, y1)) return true;  // moved off: the press is cancelled
    if (on_click) on_click();
    return true;
}

bool GtkButton::on_key(KeySym keysym, const char*) {
    if (!focused || !enabled || (keysym != XK_Return && keysym != XK_space)) return false;
    if (on_click) on_click();
    return true;
}

void GtkButton::draw() {
    if (!visible) return;
    SStyle style = style_manager->resolve(style_name);
    if (!enabled) style = xf::with_text(style, display, screen, disabled_text);
    // Only this draw's copy of the style changes; bg_pixel and bg move together so both forms of
    // the face colour agree.
    if (pressed) {
        std::swap(style.bg_pixel, style.active_pixel);
        style.bg = style.active;
    }
    xf::draw_polished_control(display, window, gc, style, x0, y0, x1, y1);
    int width = x1 - x0;
    if (style.font && !label.empty()) {
        int p = xf::control_pad(style);
        std::string shown = xf::fit_text(style, label, width - 2 * p);
        if (!shown.empty()) {
            int tw = xf::text_width_cached(style.font, shown);
            // With width 100, pad 10 and a text 60 wide, x is x0 + 20; a text still too wide after
            // fitting starts at the pad.
            int x = tw > width ? x0 + p : x0 + std::max(p, (width - tw) / 2);
            xf::draw_text(display, window, gc, style, x, xf::centred_baseline(style, y0, y1), shown);
        }
    }
    if (focused) {
        // The sizes are unsigned: max turns a width of 4 into 0 instead of a wrapped -2.
        XSetForeground(display, gc, style.border_pixel);
        XDrawRectangle(display, window, gc, x0 + 3, y0 + 3, static_cast<unsigned>(std::max(width - 6, 0)),
                       static_cast<unsigned>(std::max(y1 - y0 - 6, 0)));
    }
    XFlush(display);
}

GtkButton* make_button(const char* text, int x, int width) {
    GtkButton* b = new GtkButton;
    attach_to_window(*b);
    b->x0 = x;
    b->y0 = 202;
    b->x1 = x + width;
    b->y1 = 236;
    b->label = text;
    return b;
}
