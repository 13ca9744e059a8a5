// Corner radii, the rounded hit test and the face shades of the polished look.
// Pure arithmetic: no display needed.
#pragma once

#include "framework/srgb.h"

namespace xf {

// The polished look: the design says rounded and QUILLET_ROUNDED does not
// veto it. The variable is read at every call so a test can flip it.
bool polished_look_on();

// Corner radius of the polished look for a w x h control.
int radius_for(int w, int h, int font_height);

// Whether (px, py) lies in the rectangle (both corners included) with
// corners cut to the given radius; corners count only with the polished look.
bool rounded_contains(int px, int py, int x0, int y0, int x1, int y1, int radius);

// a + (b - a) * t per channel, rounded to nearest, halves away from zero.
Srgb mix(Srgb a, Srgb b, double t);
// Mixes toward white and toward black.
Srgb lighten(Srgb c, double k);
Srgb darken(Srgb c, double k);

}  // namespace xf
