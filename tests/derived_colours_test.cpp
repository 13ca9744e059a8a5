// Colours derived from the theme: a selection that stands out from the
// field in every theme, and bars that keep the text readable; no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/ql_theme.h"
#include "widgets/derived_colours.h"

namespace {

uint32_t word_of(Srgb c) { return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b; }

// The palette's own selection where it stands apart from the surface; a
// blend of the accent into the surface where it does not.
TEST(SelectionColour, StandsOutFromTheSurfaceInEveryTheme) {
    const QlTheme* saved = ql_theme_active_ref();
    auto rgb = [](const QlRgb8& c) { return Srgb{c.r, c.g, c.b}; };
    for (const QlTheme& t : kQlThemes) {
        ql_theme_active_ref() = &t;
        Srgb surface = rgb(t.palette[kQlSurface]), own = rgb(t.palette[kQlSelection]);
        Srgb sel = xf::theme_selection(Srgb{1, 2, 3});
        int apart = std::abs(sel.r - surface.r) + std::abs(sel.g - surface.g) + std::abs(sel.b - surface.b);
        EXPECT_GE(apart, 48) << t.id;
        int own_apart = std::abs(own.r - surface.r) + std::abs(own.g - surface.g) + std::abs(own.b - surface.b);
        if (own_apart >= 48) {
            EXPECT_EQ(word_of(sel), word_of(own)) << t.id;
        }
    }
    ql_theme_active_ref() = saved;
    // Solarized Dark by hand: its selection is its surface (7,54,66), so the
    // accent (38,139,210) blended 35% into the surface: (17.85, 83.75, 116.4).
    const QlTheme* solarized = nullptr;
    for (const QlTheme& t : kQlThemes)
        if (std::string(t.id) == "solarized-dark") solarized = &t;
    ASSERT_NE(solarized, nullptr);
    ql_theme_active_ref() = solarized;
    Srgb sel = xf::theme_selection(Srgb{1, 2, 3});
    ql_theme_active_ref() = saved;
    EXPECT_EQ(word_of(sel), word_of(Srgb{18, 84, 116}));
    EXPECT_EQ(word_of(xf::theme_selection(Srgb{180, 205, 245})), word_of(Srgb{180, 205, 245}));  // no theme
}

// The bar colour of every theme (and of none) keeps the view's text readable.
TEST(BarColour, TextStaysReadableInEveryThemeAndWithout) {
    auto rgb = [](const QlRgb8& c) { return Srgb{c.r, c.g, c.b}; };
    for (const QlTheme& t : kQlThemes) {
        Srgb face = rgb(t.palette[kQlSurface]), accent = rgb(t.palette[kQlAccent]), text = rgb(t.palette[kQlText]);
        Srgb bar = xf::bar_colour(face, accent, text);
        EXPECT_GE(xf::contrast_ratio(text, bar), std::min(4.5, 0.85 * xf::contrast_ratio(text, face))) << t.id;
        // Visible against the face: the accent, not the face again.
        int apart = std::abs(bar.r - face.r) + std::abs(bar.g - face.g) + std::abs(bar.b - face.b);
        EXPECT_GE(apart, 24) << t.id;
    }
    // No theme: the built-in light view, dark text on white, the blue accent.
    Srgb bar = xf::bar_colour(Srgb{255, 255, 255}, Srgb{60, 120, 200}, Srgb{20, 20, 20});
    EXPECT_GE(xf::contrast_ratio(Srgb{20, 20, 20}, bar), 4.5);
    EXPECT_LT(bar.r, 255);
    // Contrast by hand: black on white is 21, a colour on itself 1.
    EXPECT_NEAR(xf::contrast_ratio(Srgb{0, 0, 0}, Srgb{255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(xf::contrast_ratio(Srgb{9, 99, 199}, Srgb{9, 99, 199}), 1.0, 1e-9);
}

TEST(Mix, RoundsHalvesAwayFromZero) {
    // 10 + (11 - 10) / 2 = 10.5 -> 11; 0 + 255 * 0.35 = 89.25 -> 89.
    EXPECT_EQ(word_of(xf::mix(Srgb{10, 0, 200}, Srgb{11, 255, 100}, 0.5)), word_of(Srgb{11, 128, 150}));
    EXPECT_EQ(word_of(xf::mix(Srgb{0, 0, 0}, Srgb{255, 255, 255}, 0.35)), word_of(Srgb{89, 89, 89}));
}

}  // namespace
