// Painting a shaded card over what a drawable already shows. Xlib has no
// alpha blending, so the covered area is read back, blended and written.
#pragma once

#include <X11/Xlib.h>

#include "framework/srgb.h"

namespace xf {

// True when the card was painted (or none of it falls inside d); false when
// nothing was drawn and the caller should paint the plain look. shadow
// weighs the design's shadow opacity; a null backdrop means the design's
// window background.
bool draw_card(Display* display, Drawable d, GC gc, int x0, int y0, int x1, int y1, int radius, Srgb top,
               Srgb bottom, Srgb border_color, double shadow, const Srgb* backdrop);

}  // namespace xf
