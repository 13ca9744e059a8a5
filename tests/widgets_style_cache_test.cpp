// Styles, the colour, font and width caches and fit_text, against a real X server.
// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/x_test_display.h"
#include "tests/support/xvfb.h"
#include "widgets/card_draw.h"
#include "widgets/draw_cache.h"
#include "widgets/fit_text.h"
#include "widgets/style.h"

namespace {

// The trailing wildcard leaves the rest of the name open, but the match must be 13 pixels high and
// a character cell font: style_font_height is checked against 13, and the fit_text test needs one
// width for every character.
const char* kFont = "-misc-fixed-medium-r-normal--13-*";

// Fills in just the connection fields. The window, screen and graphics context are the display's
// defaults, so there is nothing to free, but dpy must stay open as long as the manager is used.
SStyle_Manager manager_on(Display* dpy) {
    SStyle_Manager m;
    m.display = dpy;
    m.screen = DefaultScreen(dpy);
    m.window = DefaultRootWindow(dpy);
    m.gc = DefaultGC(dpy, m.screen);
    return m;
}

// Sets valid by hand because these styles skip add_style_ex. With no pixels or font the lookup
// tests need no X server.
SStyle named(const std::string& name) {
    SStyle s;
    s.name = name;
    s.valid = true;
    return s;
}

TEST(StyleManager, EmptyRegistryGivesTheDefaultStyle) {
    SStyle_Manager m;
    // An index with nothing behind it: resolve must neither use it nor reset it while the registry
    // is empty.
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
    // Out of range for two styles. Here, unlike with an empty registry, the fallback puts the
    // index back to 0 before using it.
    m.current = 5;
    EXPECT_EQ(m.resolve("nosuch").name, "default");
    EXPECT_EQ(m.current, 0);
    m.set_current("dark");
    EXPECT_EQ(m.current, 1);
    // An empty name matches no style, so it gives the current one, by now index 1.
    EXPECT_EQ(m.resolve("").name, "dark");
    EXPECT_EQ(m.resolve("default").name, "default");
    m.set_current("nosuch");
    EXPECT_EQ(m.current, 1);
}

TEST(StyleManager, RegistersStylesWithTheirPixelsAndFont) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    SStyle_Manager m = manager_on(dpy);
    // The colours go in as background, active, border, text, and the 6 is the radius. Four
    // different greys make a swapped pair show up in the pixel checks below.
    m.add_style_ex("default", {225, 225, 225}, {120, 120, 120}, {60, 60, 60}, {20, 20, 20}, 6, 1, kFont);
    m.add_style_ex("default", {45, 45, 48}, {20, 20, 22}, {200, 200, 200}, {240, 240, 240}, 3, 2, kFont);
    ASSERT_EQ(m.styles.size(), 2u);
    // A later add_style_ex may move the elements, so s is not used once "odd" has been registered.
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
    m.set_current("default");
    EXPECT_EQ(m.current, 0);
    EXPECT_EQ(m.resolve("default").radius, 6);
    // An unknown font falls back to "fixed".
    m.add_style_ex("odd", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0, 1, "no-such-font-here");
    ASSERT_EQ(m.styles.size(), 3u);
    // Comparing pointers is enough: the fallback font comes out of the same per-display cache, so
    // asking for "fixed" here returns the very same structure.
    EXPECT_EQ(m.styles[2].font, xf::load_font_cached(dpy, "fixed"));
}

// A font path that holds no fonts at all, set for one connection's server
// and put back afterwards.
class NoFontsAnywhere {
public:
    explicit NoFontsAnywhere(Display* dpy) : dpy_(dpy), saved_(XGetFontPath(dpy, &nsaved_)) {
        // The X server takes a directory into its font path only if it has a fonts.dir index,
        // whose first line is the number of entries: here none.
        dir_.text("fonts.dir", "0\n");
        std::string path = dir_.root() + "/";
        char* elements[] = {const_cast<char*>(path.c_str())};
        XSetFontPath(dpy, elements, 1);
        // Waits for the server to handle the change, so that an error over the path turns up here
        // and not in the middle of a test.
        XSync(dpy, False);
    }
    // The font path belongs to the whole server, so leaving it changed would reach every other
    // client. This body runs before dir_ is destroyed, and the XSync makes sure the server has
    // dropped the directory by then.
    ~NoFontsAnywhere() {
        XSetFontPath(dpy_, saved_, nsaved_);
        XFreeFontPath(saved_);
        XSync(dpy_, False);
    }

private:
    Display* dpy_;
    // Must stay declared before saved_: members are initialised in this order, and XGetFontPath
    // writes the count while saved_ is initialised. Declared after it, the "= 0" would wipe the
    // count.
    int nsaved_ = 0;
    char** saved_;
    TempTree dir_;
};

TEST(StyleManager, ReportsWhenNoFontLoadsAndRegistersNothing) {
    // A connection of its own, so no font cached for another is found.
    Display* dpy = extra_test_display();
    ASSERT_NE(dpy, nullptr);
    NoFontsAnywhere guard(dpy);
    // Asks Xlib directly, past the font cache, to prove that the emptied path really hides even
    // the last-resort names.
    ASSERT_EQ(XLoadQueryFont(dpy, "fixed"), nullptr);
    SStyle_Manager m = manager_on(dpy);
    // An empty font name is left out of the list of names tried; any other comes before the two
    // fallbacks.
    struct Case {
        const char* font;
        const char* message;
    } cases[] = {{"", "Failed to load any font (tried: fixed, helvetica)\n"},
                 {"x", "Failed to load any font (tried: x, fixed, helvetica)\n"}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        m.add_style_ex("default", {225, 225, 225}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 6, 1, c.font);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    EXPECT_TRUE(m.styles.empty());
    EXPECT_FALSE(m.resolve("default").valid);
    // The colours were allocated and kept all the same.
    EXPECT_EQ(xf::colour_cache().count(xf::ColourKey{{dpy, m.screen}, 0xe1e1e1}), 1u);
}

TEST(ColourCache, UsesTheLowEightBitsAndAsksTheServerOnce) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    int scr = DefaultScreen(dpy);
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 255, 0, 128), rgb_word(255, 0, 128));
    // NextRequest is the serial number of the next request on the connection. If it has not moved,
    // nothing was sent to the server in between.
    unsigned long before = NextRequest(dpy);
    size_t stored = xf::colour_cache().size();
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 255, 0, 128), rgb_word(255, 0, 128));
    // Each channel keeps its low eight bits: 511 gives 255, 256 gives 0, and 128 - 512 = -384
    // gives 128. The key is built after the masking, or this call would store a second entry.
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 255 + 256, 256, 128 - 512), rgb_word(255, 0, 128));
    EXPECT_EQ(NextRequest(dpy), before);
    EXPECT_EQ(xf::colour_cache().size(), stored);
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 256, 0, 0), xf::alloc_color_cached(dpy, scr, 0, 0, 0));
}

TEST(FontCache, KeepsOnlyFontsThatLoaded) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    unsigned long before = NextRequest(dpy);
    EXPECT_EQ(xf::load_font_cached(dpy, ""), nullptr);
    EXPECT_EQ(NextRequest(dpy), before);  // no request for an empty name
    XFontStruct* f = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(f, nullptr);
    before = NextRequest(dpy);
    EXPECT_EQ(xf::load_font_cached(dpy, kFont), f);
    EXPECT_EQ(NextRequest(dpy), before);
    size_t stored = xf::font_cache().size();
    EXPECT_EQ(xf::load_font_cached(dpy, "no-such-font-here"), nullptr);
    EXPECT_EQ(xf::font_cache().size(), stored);
    before = NextRequest(dpy);
    EXPECT_EQ(xf::load_font_cached(dpy, "no-such-font-here"), nullptr);
    EXPECT_GT(NextRequest(dpy), before);  // a failure is asked again
}

TEST(TextWidthCache, MeasuresThroughTheFontAndKeysByFontId) {
    EXPECT_EQ(xf::text_width_cached(nullptr, "abc"), 24);
    EXPECT_EQ(xf::text_width_cached(nullptr, ""), 0);
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    XFontStruct* f = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(f, nullptr);
    xf::text_width_cache().clear();
    EXPECT_EQ(xf::text_width_cached(f, "hello"), XTextWidth(f, "hello", 5));
    // The key is the font id in decimal, a zero byte, then the text. The separator keeps font 12
    // with "3x" apart from font 123 with "x". It is pushed on its own because appending a C string
    // stops at a zero byte.
    std::string key = std::to_string(f->fid);
    key.push_back('\0');
    key += "hello";
    ASSERT_EQ(xf::text_width_cache().count(key), 1u);
    // What is stored is what comes back.
    xf::text_width_cache()[key] = 999;
    EXPECT_EQ(xf::text_width_cached(f, "hello"), 999);
    // Takes away the planted 999, which any later measurement of "hello" in this font would
    // otherwise get.
    xf::text_width_cache().clear();
}

TEST(TextWidthCache, EmptiesWholesaleBeyondItsBound) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    XFontStruct* f = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(f, nullptr);
    xf::text_width_cache().clear();
    // Stores one string more than the bound. The size is looked at only when a new string misses,
    // so the extra entry stays until "one more" finds the cache over its bound, empties it and is
    // stored alone.
    for (size_t i = 0; i <= xf::kTextWidthCacheBound; ++i) xf::text_width_cached(f, "s" + std::to_string(i));
    EXPECT_EQ(xf::text_width_cache().size(), xf::kTextWidthCacheBound + 1);
    xf::text_width_cached(f, "s7");  // a hit changes nothing
    EXPECT_EQ(xf::text_width_cache().size(), xf::kTextWidthCacheBound + 1);
    EXPECT_EQ(xf::text_width_cached(f, "one more"), XTextWidth(f, "one more", 8));
    EXPECT_EQ(xf::text_width_cache().size(), 1u);
}

TEST(FitText, ShortensByteByByteWithoutAFont) {
    SStyle s;  // no font: 8 pixels a byte, 24 for the ellipsis
    // The whole text needs 8 * 8 = 64 pixels. At 63 the ellipsis leaves 39, room for four bytes:
    // "abcd...". At 20 the ellipsis itself does not fit, so the text is cut plainly to 20 / 8 = 2
    // bytes.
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
    // The widths below are multiples of one character, the dots included, which holds only if all
    // glyphs are equally wide.
    ASSERT_EQ(s.font->min_bounds.width, s.font->max_bounds.width);  // a character cell font
    const int c = XTextWidth(s.font, "a", 1);
    ASSERT_GT(c, 0);
    struct Case {
        int max;
        // 6 * c less three dots leaves three letters, and one pixel less leaves two. Below 3 * c
        // the dots are dropped and letters alone fill the space.
        const char* shown;
    } cases[] = {{8 * c, "abcdefgh"}, {8 * c - 1, "abcd..."}, {6 * c, "abc..."}, {6 * c - 1, "ab..."},
                 {3 * c, "..."}, {3 * c - 1, "ab"}, {c - 1, ""}};
    for (const Case& k : cases) EXPECT_EQ(xf::fit_text(s, "abcdefgh", k.max), k.shown) << "in " << k.max;
}

// In a fresh process, since the switch is decided once per process.
TEST(NoCacheSwitch, OnlyOneAndOnBypassEveryCache) {
    // The match is exact: capitals, a trailing blank or another word for yes leave the caches on.
    // An empty value and an unset variable are separate cases with the same outcome.
    struct Case {
        const char* value;  // null: unset
        bool bypassed;
    } cases[] = {{"1", true},   {"on", true},  {"ON", false}, {"yes", false}, {"1 ", false},
                 {"0", false},  {"", false},   {"true", false}, {nullptr, false}};
    for (const Case& c : cases) {
        ProcOptions opt;
        opt.set_env.push_back({"DISPLAY", test_display_name()});
        if (c.value)
            opt.set_env.push_back({"QUILLET_NO_CACHE", c.value});
        else
            opt.unset_env.push_back("QUILLET_NO_CACHE");
        ProcOutput r = run_program(DRAW_ENV_PROBE, {"caches"}, opt);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string want = c.bypassed
                               ? "switch=1 colour_requests=2 colours_stored=0 fonts_same=0 fonts_stored=0 widths_stored=0\n"
                               : "switch=0 colour_requests=1 colours_stored=1 fonts_same=1 fonts_stored=1 widths_stored=1\n";
        EXPECT_EQ(r.out, want) << "QUILLET_NO_CACHE=" << (c.value ? c.value : "(unset)");
    }
}

// A PseudoColor server whose colormap has been filled up refuses colours.
TEST(ColourCache, RefusedColourGivesBlackAndIsNotKept) {
    // A server of its own, since filling the default colormap would starve every other client of
    // colours.
    XvfbServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(server, "320x240x8", error)) << error;
    Display* dpy = XOpenDisplay(server.name().c_str());
    ASSERT_NE(dpy, nullptr);
    int scr = DefaultScreen(dpy);
    Colormap cmap = DefaultColormap(dpy, scr);
    std::vector<unsigned long> taken;
    // Private read/write cells are taken one by one until none is left. XAllocColor cannot share
    // such cells, so a colour not yet in the map has to be refused.
    unsigned long cell = 0;
    while (XAllocColorCells(dpy, cmap, False, nullptr, 0, &cell, 1)) taken.push_back(cell);
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 12, 34, 56), BlackPixel(dpy, scr));
    EXPECT_EQ(xf::colour_cache().count(xf::ColourKey{{dpy, scr}, 0x0c2238}), 0u);
    // A display that is not 24-bit TrueColor gets no cards either.
    EXPECT_FALSE(xf::draw_card(dpy, DefaultRootWindow(dpy), DefaultGC(dpy, scr), 10, 10, 60, 40, 6, {1, 2, 3},
                               {4, 5, 6}, {7, 8, 9}, 1.0, nullptr));
    // Once a cell is free again the colour is allocated and kept.
    XFreeColors(dpy, cmap, taken.data(), static_cast<int>(taken.size()), 0);
    unsigned long pixel = xf::alloc_color_cached(dpy, scr, 12, 34, 56);
    XColor got;
    got.pixel = pixel;
    // On a PseudoColor display the pixel is just an index into the colormap, so the colour has to
    // be read back. The server gives 16 bits a channel, with the 8-bit value in the high byte.
    XQueryColor(dpy, cmap, &got);
    EXPECT_EQ(got.red >> 8, 12);
    EXPECT_EQ(got.green >> 8, 34);
    EXPECT_EQ(got.blue >> 8, 56);
    EXPECT_EQ(xf::colour_cache().count(xf::ColourKey{{dpy, scr}, 0x0c2238}), 1u);
    // Closed while the server still runs: by default Xlib ends the whole process when it finds a
    // connection broken.
    XCloseDisplay(dpy);
    xvfb_stop(server);
    // The next connection may get the same address.
    for (auto it = xf::colour_cache().begin(); it != xf::colour_cache().end();)
        it = it->first.first.first == dpy ? xf::colour_cache().erase(it) : std::next(it);
}

}  // namespace
