// Geometry the controls share: the pointer hit test, the text padding and
// the text baseline, and the colour helpers every widget's draw uses.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "framework/srgb.h"
#include "widgets/style.h"

namespace xf {

// A press at (x, y) lands on the control: inside the rectangle (both corners
// included) and, with the polished look, inside its rounded corners.
bool control_hit(int x, int y, int x0, int y0, int x1, int y1);

// Text padding of buttons, labels and check buttons for the style's font.
int control_pad(const SStyle& style);

// The polished look's padding from the design alone (entries, text views);
// 0 when the polished look is off.
int design_pad();

// Baseline that centres one line of the style's font in a box y0..y1.
int centred_baseline(const SStyle& style, int y0, int y1);

// Palette colour of the active theme, or the fallback without one.
Srgb palette_or(int slot, Srgb fallback);

// The style with its text colour (and pixel) replaced; marked valid.
SStyle with_text(const SStyle& style, Display* dpy, int screen, Srgb text);
// The style with its face colour (and pixel) replaced; marked valid.
SStyle with_face(const SStyle& style, Display* dpy, int screen, Srgb bg);
// The style with its outline colour (and pixel) and width replaced; marked valid.
SStyle with_outline(const SStyle& style, Display* dpy, int screen, Srgb border, int width);

// Draws a UTF-8 text with the style's font and text colour at (x, baseline);
// nothing without a font or for an empty text.
void draw_text(Display* dpy, Drawable d, GC gc, const SStyle& style, int x, int baseline, const std::string& text);

}  // namespace xf
