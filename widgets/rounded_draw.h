// The four face painters of the widgets: plain rounded fills and outlines,
// or shaded cards when the polished look is on.
#pragma once

#include <X11/Xlib.h>

#include "widgets/style.h"

namespace xf {

// The last face fill, so the outline that follows a card can leave the
// card's own border alone.
struct RoundedFill {
    int card = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

RoundedFill& rounded_fill_rect();

// Set when the last draw_shell drew a card; the check button resets it.
bool& shell_rounded_flag();

// Entry and text view faces.
void fill_rounded_rect(Display* dpy, Drawable d, GC gc, const SStyle& style, int x0, int y0, int x1, int y1);
void draw_rounded_outline(Display* dpy, Drawable d, GC gc, const SStyle& style, int x0, int y0, int x1, int y1);
// A view's face in face_colour, outlined twice as wide in focus_colour while it has the keys.
void draw_view_face(Display* dpy, Drawable d, GC gc, const SStyle& style, int screen, Srgb face_colour,
                    Srgb focus_colour, bool focused, int x0, int y0, int x1, int y1);
// Push buttons.
void draw_polished_control(Display* dpy, Drawable d, GC gc, const SStyle& style, int x0, int y0, int x1,
                           int y1);
// The check box square; the caller has set the foreground to base's pixel.
void draw_shell(Display* dpy, Drawable d, GC gc, const SStyle& style, Srgb base, bool shaded, double shadow,
                int x0, int y0, int x1, int y1, bool white_is_style);

}  // namespace xf
