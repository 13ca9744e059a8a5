// Named styles and their registry, against a real X server.
// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_tree.h"
#include "tests/support/x_test_display.h"
#include "widgets/draw_cache.h"
#include "widgets/style.h"

namespace {

// An X font name pattern whose 13 is the pixel size, which the height check below relies on.
const char* kFont = "-misc-fixed-medium-r-normal--13-*";

// Uses the display's own root window and default graphics context, so a test has nothing to free
// afterwards.
SStyle_Manager manager_on(Display* dpy) {
    SStyle_Manager m;
    m.display = dpy;
    m.screen = DefaultScreen(dpy);
    m.window = DefaultRootWindow(dpy);
    m.gc = DefaultGC(dpy, m.screen);
    return m;
}

SStyle named(const std::string& name) {
    SStyle s;
    s.name = name;
    s.valid = true;
    return s;
}

TEST(StyleManager, EmptyRegistryGivesTheDefaultStyle) {
    SStyle_Manager m;
    // Out of range on purpose: with no styles there is nothing to index, and resolve must leave
    // the value alone.
    m.current = 5;
    SStyle s = m.resolve("default");
    EXPECT_FALSE(s.valid);
    EXPECT_EQ(s.border_width, 1);
    EXPECT_EQ(s.radius, 0);
    EXPECT_EQ(s.font, nullptr);
    EXPECT_EQ(s.bg_pixel, 0u);
    EXPECT_TRUE(s.name.empty());
    EXPECT_EQ(m.current, 5);
}

TEST(StyleManager, UnknownNamesFallBackToTheCurrentStyle) {
    SStyle_Manager m;
    m.styles = {named("default"), named("dark")};
    // Past the end of two styles, so the failed lookup has to fall back to the first one and set
    // the index to 0.
    m.current = 5;
    EXPECT_EQ(m.resolve("nosuch").name, "default");
    EXPECT_EQ(m.current, 0);
    m.set_current("dark");
    EXPECT_EQ(m.current, 1);
    // An empty name matches no style and so gives the current one, now "dark".
    EXPECT_EQ(m.resolve("").name, "dark");
    EXPECT_EQ(m.resolve("default").name, "default");
    // Unlike resolve with a bad index, selecting an unknown name changes nothing.
    m.set_current("nosuch");
    EXPECT_EQ(m.current, 1);
}

TEST(StyleManager, RegistersStylesWithTheirPixelsAndFont) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    SStyle_Manager m = manager_on(dpy);
    // The colours are background, active, border and text, in that order; the 6 is the radius. The
    // second call differs in every colour and in the radius, so a mix-up of the two entries would
    // show.
    m.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}, 6, 1, kFont);
    m.add_style_ex("default", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240}, 3, 2, kFont);
    ASSERT_EQ(m.styles.size(), 2u);
    const SStyle& s = m.styles[0];
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.bg_pixel, rgb_word(225, 225, 225));
    EXPECT_EQ(s.active_pixel, rgb_word(120, 120, 120));
    EXPECT_EQ(s.border_pixel, rgb_word(60, 60, 60));
    EXPECT_EQ(s.text_pixel, rgb_word(20, 20, 20));
    EXPECT_EQ(s.border, (Srgb{60, 60, 60}));
    EXPECT_EQ(s.radius, 6);
    ASSERT_NE(s.font, nullptr);
    EXPECT_EQ(style_font_height(s), 13);
    // Two styles of one name: the first wins both ways.
    m.current = 1;
    // Starting from the second "default" shows that the search begins at the front and does not
    // stay with a current style that already matches.
    m.set_current("default");
    EXPECT_EQ(m.current, 0);
    EXPECT_EQ(m.resolve("default").radius, 6);
    // An unknown font falls back to "fixed".
    m.add_style_ex("odd", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0, 1, "no-such-font-here");
    ASSERT_EQ(m.styles.size(), 3u);
    // Comparing pointers is enough, as the cache hands out the same font for the same display and
    // name.
    EXPECT_EQ(m.styles[2].font, xf::load_font_cached(dpy, "fixed"));
}

// A font path that holds no fonts at all, set for one connection's server
// and put back afterwards.
class NoFontsAnywhere {
public:
    // The old path is fetched before the body replaces it, and the guard must not outlive the
    // connection.
    explicit NoFontsAnywhere(Display* dpy) : dpy_(dpy), saved_(XGetFontPath(dpy, &nsaved_)) {
        // A count of zero makes this a valid font directory with no fonts; the server would refuse
        // a directory without the index file.
        dir_.text("fonts.dir", "0\n");
        std::string path = dir_.root() + "/";
        char* elements[] = {const_cast<char*>(path.c_str())};
        XSetFontPath(dpy, elements, 1);
        // Waits until the server has handled the change, so that later font requests already meet
        // the empty path.
        XSync(dpy, False);
    }
    // The body runs before dir_ is destroyed, so the server stops using the directory before it is
    // deleted.
    ~NoFontsAnywhere() {
        XSetFontPath(dpy_, saved_, nsaved_);
        XFreeFontPath(saved_);
        XSync(dpy_, False);
    }

private:
    Display* dpy_;
    // Must stay declared before saved_: members are initialised in this order, and a later zero
    // would wipe out the count XGetFontPath stored.
    int nsaved_ = 0;
    char** saved_;
    TempTree dir_;
};

TEST(StyleManager, ReportsWhenNoFontLoadsAndRegistersNothing) {
    // A connection of its own, so no font cached for another is found.
    Display* dpy = extra_test_display();
    ASSERT_NE(dpy, nullptr);
    NoFontsAnywhere guard(dpy);
    // Confirms that the empty path is in force, without which the cases below would prove nothing.
    ASSERT_EQ(XLoadQueryFont(dpy, "fixed"), nullptr);
    SStyle_Manager m = manager_on(dpy);
    struct Case {
        const char* font;
        const char* message;
    } cases[] = {{"", "Failed to load any font (tried: fixed, helvetica)\n"},
                 {"x", "Failed to load any font (tried: x, fixed, helvetica)\n"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // 225 is 0xe1, which makes this background the colour 0xe1e1e1 looked up in the cache at
        // the end.
        m.add_style_ex("default", {225, 225, 225}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 6, 1, c.font);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    EXPECT_TRUE(m.styles.empty());
    EXPECT_FALSE(m.resolve("default").valid);
    // The colours were allocated and kept all the same.
    EXPECT_EQ(xf::colour_cache().count(xf::ColourKey{{dpy, m.screen}, 0xe1e1e1}), 1u);
}
}  // namespace
