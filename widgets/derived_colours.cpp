#include "widgets/derived_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"

namespace xf {

static double luminance(Srgb c) {
    auto lin = [](int v) {
        double s = std::min(std::max(v, 0), 255) / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast_ratio(Srgb a, Srgb b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Channel distance below which two colours read as one on screen.
static int distance(Srgb a, Srgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
constexpr int kClearlyApart = 48;

Srgb selection_on(Srgb selection, Srgb surface, Srgb accent) {
    if (distance(selection, surface) >= kClearlyApart) return selection;
    return mix(surface, accent, 0.35);
}

Srgb theme_selection(Srgb fallback) {
    if (!ql_theme_active_ref()) return fallback;
    return selection_on(palette_or(kQlSelection, fallback), palette_or(kQlSurface, fallback),
                        palette_or(kQlAccent, fallback));
}

Srgb bar_colour(Srgb face, Srgb accent, Srgb text) {
    // Low-contrast themes (Solarized) give less than 4.5 on their own face;
    // there the bar may take a little of what they have.
    const double wanted = std::min(4.5, 0.85 * contrast_ratio(text, face));
    // The strongest blend that still reads, in steps of a twentieth.
    for (int step = 10; step > 1; --step) {
        Srgb c = mix(face, accent, step / 20.0);
        if (contrast_ratio(text, c) >= wanted) return c;
    }
    return mix(face, accent, 0.1);
}

}  // namespace xf
