// The theme catalogue and the design record derived from a theme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/ql_design.h"
#include "framework/ql_theme.h"
#include "tests/support/posix_env.h"

namespace {

// The loop bound comes from the catalogue while the expected ids sit in a local array indexed by
// the same counter, so a theme that is added, removed or moved needs the same change here, and the
// split at index 9 has to follow it.
TEST(ThemeCatalogue, IdentitiesInListOrder) {
    const char* const ids[] = {"github-dark", "one-dark", "dracula", "monokai", "tokyo-night", "catppuccin-mocha",
                               "nord", "solarized-dark", "gruvbox-dark", "github-light", "catppuccin-latte",
                               "solarized-light"};
    for (int i = 0; i < kQlThemeCount; ++i) {
        EXPECT_STREQ(kQlThemes[i].id, ids[i]);
        // The first nine are dark, the last three light.
        EXPECT_EQ(kQlThemes[i].dark, i < 9 ? 1 : 0) << ids[i];
    }
    EXPECT_STREQ(kQlThemes[0].name, "GitHub Dark");
    EXPECT_STREQ(kQlThemes[4].name, "Tokyo Night");
    EXPECT_STREQ(kQlThemes[10].name, "Catppuccin Latte");
    EXPECT_STREQ(kQlThemes[3].description, "Sublime-era olive-black with hot pink, lime and orange.");
    EXPECT_STREQ(kQlThemes[7].description, "CIELAB-designed low-contrast teal-on-navy classic.");
    EXPECT_STREQ(kQlThemes[9].description, "GitHub Primer light; familiar white and blue-grey.");
}

// Comparing addresses shows that the lookup hands back the catalogue's own entry rather than a
// copy, and that no earlier entry shares its id.
TEST(ThemeCatalogue, LookupIsExactAndCaseSensitive) {
    for (const QlTheme& t : kQlThemes) EXPECT_EQ(ql_theme_find(t.id), &t);
    // Near misses: wrong case, a space on either side, the empty string, a bare prefix of real
    // ids, a real id with one character too many, and a display name in place of an id.
    for (const char* bad : {"Nord", "nord ", " nord", "", "github", "github-dark-", "GitHub Dark"})
        EXPECT_EQ(ql_theme_find(bad), nullptr) << "'" << bad << "'";
}

TEST(ThemeCatalogue, PaletteSpotChecks) {
    struct Case {
        const char* theme;
        int slot;
        unsigned rgb;
    };
    const Case cases[] = {
        {"github-dark", 0, 0x0d1117},      {"github-dark", 17, 0xf778ba},     {"one-dark", 4, 0x3e4451},
        {"dracula", 2, 0x343746},          {"dracula", 5, 0x44475a},          {"monokai", 9, 0xf92672},
        {"tokyo-night", 6, 0x9aa5ce},      {"tokyo-night", 17, 0x73daca},     {"catppuccin-mocha", 3, 0xcba6f7},
        {"catppuccin-mocha", 10, 0x89b4fa}, {"nord", 1, 0xeceff4},             {"nord", 16, 0xd08770},
        {"solarized-dark", 2, 0x073642},   {"solarized-dark", 4, 0x073642},   {"gruvbox-dark", 8, 0xfabd2f},
        {"gruvbox-dark", 14, 0xd3869b},    {"github-light", 0, 0xffffff},     {"github-light", 4, 0xddf4ff},
        {"catppuccin-latte", 7, 0x2f8a20}, {"catppuccin-latte", 15, 0x179299}, {"solarized-light", 0, 0xfdf6e3},
        {"solarized-light", 11, 0x6b7f00},
    };
    for (const Case& c : cases) {
        const QlTheme* t = ql_theme_find(c.theme);
        ASSERT_NE(t, nullptr) << c.theme;
        const QlRgb8& p = t->palette[c.slot];
        // Packs the three channels into one number so that a mismatch covers the whole colour: 13,
        // 17, 23 becomes 0x0d1117, the first row of the table.
        unsigned got = (unsigned(p.r) << 16) | (unsigned(p.g) << 8) | p.b;
        EXPECT_EQ(got, c.rgb) << c.theme << " slot " << c.slot;
    }
}

// Also serves as the check that a call left the record alone. The doubles are compared exactly, so
// the record must hold these very values, not ones that arithmetic has brought close to them.
void expect_initial(const xf::Design& d) {
    EXPECT_FALSE(d.rounded);
    EXPECT_EQ(d.shadow_alpha, 0.45);
    EXPECT_EQ(d.window_bg, (Srgb{13, 17, 23}));
}

// These fields do not depend on the theme or on the veto, so they are checked both before and
// after a theme is applied.
void expect_constants(const xf::Design& d) {
    EXPECT_EQ(d.radius_scale_large, 1.1);
    EXPECT_EQ(d.radius_scale_small, 0.5);
    EXPECT_EQ(d.pad_scale, 0.9);
    EXPECT_EQ(d.min_radius, 16);
    EXPECT_EQ(d.card_inset, 1);
    EXPECT_EQ(d.shadow_offset, 6);
    EXPECT_EQ(d.shadow_blur, 16);
    EXPECT_EQ(d.light_mix, 0.07);
    EXPECT_EQ(d.dark_mix, 0.05);
}

class DesignTest : public ::testing::Test {
protected:
    // The environment variable and the design record both outlive a single test, so each is reset
    // here. TearDown runs the same reset to keep the last values from reaching later tests in the
    // process.
    void SetUp() override {
        unsetenv("QUILLET_ROUNDED");
        xf::design_ref() = xf::Design();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(DesignTest, InitialRecordIsGithubDarkWithoutRoundedLook) {
    // A reference, not a copy: the second expect_initial below therefore sees the record as it
    // stands after the call with a null theme, which must change nothing.
    const xf::Design& d = xf::design_ref();
    expect_initial(d);
    expect_constants(d);
    ql_apply_design(nullptr);
    expect_initial(d);
}

// Only the exact strings "0" and "off" keep the theme from being applied; "OFF", "0 ", "no",
// "false" and an empty value do not.
TEST_F(DesignTest, AppliedFromTheme) {
    struct Case {
        const char* theme;
        const char* rounded_env;  // null: unset
        bool applied;
    };
    const Case cases[] = {
        {"github-dark", nullptr, true},        {"nord", nullptr, true},
        {"solarized-light", nullptr, true},    {"github-light", nullptr, true},
        {"solarized-light", "0", false},       {"catppuccin-latte", "off", false},
        {"dracula", "0", false},               {"solarized-light", "OFF", true},
        {"github-light", "false", true},       {"catppuccin-latte", "", true},
        {"monokai", "no", true},               {"github-light", "0 ", true},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh start. Otherwise a vetoed row would find the previous theme's
        // values instead of the initial ones, and a row with a null value would inherit the
        // previous row's variable.
        SetUp();
        if (c.rounded_env) setenv("QUILLET_ROUNDED", c.rounded_env, 1);
        const QlTheme* t = ql_theme_find(c.theme);
        ASSERT_NE(t, nullptr);
        ql_apply_design(t);
        const xf::Design& d = xf::design_ref();
        std::string what = std::string(c.theme) + " QUILLET_ROUNDED=" + (c.rounded_env ? c.rounded_env : "(unset)");
        expect_constants(d);
        // A veto leaves the whole record as it was, not just the rounded flag: solarized-light
        // with "0" keeps the background 13, 17, 23 and the shadow 0.45.
        if (!c.applied) {
            expect_initial(d);
            continue;
        }
        EXPECT_TRUE(d.rounded) << what;
        EXPECT_EQ(d.shadow_alpha, t->dark ? 0.45 : 0.18) << what;
        const QlRgb8& bg = t->palette[0];
        EXPECT_EQ(d.window_bg, (Srgb{bg.r, bg.g, bg.b})) << what;
    }
}

// The expected values are written out here, whereas the table test above reads the background from
// the theme's own palette and so cannot notice a wrong palette entry.
TEST_F(DesignTest, LightAndDarkValues) {
    ql_apply_design(ql_theme_find("solarized-light"));
    EXPECT_EQ(xf::design_ref().shadow_alpha, 0.18);
    EXPECT_EQ(xf::design_ref().window_bg, (Srgb{0xfd, 0xf6, 0xe3}));
    SetUp();
    ql_apply_design(ql_theme_find("gruvbox-dark"));
    EXPECT_EQ(xf::design_ref().shadow_alpha, 0.45);
    EXPECT_EQ(xf::design_ref().window_bg, (Srgb{0x28, 0x28, 0x28}));
}

TEST_F(DesignTest, RoundedVeto) {
    struct Case {
        const char* value;
        bool vetoed;
    };
    // "00" shows that the value is compared as a whole string, neither as a number nor by its
    // first character.
    for (Case c : {Case{nullptr, false}, Case{"0", true}, Case{"off", true}, Case{"OFF", false},
                   Case{"false", false}, Case{"", false}, Case{"00", false}}) {
        // Null stands for an unset variable, which has to be removed explicitly because setenv
        // needs a string; an empty string is a separate case.
        if (c.value)
            setenv("QUILLET_ROUNDED", c.value, 1);
        else
            unsetenv("QUILLET_ROUNDED");
        EXPECT_EQ(ql_rounded_vetoed(), c.vetoed) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
