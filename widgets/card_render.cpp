#include "widgets/card_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace xf {

namespace {

// What both renderers need to know about one pixel.
struct CardPixel {
    double cov;  // card coverage
    double sa;   // shadow opacity behind it
    Srgb c;      // card colour after the border band
};

// lround for the non-negative values of colour arithmetic, without its
// library call: x - trunc(x) is exact, so halves still go up.
int round_nonneg(double x) {
    int r = static_cast<int>(x);
    return x - r >= 0.5 ? r + 1 : r;
}

int mix(int from, int to, double k) { return round_nonneg(from + (to - from) * k); }

uint32_t pack(int a, Srgb c) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

Srgb row_colour(const CardSpec& s, int py) {
    double t = 0.0;
    if (s.height >= 2) t = std::min(std::max(py / double(s.height - 1), 0.0), 1.0);
    return Srgb{mix(s.top.r, s.bottom.r, t), mix(s.top.g, s.bottom.g, t), mix(s.top.b, s.bottom.b, t)};
}

// Never above card_distance at the same point, computed the same way up to
// the square root, which can only add: sqrt(a² + b²) >= max(a, b) holds in
// doubles too, since rounding is monotonic and sqrt(fl(m²)) is m.
double distance_floor(const CardSpec& s, double x, double y) {
    double hw = s.width / 2.0, hh = s.height / 2.0;
    double qx = std::fabs(x - hw) - (hw - s.radius);
    double qy = std::fabs(y - hh) - (hh - s.radius);
    return std::max(qx, qy) - s.radius;
}

double shadow_at(const CardSpec& s, int px, int py) {
    if (s.shadow_alpha <= 0) return 0.0;
    double y = py - s.shadow_offset + 0.5;
    int blur = std::max(s.shadow_blur, 1);
    // Beyond the fall-off, where the smoothstep below is 0.
    if (distance_floor(s, px + 0.5, y) / blur >= 0.5) return 0.0;
    double d = card_distance(s, px + 0.5, y);
    double u = 0.5 - d / blur;
    double k = u >= 1 ? 1.0 : (u > 0 ? u * u * (3 - 2 * u) : 0.0);
    return s.shadow_alpha * k;
}

bool in_flat_part(const CardSpec& s, int px, int py) {
    return px > s.radius && px < s.width - s.radius - 1 && py > s.inset && py < s.height - s.inset - 1 &&
           px > s.inset && px < s.width - s.inset - 1;
}

CardPixel card_pixel(const CardSpec& s, int px, int py, Srgb row) {
    // Fully covered: the shadow behind it cannot show.
    if (in_flat_part(s, px, py)) return CardPixel{1.0, 0.0, row};
    // Off the card (coverage 0, so its colour plays no part): only the shadow
    // can reach the pixel.
    if (distance_floor(s, px + 0.5, py + 0.5) >= 0.5) return CardPixel{0.0, shadow_at(s, px, py), row};
    double d = card_distance(s, px + 0.5, py + 0.5);
    CardPixel p{card_coverage(d), shadow_at(s, px, py), row};
    if (s.inset > 0 && d > -s.inset) {
        double k = std::min(std::max((d + s.inset) / s.inset, 0.0), 1.0);
        p.c = Srgb{mix(row.r, s.border_color.r, k), mix(row.g, s.border_color.g, k), mix(row.b, s.border_color.b, k)};
    }
    return p;
}

uint32_t straight_alpha(const CardPixel& p) {
    if (p.cov <= 0) return p.sa <= 0 ? 0u : pack(round_nonneg(255 * p.sa), Srgb{});
    double a = p.sa * (1 - p.cov) + p.cov;
    auto ch = [&](int c) { return round_nonneg(c * p.cov / a); };
    return pack(round_nonneg(255 * a), Srgb{ch(p.c.r), ch(p.c.g), ch(p.c.b)});
}

uint32_t over_backdrop(const CardPixel& p, Srgb backdrop) {
    auto shade = [&](int c) { return round_nonneg(c * (1 - p.sa)); };
    Srgb bg{shade(backdrop.r), shade(backdrop.g), shade(backdrop.b)};
    if (p.cov <= 0) return pack(0, bg);
    return pack(0, Srgb{mix(bg.r, p.c.r, p.cov), mix(bg.g, p.c.g, p.cov), mix(bg.b, p.c.b, p.cov)});
}

// The columns [from, to) of row py whose pixels are all alike: from the
// first whose distances to the card and to its shadow no longer depend on
// the column (in the left half qx = radius - x, exactly; once qx is at most
// both rows' qy, or 0 where a qy is positive, card_distance and
// distance_floor take nothing from it) up to where in_flat_part's column
// tests start to fail, at the latest the middle. In a row of the flat part
// that is sooner: every column past the corner's and the band's is flat.
struct Run {
    int from, to;
};

Run steady_columns(const CardSpec& s, int py, int half_end) {
    const double hh = s.height / 2.0;
    auto qy = [&](double y) { return std::fabs(y - hh) - (hh - s.radius); };
    double t = std::min(qy(py + 0.5), 0.0);
    if (s.shadow_alpha > 0) t = std::min(t, std::min(qy(py - s.shadow_offset + 0.5), 0.0));
    int from = std::max({static_cast<int>(std::ceil(s.radius - 0.5 - t)), s.radius + 1, s.inset + 1});
    if (py > s.inset && py < s.height - s.inset - 1) from = std::max(s.radius, s.inset) + 1;
    int to = std::min({half_end, s.width - s.radius - 1, s.width - s.inset - 1});
    return Run{from, to};
}

// Whether row py of the flat part takes nothing from its place but its
// colour in the columns before lead (body columns): there both rows' qy are
// at most every column's qx (smallest at the last column) and at most 0, so
// card_distance and distance_floor come to qx's terms alone.
bool straight_row(const CardSpec& s, int py, int lead) {
    if (!(py > s.inset && py < s.height - s.inset - 1)) return false;
    const double hw = s.width / 2.0, hh = s.height / 2.0;
    const double qx = std::fabs(lead - 1 + 0.5 - hw) - (hw - s.radius);
    const double bound = std::min(qx, 0.0);
    auto qy = [&](double y) { return std::fabs(y - hh) - (hh - s.radius); };
    if (qy(py + 0.5) > bound) return false;
    return s.shadow_alpha <= 0 || qy(py - s.shadow_offset + 0.5) <= bound;
}

// The image by rows, its pixels from `emit`. The card is mirror-symmetric
// left to right (every pixel depends on its row and on |x - width/2|,
// exactly, since all the terms are halves), so only a row's left end is
// worked out; where the run of alike columns reaches the middle, the row is
// that end and the run's pixel.
template <class Emit>
CardRows render(const CardSpec& s, Emit emit) {
    const int m = card_margin(s);
    CardRows out;
    out.width = s.width + 2 * m;
    out.height = s.height + 2 * m;
    const int half = (out.width + 1) / 2;
    out.rows.resize(static_cast<size_t>(out.height));
    const CardRow* straight = nullptr;  // the last straight row worked out
    int straight_lead = 0;              // its lead before its end was cut
    Srgb straight_colour;
    for (int py = -m; py < s.height + m; ++py) {
        Srgb row = row_colour(s, py);
        const Run run = steady_columns(s, py, half - m);
        const bool to_middle = run.from < run.to && run.to + m == half;
        CardRow& r = out.rows[static_cast<size_t>(py + m)];
        const int lead = to_middle ? run.from + m : half;
        // Straight rows of one colour are alike: a gradient keeps a colour
        // for several rows.
        const bool is_straight = straight_row(s, py, lead - m);
        if (is_straight && straight && straight_lead == lead && straight_colour == row) {
            r = *straight;
            continue;
        }
        const uint32_t flat = emit(CardPixel{1.0, 0.0, row});  // what card_pixel gives the flat part
        auto pixel = [&](int i) { return in_flat_part(s, i - m, py) ? flat : emit(card_pixel(s, i - m, py, row)); };
        r.at = out.pixels.size();
        r.lead = lead;
        for (int i = 0; i < lead; ++i) out.pixels.push_back(pixel(i));
        if (to_middle) {
            r.middle = pixel(lead);
            // The face beside the corner is the middle's pixel too.
            while (r.lead > 0 && out.pixels.back() == r.middle) {
                out.pixels.pop_back();
                --r.lead;
            }
        }
        if (is_straight) {
            straight = &r;
            straight_lead = lead;
            straight_colour = row;
        }
    }
    return out;
}

std::vector<uint32_t> expanded(const CardRows& card, int& width, int& height) {
    width = card.width;
    height = card.height;
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) card_row_expand(card, y, 0, width, out.data() + static_cast<size_t>(y) * width);
    return out;
}

}  // namespace

int card_margin(const CardSpec& s) {
    return s.shadow_alpha > 0 ? std::abs(s.shadow_offset) + s.shadow_blur + 2 : 2;
}

double card_distance(const CardSpec& s, double x, double y) {
    double hw = s.width / 2.0, hh = s.height / 2.0;
    double qx = std::fabs(x - hw) - (hw - s.radius);
    double qy = std::fabs(y - hh) - (hh - s.radius);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - s.radius;
}

double card_coverage(double d) { return std::min(std::max(0.5 - d, 0.0), 1.0); }

void card_row_expand(const CardRows& card, int y, int from, int to, uint32_t* out) {
    const CardRow& r = card.rows[static_cast<size_t>(y)];
    const uint32_t* lead = card.pixels.data() + r.at;
    const int middle_to = card.width - r.lead;  // where the mirrored end starts
    int x = from;
    for (; x < to && x < r.lead; ++x) *out++ = lead[x];
    if (x < middle_to && x < to) {
        out = std::fill_n(out, std::min(to, middle_to) - x, r.middle);
        x = std::min(to, middle_to);
    }
    for (; x < to; ++x) *out++ = lead[card.width - 1 - x];
}

CardRows render_card_rows(const CardSpec& cs) { return render(cs, straight_alpha); }

std::vector<uint32_t> render_card_rgba(const CardSpec& cs, int& width, int& height) {
    return expanded(render_card_rows(cs), width, height);
}

std::vector<uint32_t> render_card(const CardSpec& cs, int& width, int& height) {
    Srgb backdrop = cs.backdrop;
    return expanded(render(cs, [backdrop](const CardPixel& p) { return over_backdrop(p, backdrop); }), width, height);
}

}  // namespace xf
