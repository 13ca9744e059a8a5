// Shortening a text to a width, with and without a font.
// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "tests/support/x_test_display.h"
#include "widgets/draw_cache.h"
#include "widgets/fit_text.h"
#include "widgets/style.h"

namespace {

const char* kFont = "-misc-fixed-medium-r-normal--13-*";

TEST(FitText, ShortensByteByByteWithoutAFont) {
    SStyle s;  // no font: 8 pixels a byte, 24 for the ellipsis
    struct Case {
        const char* text;
        int max;
        const char* shown;
    } cases[] = {
        {"abcdefgh", 40, "ab..."}, {"abcdefgh", 20, "ab"}, {"abcdefgh", 0, ""},  {"abcdefgh", -3, ""},
        {"abcdefgh", 64, "abcdefgh"}, {"abcdefgh", 63, "abcd..."}, {"abcdefgh", 24, "..."},
        {"abcdefgh", 7, ""}, {"", 10, ""}, {"a b c d", 32, "a..."}, {"a b c d", 31, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(xf::fit_text(s, c.text, c.max), c.shown) << c.text << " in " << c.max;
}

TEST(FitText, MeasuresWithTheStyleFont) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    SStyle s;
    s.font = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(s.font, nullptr);
    ASSERT_EQ(s.font->min_bounds.width, s.font->max_bounds.width);  // a character cell font
    const int c = XTextWidth(s.font, "a", 1);
    ASSERT_GT(c, 0);
    struct Case {
        int max;
        const char* shown;
    } cases[] = {{8 * c, "abcdefgh"}, {8 * c - 1, "abcd..."}, {6 * c, "abc..."}, {6 * c - 1, "ab..."},
                 {3 * c, "..."}, {3 * c - 1, "ab"}, {c - 1, ""}};
    for (const Case& k : cases) EXPECT_EQ(xf::fit_text(s, "abcdefgh", k.max), k.shown) << "in " << k.max;
}
}  // namespace
