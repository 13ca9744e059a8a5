// The card renderer and card cache, checked on the pixel buffers alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "widgets/card_cache.h"
#include "widgets/card_render.h"

namespace {

xf::CardSpec plain_card() {
    xf::CardSpec s;
    s.width = 40;
    s.height = 20;
    s.radius = 6;
    s.inset = 1;
    s.top = Srgb{200, 100, 50};
    s.bottom = Srgb{100, 50, 250};
    s.border_color = Srgb{10, 20, 30};
    s.backdrop = Srgb{90, 160, 220};
    return s;
}

xf::CardSpec shadowed_card() {
    xf::CardSpec s = plain_card();
    s.shadow_offset = 6;
    s.shadow_blur = 16;
    s.shadow_alpha = 0.45;
    return s;
}

int lerp(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }
int alpha_of(uint32_t p) { return static_cast<int>(p >> 24); }
uint32_t rgb_of(uint32_t p) { return p & 0xffffff; }
uint32_t word(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// The image pixel at body coordinates (px, py).
uint32_t at(const std::vector<uint32_t>& img, int width, int margin, int px, int py) {
    return img[static_cast<size_t>(py + margin) * width + (px + margin)];
}

double smooth(double u) { return u >= 1 ? 1 : (u > 0 ? u * u * (3 - 2 * u) : 0); }

// The shadow opacity the design asks for behind body pixel (px, py).
double shadow_of(const xf::CardSpec& s, int px, int py) {
    double d = xf::card_distance(s, px + 0.5, py - s.shadow_offset + 0.5);
    return s.shadow_alpha * smooth(0.5 - d / s.shadow_blur);
}

TEST(CardGeometry, MarginIsTwoWithoutShadowAndGrowsWithIt) {
    struct Case {
        xf::CardSpec cs;
        int margin;
    } cases[] = {{plain_card(), 2}, {shadowed_card(), 24}};
    xf::CardSpec negative = shadowed_card();
    negative.shadow_offset = -6;
    for (const Case& c : cases) {
        int w = 0, h = 0;
        std::vector<uint32_t> img = xf::render_card_rgba(c.cs, w, h);
        EXPECT_EQ(xf::card_margin(c.cs), c.margin);
        EXPECT_EQ(w, 40 + 2 * c.margin);
        EXPECT_EQ(h, 20 + 2 * c.margin);
        EXPECT_EQ(img.size(), static_cast<size_t>(w * h));
        std::vector<uint32_t> opaque = xf::render_card(c.cs, w, h);
        EXPECT_EQ(w, 40 + 2 * c.margin);
        EXPECT_EQ(opaque.size(), img.size());
    }
    EXPECT_EQ(xf::card_margin(negative), 24);
}

TEST(CardGeometry, StraightEdgeHasHalfCoverage) {
    xf::CardSpec s = plain_card();
    struct Point {
        double x, y;
    } edge[] = {{0, 10}, {40, 10}, {20, 0}, {20, 20}, {6, 0}, {34, 20}};
    for (const Point& p : edge) {
        EXPECT_DOUBLE_EQ(xf::card_distance(s, p.x, p.y), 0.0) << p.x << "," << p.y;
        EXPECT_DOUBLE_EQ(xf::card_coverage(xf::card_distance(s, p.x, p.y)), 0.5);
    }
    EXPECT_DOUBLE_EQ(xf::card_distance(s, 20, 10), -10.0);  // centre: half the height inside
    EXPECT_DOUBLE_EQ(xf::card_distance(s, -3, 10), 3.0);
    // Pixel centres lie half a pixel off the edge: fully in or fully out.
    EXPECT_DOUBLE_EQ(xf::card_coverage(-0.5), 1.0);
    EXPECT_DOUBLE_EQ(xf::card_coverage(0.5), 0.0);
    EXPECT_DOUBLE_EQ(xf::card_coverage(0.25), 0.25);
}

TEST(CardPixels, EdgeColumnsAreBandedAndCornersTransparent) {
    xf::CardSpec s = plain_card();
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    const int m = 2;
    EXPECT_EQ(img[0], 0u);                     // image corner
    EXPECT_EQ(at(img, w, m, 0, 0), 0u);        // body corner, cut by the radius
    EXPECT_EQ(at(img, w, m, 39, 19), 0u);
    EXPECT_EQ(at(img, w, m, -1, 10), 0u);      // just outside the left edge
    // First column inside: opaque, half way from the row colour to the border.
    double t = 10.0 / 19.0;
    Srgb row{lerp(200, 100, t), lerp(100, 50, t), lerp(50, 250, t)};
    uint32_t edge = at(img, w, m, 0, 10);
    EXPECT_EQ(alpha_of(edge), 255);
    EXPECT_EQ(rgb_of(edge), word(lerp(row.r, 10, 0.5), lerp(row.g, 20, 0.5), lerp(row.b, 30, 0.5)));
    // Second column: beyond the band, the plain gradient.
    EXPECT_EQ(at(img, w, m, 2, 10), 0xff000000u | word(row.r, row.g, row.b));
    // A corner pixel partly covered: straight alpha keeps the full border colour.
    double d = xf::card_distance(s, 1.5, 1.5);
    ASSERT_GT(d, 0.0);
    ASSERT_LT(d, 0.5);
    uint32_t corner = at(img, w, m, 1, 1);
    EXPECT_EQ(alpha_of(corner), std::lround(255 * (0.5 - d)));
    EXPECT_EQ(rgb_of(corner), word(10, 20, 30));
}

TEST(CardPixels, ShadowDarkensBelowAndFadesAway) {
    xf::CardSpec s = shadowed_card();
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    const int m = 24;
    EXPECT_EQ(img[0], 0u);  // far corner: beyond the blur
    EXPECT_EQ(img[img.size() - 1], 0u);
    struct Point {
        int px, py;
    } outside[] = {{0, 19}, {20, 22}, {39, 19}, {20, 30}, {0, 0}};
    for (const Point& p : outside) {
        double sa = shadow_of(s, p.px, p.py);
        uint32_t v = at(img, w, m, p.px, p.py);
        EXPECT_GT(sa, 0.0);
        EXPECT_EQ(rgb_of(v), 0u) << p.px << "," << p.py;
        EXPECT_EQ(alpha_of(v), std::lround(255 * sa)) << p.px << "," << p.py;
    }
    // The shadow lies below: more of it under the card than above.
    EXPECT_GT(alpha_of(at(img, w, m, 20, 22)), alpha_of(at(img, w, m, 20, -3)));
    // Over the backdrop the shadow pulls the colour toward black.
    std::vector<uint32_t> opaque = xf::render_card(s, w, h);
    double sa = shadow_of(s, 20, 22);
    EXPECT_EQ(at(opaque, w, m, 20, 22), word(lerp(0, 90, 1 - sa), lerp(0, 160, 1 - sa), lerp(0, 220, 1 - sa)));
    EXPECT_EQ(opaque[0], word(90, 160, 220));
}

// The design's pixel at body coordinates (px, py), in straight alpha: the
// gradient's row colour banded toward the border colour within the inset of
// the edge, covered as far as the card reaches, over the shadow.
uint32_t design_pixel(const xf::CardSpec& s, int px, int py) {
    const double t = std::min(std::max(py / double(s.height - 1), 0.0), 1.0);
    const double d = xf::card_distance(s, px + 0.5, py + 0.5), cov = xf::card_coverage(d);
    const double sa = s.shadow_alpha > 0 ? shadow_of(s, px, py) : 0.0;
    if (cov <= 0) return sa > 0 ? static_cast<uint32_t>(std::lround(255 * sa)) << 24 : 0u;
    int c[3] = {lerp(s.top.r, s.bottom.r, t), lerp(s.top.g, s.bottom.g, t), lerp(s.top.b, s.bottom.b, t)};
    const int border[3] = {s.border_color.r, s.border_color.g, s.border_color.b};
    if (s.inset > 0 && d > -s.inset) {
        double k = std::min(std::max((d + s.inset) / s.inset, 0.0), 1.0);
        for (int i = 0; i < 3; ++i) c[i] = lerp(c[i], border[i], k);
    }
    const double a = sa * (1 - cov) + cov;
    auto ch = [&](int v) { return static_cast<int>(std::lround(v * cov / a)); };
    return (static_cast<uint32_t>(std::lround(255 * a)) << 24) | word(ch(c[0]), ch(c[1]), ch(c[2]));
}

// Every pixel is the design's, on cards long and tall enough for straight
// bands beside the corners: the shadow below or above, the corners rounder
// than the border band or not; and on a tall card whose gradient keeps each
// colour for several rows, so rows alike are kept once.
TEST(CardPixels, EveryPixelIsTheDesigns) {
    struct Case {
        int width, height, offset, radius, inset;
        bool slow_gradient;
    } cases[] = {{40, 36, 6, 6, 1, false},  {150, 36, 6, 6, 2, false},  {150, 36, -4, 6, 2, false},
                 {150, 36, 7, 1, 3, false}, {90, 36, -8, 2, 2, false},  {150, 120, 6, 6, 2, true},
                 {150, 120, -5, 9, 1, true}};
    for (const Case& c : cases) {
        xf::CardSpec s = shadowed_card();
        s.width = c.width;
        s.height = c.height;
        s.radius = c.radius;
        s.inset = c.inset;
        s.shadow_offset = c.offset;
        if (c.slow_gradient) s.bottom = Srgb{s.top.r + 6, s.top.g - 4, s.top.b};
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", offset " +
                     std::to_string(c.offset) + ", radius " + std::to_string(c.radius) + ", inset " +
                     std::to_string(c.inset));
        int w = 0, h = 0;
        std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
        const int m = xf::card_margin(s);
        for (int py = -m; py < s.height + m; ++py)
            for (int px = -m; px < s.width + m; ++px)
                ASSERT_EQ(at(img, w, m, px, py), design_pixel(s, px, py)) << px << "," << py;
    }
}

// A card is kept as its rows' ends: a long one holds a small part of its
// pixels, and the rows alike of a slow gradient are kept once.
TEST(CardPixels, ACardKeepsLittleMoreThanItsEnds) {
    xf::CardSpec s = shadowed_card();
    s.width = 720;
    s.height = 238;
    s.radius = 18;
    s.bottom = Srgb{s.top.r + 8, s.top.g, s.top.b};
    xf::CardRows rows = xf::render_card_rows(s);
    const size_t whole = static_cast<size_t>(rows.width) * rows.height;
    EXPECT_LT(rows.pixels.size(), whole / 20) << rows.pixels.size() << " of " << whole;
}

TEST(CardPixels, GradientRunsFromTopToBottom) {
    xf::CardSpec s = plain_card();
    s.inset = 0;  // no band, so the end rows show the gradient itself
    int w = 0, h = 0;
    std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
    std::vector<uint32_t> opaque = xf::render_card(s, w, h);
    const int m = 2;
    EXPECT_EQ(at(img, w, m, 20, 0), 0xff000000u | word(200, 100, 50));
    EXPECT_EQ(at(img, w, m, 20, 19), 0xff000000u | word(100, 50, 250));
    EXPECT_EQ(at(opaque, w, m, 20, 0), word(200, 100, 50));
    EXPECT_EQ(at(opaque, w, m, 20, 19), word(100, 50, 250));
    EXPECT_EQ(at(opaque, w, m, -1, 10), word(90, 160, 220));  // the backdrop
    // A card one pixel high takes the top colour.
    s.height = 1;
    s.radius = 0;
    img = xf::render_card_rgba(s, w, h);
    EXPECT_EQ(at(img, w, m, 20, 0), 0xff000000u | word(200, 100, 50));
}

// The alpha card laid over the backdrop must give the opaque card, up to
// the rounding of alpha to eight bits.
TEST(CardPixels, AlphaCardOverBackdropMatchesOpaqueCard) {
    for (xf::CardSpec s : {plain_card(), shadowed_card()}) {
        int w = 0, h = 0;
        std::vector<uint32_t> img = xf::render_card_rgba(s, w, h);
        std::vector<uint32_t> opaque = xf::render_card(s, w, h);
        int worst = 0;
        for (size_t i = 0; i < img.size(); ++i) {
            double a = alpha_of(img[i]) / 255.0;
            int back[3] = {90, 160, 220};
            for (int c = 0; c < 3; ++c) {
                int shift = 16 - 8 * c;
                int card = (img[i] >> shift) & 0xff, want = (opaque[i] >> shift) & 0xff;
                int got = static_cast<int>(std::lround(card * a + back[c] * (1 - a)));
                worst = std::max(worst, std::abs(got - want));
            }
        }
        EXPECT_LE(worst, 2);
    }
}

TEST(CardCache, KeyDiffersInEveryField) {
    using Change = std::function<void(xf::CardSpec&)>;
    Change changes[] = {
        [](xf::CardSpec& s) { s.width++; },          [](xf::CardSpec& s) { s.height++; },
        [](xf::CardSpec& s) { s.radius++; },         [](xf::CardSpec& s) { s.inset++; },
        [](xf::CardSpec& s) { s.shadow_offset++; },  [](xf::CardSpec& s) { s.shadow_blur++; },
        [](xf::CardSpec& s) { s.shadow_alpha = 0.2; }, [](xf::CardSpec& s) { s.top.g++; },
        [](xf::CardSpec& s) { s.bottom.b++; },       [](xf::CardSpec& s) { s.border_color.r++; },
        [](xf::CardSpec& s) { s.backdrop.g++; },
    };
    xf::CardSpec base = shadowed_card();
    xf::CardKey k = xf::card_key(base);
    EXPECT_TRUE(k == xf::card_key(base));
    EXPECT_EQ(xf::CardKeyHash()(k), xf::CardKeyHash()(xf::card_key(base)));
    for (const Change& change : changes) {
        xf::CardSpec s = base;
        change(s);
        EXPECT_FALSE(k == xf::card_key(s));
        EXPECT_NE(xf::CardKeyHash()(k), xf::CardKeyHash()(xf::card_key(s)));
    }
    // Equal keys hash alike even when the zero opacity carries a sign.
    xf::CardSpec zero = plain_card(), minus_zero = plain_card();
    minus_zero.shadow_alpha = -0.0;
    EXPECT_TRUE(xf::card_key(zero) == xf::card_key(minus_zero));
    EXPECT_EQ(xf::CardKeyHash()(xf::card_key(zero)), xf::CardKeyHash()(xf::card_key(minus_zero)));
}

TEST(CardCache, RendersEachDescriptionOnce) {
    xf::card_cache().clear();
    xf::CardSpec s = shadowed_card();
    const xf::CachedCard& first = xf::cached_card(s);
    const uint32_t* pixels = first.image.pixels.data();
    EXPECT_EQ(first.margin, 24);
    EXPECT_EQ(first.width, 88);
    EXPECT_EQ(first.height, 68);
    int w = 0, h = 0;
    std::vector<uint32_t> kept(static_cast<size_t>(first.width) * first.height);
    for (int y = 0; y < first.height; ++y)
        xf::card_row_expand(first.image, y, 0, first.width, kept.data() + static_cast<size_t>(y) * first.width);
    EXPECT_EQ(kept, xf::render_card_rgba(s, w, h));
    EXPECT_EQ(xf::cached_card(s).image.pixels.data(), pixels);  // a hit, not a new rendering
    EXPECT_EQ(xf::card_cache().size(), 1u);
    s.top = Srgb{1, 2, 3};  // a pressed face
    xf::cached_card(s);
    EXPECT_EQ(xf::card_cache().size(), 2u);
}

TEST(CardCache, EmptiesWholesaleBeyondItsBound) {
    xf::card_cache().clear();
    xf::CardSpec s;
    s.width = s.height = 3;
    auto nth = [&](size_t i) {
        s.top = Srgb{static_cast<int>(i % 256), static_cast<int>(i / 256), 0};
        return s;
    };
    for (size_t i = 0; i <= xf::kCardCacheBound; ++i) xf::cached_card(nth(i));
    EXPECT_EQ(xf::card_cache().size(), xf::kCardCacheBound + 1);
    xf::cached_card(nth(5));  // a hit changes nothing
    EXPECT_EQ(xf::card_cache().size(), xf::kCardCacheBound + 1);
    xf::cached_card(nth(xf::kCardCacheBound + 1));
    EXPECT_EQ(xf::card_cache().size(), 1u);
    EXPECT_EQ(xf::card_cache().count(xf::card_key(nth(xf::kCardCacheBound + 1))), 1u);
}

}  // namespace
