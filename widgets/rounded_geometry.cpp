/*
 * Derives corner radii from font height and control size, tests points against rounded boxes and
 * blends colours toward white or black.
 */
#include "widgets/rounded_geometry.h"

#include <algorithm>
#include <cmath>

#include "framework/ql_design.h"

namespace xf {

bool polished_look_on() {
    return design_ref().rounded && !ql_rounded_vetoed();
}

int radius_for(int w, int h, int font_height) {
    const Design& d = design_ref();
    int base = std::min(std::max(d.min_radius, font_height), 40);
    // A height of 90 or a width of 300 is enough to select the large scale. The result is then
    // held to half the shorter side and never falls below 0.
    double scale = (h >= 90 || w >= 300) ? d.radius_scale_large : d.radius_scale_small;
    int r = static_cast<int>(std::lround(base * scale));
    r = std::min(r, std::min(w, h) / 2);
    return std::max(r, 0);
}

static int clamp_to_core(int p, int lo, int hi) {
    if (p < lo) return lo;
    return std::min(p, hi);
}

bool rounded_contains(int px, int py, int x0, int y0, int x1, int y1, int radius) {
    if (px < x0 || px > x1 || py < y0 || py > y1) return false;
    if (!polished_look_on() || radius <= 0) return true;
    // The point is compared with the nearest point of the box shrunk by the radius. With radius 8
    // in a box from (0, 0) to (100, 40), (1, 1) is measured from (8, 8): 49 + 49 exceeds 64, so it
    // lies outside.
    int l = std::min(std::min(x1 - x0, y1 - y0) >> 1, radius);
    int cx = clamp_to_core(px, x0 + l, x1 - l);
    int cy = clamp_to_core(py, y0 + l, y1 - l);
    long dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= static_cast<long>(l) * l;
}

Srgb mix(Srgb a, Srgb b, double t) {
    auto one = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return Srgb{one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

Srgb lighten(Srgb c, double k) { return mix(c, Srgb{255, 255, 255}, k); }

Srgb darken(Srgb c, double k) { return mix(c, Srgb{0, 0, 0}, k); }

}  // namespace xf
