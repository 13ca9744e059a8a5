// Colours the widgets derive from the theme's palette rather than take from
// it: a selection that stands out from the field it lies on, and the bars
// of a report drawn behind text that must stay readable.
#pragma once

#include "framework/srgb.h"
#include "widgets/rounded_geometry.h"  // mix

namespace xf {


// WCAG contrast ratio of two colours, 1..21.
double contrast_ratio(Srgb a, Srgb b);

// The selection colour on a field of colour surface: the theme's own when it
// stands out from surface, else the accent blended into the surface.
Srgb selection_on(Srgb selection, Srgb surface, Srgb accent);
// The active theme's selection colour for fields of the theme's surface,
// or fallback without a theme.
Srgb theme_selection(Srgb fallback);

// The accent blended into face as far as text stays readable on it
// (contrast at least 4.5, or 85% of the face's own where that is less).
Srgb bar_colour(Srgb face, Srgb accent, Srgb text);

}  // namespace xf
