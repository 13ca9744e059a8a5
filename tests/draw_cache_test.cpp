// The colour, font and text-width caches, against a real X server.
// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <stdlib.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/x_test_display.h"
#include "tests/support/xvfb.h"
#include "widgets/card_draw.h"
#include "widgets/draw_cache.h"

namespace {

// A core X font pattern: the server fills in the starred tail with a match of its own, so the
// tests compare with XTextWidth instead of fixed pixel widths.
const char* kFont = "-misc-fixed-medium-r-normal--13-*";

TEST(ColourCache, UsesTheLowEightBitsAndKeepsEachColour) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    int scr = DefaultScreen(dpy);
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 255, 0, 128), rgb_word(255, 0, 128));
    // NextRequest is the serial number Xlib will give its next request. If it has not moved after
    // the lookups below, nothing was sent to the server and the answers came from this side.
    unsigned long before = NextRequest(dpy);
    size_t stored = xf::colour_cache().size();
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 255, 0, 128), rgb_word(255, 0, 128));
    // Channels are cut to their low eight bits before the lookup: 511 gives 255, 256 gives 0 and
    // 128 - 512 = -384 gives 128. The key is therefore the one already stored, and the cache does
    // not grow.
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 255 + 256, 256, 128 - 512), rgb_word(255, 0, 128));
    EXPECT_EQ(NextRequest(dpy), before);
    EXPECT_EQ(xf::colour_cache().size(), stored);
    // 256 wraps to 0 and is not clamped to 255, so this red is black.
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 256, 0, 0), xf::alloc_color_cached(dpy, scr, 0, 0, 0));
}

// The server's own answer for every level of each channel, the others at
// two levels, and no request made for any of them.
TEST(ColourCache, OnTrueColourGivesTheServersPixelWithoutAsking) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    int scr = DefaultScreen(dpy);
    // The comparison below holds for a TrueColor visual, where a pixel can be worked out from the
    // visual's channel masks. On another class the test stops here.
    ASSERT_EQ(DefaultVisual(dpy, scr)->c_class, TrueColor);
    // Start empty, so that a colour kept by an earlier test cannot answer in place of the
    // calculation.
    xf::colour_cache().clear();
    for (int channel = 0; channel < 3; ++channel) {
        for (int other : {0, 200}) {
            for (int level = 0; level < 256; ++level) {
                int rgb[3] = {other, other, other};
                rgb[channel] = level;
                XColor asked{};
                // XColor channels are 16 bits wide, so an 8-bit level goes in the high byte: 200
                // becomes 51200.
                asked.red = static_cast<unsigned short>(rgb[0] << 8);
                asked.green = static_cast<unsigned short>(rgb[1] << 8);
                asked.blue = static_cast<unsigned short>(rgb[2] << 8);
                asked.flags = DoRed | DoGreen | DoBlue;
                ASSERT_TRUE(XAllocColor(dpy, DefaultColormap(dpy, scr), &asked));
                // Read the serial after XAllocColor, which sends a request of its own, so that the
                // check covers the cached call alone.
                unsigned long before = NextRequest(dpy);
                ASSERT_EQ(xf::alloc_color_cached(dpy, scr, rgb[0], rgb[1], rgb[2]), asked.pixel)
                    << rgb[0] << "," << rgb[1] << "," << rgb[2];
                ASSERT_EQ(NextRequest(dpy), before);
            }
        }
    }
    xf::colour_cache().clear();
}

TEST(FontCache, KeepsOnlyFontsThatLoaded) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    unsigned long before = NextRequest(dpy);
    EXPECT_EQ(xf::load_font_cached(dpy, ""), nullptr);
    EXPECT_EQ(NextRequest(dpy), before);  // no request for an empty name
    XFontStruct* f = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(f, nullptr);
    // The first load had to ask the server, so the serial is read afresh before the repeat.
    before = NextRequest(dpy);
    EXPECT_EQ(xf::load_font_cached(dpy, kFont), f);
    EXPECT_EQ(NextRequest(dpy), before);
    size_t stored = xf::font_cache().size();
    // A failed load gives null and leaves no entry. A stored null would keep the name failing even
    // after the server gained the font.
    EXPECT_EQ(xf::load_font_cached(dpy, "no-such-font-here"), nullptr);
    EXPECT_EQ(xf::font_cache().size(), stored);
    before = NextRequest(dpy);
    EXPECT_EQ(xf::load_font_cached(dpy, "no-such-font-here"), nullptr);
    EXPECT_GT(NextRequest(dpy), before);  // a failure is asked again
}

TEST(TextWidthCache, MeasuresThroughTheFontAndKeysByFontId) {
    // With no font the width is estimated at 8 pixels a byte: 3 * 8 = 24.
    EXPECT_EQ(xf::text_width_cached(nullptr, "abc"), 24);
    EXPECT_EQ(xf::text_width_cached(nullptr, ""), 0);
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    XFontStruct* f = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(f, nullptr);
    xf::text_width_cache().clear();
    EXPECT_EQ(xf::text_width_cached(f, "hello"), XTextWidth(f, "hello", 5));
    // The key is the font id in decimal, a NUL, then the text. Digits hold no NUL, so id 1 with
    // text "23" cannot collide with id 12 with text "3".
    std::string key = std::to_string(f->fid);
    key.push_back('\0');
    key += "hello";
    // Checked before the entry is overwritten, because operator[] would insert a missing key and
    // hide a wrong key format.
    ASSERT_EQ(xf::text_width_cache().count(key), 1u);
    // What is stored is what comes back.
    xf::text_width_cache()[key] = 999;
    EXPECT_EQ(xf::text_width_cached(f, "hello"), 999);
    // Drop the planted 999, or later tests in this process would measure "hello" wrongly.
    xf::text_width_cache().clear();
}

TEST(TextWidthCache, EmptiesWholesaleBeyondItsBound) {
    Display* dpy = test_display();
    ASSERT_NE(dpy, nullptr);
    XFontStruct* f = xf::load_font_cached(dpy, kFont);
    ASSERT_NE(f, nullptr);
    xf::text_width_cache().clear();
    // The <= makes one string more than the bound, each of them different. The size is tested
    // before an insert, so the cache may hold bound + 1 entries.
    for (size_t i = 0; i <= xf::kTextWidthCacheBound; ++i) xf::text_width_cached(f, "s" + std::to_string(i));
    EXPECT_EQ(xf::text_width_cache().size(), xf::kTextWidthCacheBound + 1);
    xf::text_width_cached(f, "s7");  // a hit changes nothing
    EXPECT_EQ(xf::text_width_cache().size(), xf::kTextWidthCacheBound + 1);
    // This miss finds the size above the bound, empties the cache and then stores its own width,
    // which leaves one entry.
    EXPECT_EQ(xf::text_width_cached(f, "one more"), XTextWidth(f, "one more", 8));
    EXPECT_EQ(xf::text_width_cache().size(), 1u);
}

// In a fresh process, since the switch is decided once per process.
TEST(NoCacheSwitch, OnlyOneAndOnBypassEveryCache) {
    // The value must match exactly: other case, a trailing space or another word for yes leaves
    // the caches on.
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
        // The whole line is compared, so a single cache that ignored the switch would fail the
        // case.
        std::string want = c.bypassed
                               ? "switch=1 colours_stored=0 fonts_same=0 fonts_stored=0 widths_stored=0\n"
                               : "switch=0 colours_stored=1 fonts_same=1 fonts_stored=1 widths_stored=1\n";
        EXPECT_EQ(r.out, want) << "QUILLET_NO_CACHE=" << (c.value ? c.value : "(unset)");
    }
}

// A PseudoColor server whose colormap has been filled up refuses colours.
TEST(ColourCache, RefusedColourGivesBlackAndIsNotKept) {
    // A private 8-bit server, because using up its colormap would spoil a display shared with
    // other tests.
    XvfbServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(server, "320x240x8", error)) << error;
    Display* dpy = XOpenDisplay(server.name().c_str());
    ASSERT_NE(dpy, nullptr);
    int scr = DefaultScreen(dpy);
    Colormap cmap = DefaultColormap(dpy, scr);
    std::vector<unsigned long> taken;
    unsigned long cell = 0;
    while (XAllocColorCells(dpy, cmap, False, nullptr, 0, &cell, 1)) taken.push_back(cell);
    // At least one cell must have been taken here, since the second half of the test frees these
    // cells to make room.
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(xf::alloc_color_cached(dpy, scr, 12, 34, 56), BlackPixel(dpy, scr));
    // The key packs the colour as 0xRRGGBB: 12, 34, 56 is 0c, 22, 38 in hex. Black is handed back
    // but not stored, so a later call can try again.
    EXPECT_EQ(xf::colour_cache().count(xf::ColourKey{{dpy, scr}, 0x0c2238}), 0u);
    // A display that is not 24-bit TrueColor gets no cards either.
    EXPECT_FALSE(xf::draw_card(dpy, DefaultRootWindow(dpy), DefaultGC(dpy, scr), 10, 10, 60, 40, 6, {1, 2, 3},
                               {4, 5, 6}, {7, 8, 9}, 1.0, nullptr));
    // Once a cell is free again the colour is allocated and kept.
    XFreeColors(dpy, cmap, taken.data(), static_cast<int>(taken.size()), 0);
    unsigned long pixel = xf::alloc_color_cached(dpy, scr, 12, 34, 56);
    XColor got;
    got.pixel = pixel;
    // Ask the server what the pixel really shows. It answers in 16-bit channels, and the high byte
    // is compared with the level asked for.
    XQueryColor(dpy, cmap, &got);
    EXPECT_EQ(got.red >> 8, 12);
    EXPECT_EQ(got.green >> 8, 34);
    EXPECT_EQ(got.blue >> 8, 56);
    EXPECT_EQ(xf::colour_cache().count(xf::ColourKey{{dpy, scr}, 0x0c2238}), 1u);
    // Close the connection while the server still runs: Xlib's default handler ends the process on
    // a broken connection. From here on dpy serves as a key to compare, not as a display.
    XCloseDisplay(dpy);
    xvfb_stop(server);
    // The next connection may get the same address.
    for (auto it = xf::colour_cache().begin(); it != xf::colour_cache().end();)
        it = it->first.first.first == dpy ? xf::colour_cache().erase(it) : std::next(it);
}
}  // namespace
