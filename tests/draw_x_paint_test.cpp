// What cards, rounded fills, outlines and shells really put on a window or
// a pixmap of a real X server, read back with XGetImage.
// GoogleTest comes before Xlib, whose None and Bool macros it cannot stand.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <cmath>
#include <utility>
#include <vector>

#include "framework/ql_design.h"
#include "tests/support/x_test_display.h"
#include "widgets/card_cache.h"
#include "widgets/card_draw.h"
#include "widgets/rounded_draw.h"
#include "widgets/rounded_geometry.h"

namespace {

// The three channel bytes all differ (0x33, 0x66, 0x99), so a blend or read-back that swapped
// channels would not match the expected pixels.
const uint32_t kBack = 0x336699;

using Point = std::pair<int, int>;

// All pixels of a drawable, row by row, as 0xRRGGBB.
std::vector<uint32_t> snapshot(Display* dpy, Drawable d, int w, int h) {
    std::vector<uint32_t> out;
    // The server refuses to read a window area that lies off the screen, so callers must ask only
    // for surfaces that are wholly visible, or for pixmaps.
    XImage* img = XGetImage(dpy, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) {
        ADD_FAILURE() << "XGetImage failed";
        // The result is then empty; expect_blended_card checks the size before it indexes into it.
        return out;
    }
    // Pixel (x, y) lands at index y * w + x. The mask drops whatever the server keeps above the 24
    // colour bits, so values compare directly with 0xRRGGBB constants.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xffffff);
    XDestroyImage(img);
    return out;
}

// Expected result of putting one 0xAARRGGBB card pixel, colours not premultiplied, over an opaque
// one. The division truncates: source 200 at alpha 128 over 51 gives (200 * 128 + 51 * 127) / 255
// = 125. Alpha 0 returns the lower pixel unchanged and alpha 255 the card's own colour.
uint32_t blend(uint32_t card, uint32_t under) {
    uint32_t a = card >> 24, out = 0;
    // Shifts 0, 8 and 16 cover blue, green and red; the top byte of the result stays 0, as in the
    // values snapshot returns.
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t s = (card >> shift) & 0xff, w = (under >> shift) & 0xff;
        out |= ((s * a + w * (255 - a)) / 255) << shift;
    }
    return out;
}

int lerp(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

// The face colour a card shows at body row py of a card h pixels high.
uint32_t face_at_row(Srgb bg, int py, int h) {
    // The shades come from the design in force at the time of this call, so a test must not change
    // the design between painting and checking.
    const xf::Design& d = xf::design_ref();
    Srgb top = xf::lighten(bg, d.light_mix), bottom = xf::darken(bg, d.dark_mix);
    // Row 0 is the pure lightened colour and row h - 1 the pure darkened one, hence the division
    // by h - 1; h must be at least 2. Row 10 of 32 gives t = 10 / 31, about 0.32.
    double t = py / double(h - 1);
    return rgb_word(lerp(top.r, bottom.r, t), lerp(top.g, bottom.g, t), lerp(top.b, bottom.b, t));
}

// Fixture that puts the process-wide drawing state (design, card cache, last-fill record,
// QUILLET_ROUNDED) into a known condition before each test and owns the surfaces the tests draw
// on. Tests set their deviations on top of the rounded design and the valid style with radius 6
// made here.
class XPaint : public ::testing::Test {
protected:
    void SetUp() override {
        dpy = test_display();
        ASSERT_NE(dpy, nullptr);
        scr = DefaultScreen(dpy);
        gc = DefaultGC(dpy, scr);
        xf::design_ref() = xf::Design();
        xf::design_ref().rounded = true;
        unsetenv("QUILLET_ROUNDED");
        // Tests count cache entries from zero, so cards rendered by an earlier test must go.
        xf::card_cache().clear();
        // A card mark left by an earlier fill could make the next outline of the same rectangle be
        // skipped.
        xf::rounded_fill_rect() = xf::RoundedFill();
        style.bg = Srgb{200, 120, 40};
        style.bg_pixel = rgb_word(200, 120, 40);
        style.border = Srgb{250, 250, 0};
        style.border_pixel = rgb_word(250, 250, 0);
        style.valid = true;
        style.radius = 6;
    }
    void TearDown() override {
        for (Window w : windows) XDestroyWindow(dpy, w);
        for (Pixmap p : pixmaps) XFreePixmap(dpy, p);
        // Waits until the server has handled the frees, so an X error they cause shows up here and
        // not in the next test.
        XSync(dpy, False);
        xf::design_ref() = xf::Design();
        unsetenv("QUILLET_ROUNDED");
    }
    Window window(int w, int h) {
        windows.push_back(map_test_window(dpy, w, h, kBack));
        return windows.back();
    }
    Pixmap pixmap(int w, int h) {
        Pixmap p = XCreatePixmap(dpy, DefaultRootWindow(dpy), static_cast<unsigned>(w), static_cast<unsigned>(h),
                                 static_cast<unsigned>(DefaultDepth(dpy, scr)));
        // A new pixmap has undefined contents, so it is filled before use. This leaves kBack as
        // the foreground of the shared GC: a test that relies on another foreground has to set it
        // after creating its surfaces.
        XSetForeground(dpy, gc, kBack);
        XFillRectangle(dpy, p, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        pixmaps.push_back(p);
        return p;
    }
    // The same surface twice: off screen and on screen.
    std::vector<Drawable> both(int w, int h) { return {pixmap(w, h), window(w, h)}; }
    // Every pixel of d after the described card was blended at (x0, y0) over kBack.
    void expect_blended_card(Drawable d, int w, int h, int x0, int y0, const xf::CardSpec& cs) {
        // The rendered image is larger than the body by the margin m, so body corner (x0, y0) is
        // image pixel (m, m). Pixels outside the image must still be kBack, which also catches
        // painting beyond the card.
        int iw = 0, ih = 0;
        std::vector<uint32_t> card = xf::render_card_rgba(cs, iw, ih);
        int m = xf::card_margin(cs);
        std::vector<uint32_t> got = snapshot(dpy, d, w, h);
        // A failed read-back would otherwise be indexed out of bounds. The assertion leaves only
        // this helper; the calling test goes on.
        ASSERT_EQ(got.size(), static_cast<size_t>(w * h));
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int cx = x - (x0 - m), cy = y - (y0 - m);
                bool on_card = cx >= 0 && cy >= 0 && cx < iw && cy < ih;
                uint32_t want = on_card ? blend(card[static_cast<size_t>(cy) * iw + cx], kBack) : kBack;
                // The counter grows only on a mismatch, so all wrong pixels are counted but just
                // the first five are printed.
                if (got[static_cast<size_t>(y) * w + x] != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got[y * w + x] << " want "
                                  << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // The card description draw_card builds from the design for a face.
    xf::CardSpec face_spec(int w, int h, int radius, double shadow) {
        const xf::Design& d = xf::design_ref();
        xf::CardSpec s;
        s.width = w;
        s.height = h;
        // Taken as given, without the limit draw_card applies: callers pass the radius already cut
        // down, such as 15 for a card 30 high.
        s.radius = radius;
        s.inset = d.card_inset;
        s.shadow_offset = d.shadow_offset;
        s.shadow_blur = d.shadow_blur;
        s.shadow_alpha = shadow * d.shadow_alpha;
        // These three colours must stay the same as those card() passes, or every comparison
        // between the two fails.
        s.top = Srgb{220, 200, 100};
        s.bottom = Srgb{20, 40, 160};
        s.border_color = Srgb{0, 255, 0};
        s.backdrop = d.window_bg;
        return s;
    }
    bool card(Drawable d, int x0, int y0, int x1, int y1, int radius, double shadow) {
        return xf::draw_card(dpy, d, gc, x0, y0, x1, y1, radius, {220, 200, 100}, {20, 40, 160}, {0, 255, 0},
                             shadow, nullptr);
    }

    Display* dpy = nullptr;
    int scr = 0;
    GC gc = nullptr;
    SStyle style;
    std::vector<Window> windows;
    std::vector<Pixmap> pixmaps;
};

TEST_F(XPaint, CardOnAPixmapIsBlendedOverWhatWasThere) {
    Pixmap p = pixmap(200, 120);
    // The far edges are exclusive: 40 to 140 and 30 to 70 make a body of 100 by 40, the size given
    // to face_spec.
    ASSERT_TRUE(card(p, 40, 30, 140, 70, 8, 1.0));
    expect_blended_card(p, 200, 120, 40, 30, face_spec(100, 40, 8, 1.0));
}

TEST_F(XPaint, CardOnAWindowIsClippedToIt) {
    Window w = window(160, 100);
    // Radius beyond half the height is cut down to it.
    ASSERT_TRUE(card(w, -10, 50, 90, 80, 40, 0.5));
    expect_blended_card(w, 160, 100, -10, 50, face_spec(100, 30, 15, 0.5));
}

TEST_F(XPaint, SmallAndFarAwayCards) {
    Pixmap p = pixmap(60, 40);
    EXPECT_FALSE(card(p, 10, 10, 12, 30, 4, 1.0));  // 2 wide
    EXPECT_FALSE(card(p, 10, 10, 30, 12, 4, 1.0));  // 2 high
    // Lying wholly outside is not a refusal: the call reports success, unlike the two cards that
    // are too small.
    EXPECT_TRUE(card(p, 500, 500, 540, 530, 4, 1.0));  // nothing of it inside
    for (uint32_t v : snapshot(dpy, p, 60, 40)) ASSERT_EQ(v, kBack);  // nothing drawn
    xf::card_cache().clear();
    // Three pixels each way is the smallest size accepted here, and radius 4 is cut to 3 / 2 = 1.
    EXPECT_TRUE(card(p, 20, 20, 23, 23, 4, 0.0));
    expect_blended_card(p, 60, 40, 20, 20, face_spec(3, 3, 1, 0.0));
}

TEST_F(XPaint, SameButtonTwiceRendersOnce) {
    Pixmap p = pixmap(200, 100);
    xf::draw_polished_control(dpy, p, gc, style, 20, 20, 170, 54);
    ASSERT_EQ(xf::card_cache().size(), 1u);
    // The buffer's address is kept because the entry count alone would not reveal a second
    // rendering that replaced the pixels of the same entry.
    const uint32_t* pixels = xf::card_cache().begin()->second.pixels.data();
    xf::draw_polished_control(dpy, p, gc, style, 20, 20, 170, 54);
    EXPECT_EQ(xf::card_cache().size(), 1u);
    EXPECT_EQ(xf::card_cache().begin()->second.pixels.data(), pixels);
    SStyle pressed = style;
    // Only bg changes while bg_pixel keeps the old value, so the second entry shows that bg itself
    // tells cards apart.
    pressed.bg = Srgb{90, 90, 90};
    xf::draw_polished_control(dpy, p, gc, pressed, 20, 20, 170, 54);
    EXPECT_EQ(xf::card_cache().size(), 2u);
}

// A window hanging off the screen's left edge cannot be read back there,
// so the card is painted opaque over the design's window background.
TEST_F(XPaint, UnreadableAreaGetsTheOpaqueCard) {
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -50, 0, 150, 80, 0, 0, kBack);
    windows.push_back(w);
    // Exposure must be selected before mapping, or the event awaited below could be missed;
    // drawing before it arrives could be lost.
    XSelectInput(dpy, w, ExposureMask);
    XMapWindow(dpy, w);
    XEvent ev;
    XWindowEvent(dpy, w, ExposureMask, &ev);
    ASSERT_TRUE(card(w, 30, 20, 90, 50, 6, 1.0));
    XSync(dpy, False);
    xf::CardSpec cs = face_spec(60, 30, 6, 1.0);
    int iw = 0, ih = 0;
    std::vector<uint32_t> opaque = xf::render_card(cs, iw, ih);
    int m = xf::card_margin(cs);
    // The visible part starts at window x 50.
    for (int y = 0; y < 80; y += 3) {
        for (int x = 50; x < 150; x += 3) {
            // The card spans window x 30 to 90 and the screen starts at 50, so it straddles the
            // edge. From x = 50 on, cx is at least 20 + m, which is why the next line has no check
            // for a negative cx.
            int cx = x - (30 - m), cy = y - (20 - m);
            uint32_t want = (cx < iw && cy >= 0 && cy < ih) ? opaque[static_cast<size_t>(cy) * iw + cx] : kBack;
            ASSERT_EQ(pixel_at(dpy, w, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(XPaint, PlainRoundedFillCutsItsCorners) {
    xf::design_ref().rounded = false;
    struct Case {
        // Fills exclude their far edges, so 79 and 59 are the last painted column and row. With
        // radius 6 the straight top edge begins at x = 26.
        int x, y;
        bool face;
    } cases[] = {{20, 20, false}, {79, 20, false}, {79, 59, false}, {20, 59, false}, {26, 20, true},
                 {20, 26, true},  {50, 40, true},  {79, 40, true},  {80, 40, false}, {50, 59, true},
                 {50, 60, false}, {19, 40, false}, {50, 19, false}};
    for (Drawable d : both(100, 80)) {
        xf::fill_rounded_rect(dpy, d, gc, style, 20, 20, 80, 60);
        EXPECT_EQ(xf::rounded_fill_rect().card, 0);
        for (const Case& c : cases)
            EXPECT_EQ(pixel_at(dpy, d, c.x, c.y), c.face ? style.bg_pixel : kBack) << c.x << "," << c.y;
    }
}

TEST_F(XPaint, PlainFillTooLowForItsCornersIsSquare) {
    Pixmap p = pixmap(100, 80);
    style.valid = false;  // never a card, whatever the look
    // The height 32 - 20 = 12 is exactly twice the radius of 6, and that already counts as too
    // low.
    xf::fill_rounded_rect(dpy, p, gc, style, 20, 20, 80, 32);
    EXPECT_EQ(pixel_at(dpy, p, 20, 20), style.bg_pixel);
    EXPECT_EQ(pixel_at(dpy, p, 79, 31), style.bg_pixel);
    EXPECT_EQ(pixel_at(dpy, p, 79, 32), kBack);
}

TEST_F(XPaint, OutlinesSquareAndRounded) {
    xf::design_ref().rounded = false;
    for (Drawable p : both(100, 80)) {
        style.radius = 0;
        style.border_width = 1;
        // Unlike a fill, the outline includes its far edges: (80, 60) is painted and column 81 is
        // not.
        xf::draw_rounded_outline(dpy, p, gc, style, 20, 20, 80, 60);
        for (Point pt : std::vector<Point>{{20, 20}, {80, 60}, {80, 20}, {20, 60}, {50, 20}})
            EXPECT_EQ(pixel_at(dpy, p, pt.first, pt.second), style.border_pixel) << pt.first << "," << pt.second;
        EXPECT_EQ(pixel_at(dpy, p, 50, 40), kBack);
        EXPECT_EQ(pixel_at(dpy, p, 81, 40), kBack);
    }
    for (Drawable q : both(100, 80)) {
        style.radius = 6;
        style.border_width = 3;
        xf::draw_rounded_outline(dpy, q, gc, style, 20, 20, 80, 60);
        for (Point pt : std::vector<Point>{{50, 20}, {20, 40}, {80, 40}, {50, 60}})
            EXPECT_EQ(pixel_at(dpy, q, pt.first, pt.second), style.border_pixel) << pt.first << "," << pt.second;
        EXPECT_EQ(pixel_at(dpy, q, 20, 20), kBack);  // the corner is an arc
        EXPECT_EQ(pixel_at(dpy, q, 50, 40), kBack);
    }
    XGCValues v;
    XGetGCValues(dpy, gc, GCLineWidth, &v);
    EXPECT_EQ(v.line_width, 3);  // left in the GC
    // The default GC is shared by the whole display connection, so the width is put back to 0
    // before other tests draw lines with it.
    XGCValues thin;
    thin.line_width = 0;
    XChangeGC(dpy, gc, GCLineWidth, &thin);
}

TEST_F(XPaint, OutlineAfterACardOnlyWhenWider) {
    struct Case {
        // The card already has an edge of its own: widths 0 and 1 add nothing to it, and 2 is
        // drawn over it. The mark is used up in all three cases.
        int border_width;
        bool drawn;
    } cases[] = {{1, false}, {0, false}, {2, true}};
    for (const Case& c : cases) {
        Pixmap p = pixmap(120, 80);
        style.border_width = c.border_width;
        xf::fill_rounded_rect(dpy, p, gc, style, 20, 20, 100, 52);
        ASSERT_EQ(xf::rounded_fill_rect().card, 1);
        std::vector<uint32_t> before = snapshot(dpy, p, 120, 80);
        xf::draw_rounded_outline(dpy, p, gc, style, 20, 20, 100, 52);
        EXPECT_EQ(xf::rounded_fill_rect().card, 0);
        EXPECT_EQ(snapshot(dpy, p, 120, 80) != before, c.drawn) << "border width " << c.border_width;
        if (c.drawn) {
            EXPECT_EQ(pixel_at(dpy, p, 60, 20), style.border_pixel);
        }
    }
    // An outline of another rectangle is drawn and clears the mark too.
    Pixmap p = pixmap(120, 80);
    // Width 1 would be skipped on the card's own rectangle, so only the differing rectangle can
    // explain the line checked below.
    style.border_width = 1;
    xf::fill_rounded_rect(dpy, p, gc, style, 20, 20, 100, 52);
    xf::draw_rounded_outline(dpy, p, gc, style, 10, 10, 110, 70);
    EXPECT_EQ(xf::rounded_fill_rect().card, 0);
    EXPECT_EQ(pixel_at(dpy, p, 60, 10), style.border_pixel);
    XGCValues thin;
    thin.line_width = 0;
    XChangeGC(dpy, gc, GCLineWidth, &thin);
}

TEST_F(XPaint, FaceCardShowsTheShadedStyleColour) {
    Pixmap p = pixmap(200, 100);
    xf::fill_rounded_rect(dpy, p, gc, style, 20, 20, 180, 52);
    const xf::RoundedFill& f = xf::rounded_fill_rect();
    EXPECT_EQ(f.card, 1);
    EXPECT_EQ(f.x0, 20);
    EXPECT_EQ(f.y1, 52);
    EXPECT_EQ(pixel_at(dpy, p, 100, 20 + 10), face_at_row(style.bg, 10, 32));
    EXPECT_EQ(pixel_at(dpy, p, 100, 20 + 2), face_at_row(style.bg, 2, 32));
}

TEST_F(XPaint, PolishedControlIsACardWithoutOutline) {
    Pixmap p = pixmap(200, 100);
    // Wide enough that an outline would be drawn even over a marked card, so its absence at the
    // top edge means none was requested.
    style.border_width = 3;
    xf::draw_polished_control(dpy, p, gc, style, 20, 20, 170, 54);
    EXPECT_EQ(xf::rounded_fill_rect().card, 0);  // not a face fill
    EXPECT_EQ(pixel_at(dpy, p, 95, 37), face_at_row(style.bg, 17, 34));
    EXPECT_NE(pixel_at(dpy, p, 95, 20), style.border_pixel);

    xf::design_ref().rounded = false;
    Pixmap q = pixmap(200, 100);
    xf::draw_polished_control(dpy, q, gc, style, 20, 20, 170, 54);
    EXPECT_EQ(pixel_at(dpy, q, 95, 37), style.bg_pixel);
    EXPECT_EQ(pixel_at(dpy, q, 95, 20), style.border_pixel);
    XGCValues thin;
    thin.line_width = 0;
    XChangeGC(dpy, gc, GCLineWidth, &thin);
}

TEST_F(XPaint, ShellTakesTheStyleColourForWhite) {
    struct Case {
        // Only exact white is replaced, and only when the flag asks for it; one step less in blue
        // keeps the given colour.
        Srgb base;
        bool white_is_style;
        Srgb shown;
    } cases[] = {{{255, 255, 255}, true, style.bg},
                 {{255, 255, 254}, true, {255, 255, 254}},
                 {{255, 255, 255}, false, {255, 255, 255}}};
    for (const Case& c : cases) {
        for (Drawable p : both(60, 60)) {
            // Preset to the opposite of the expected value, so the check proves that this call
            // sets the flag.
            xf::shell_rounded_flag() = false;
            XSetForeground(dpy, gc, 0x010203);
            xf::draw_shell(dpy, p, gc, style, c.base, true, 0.0, 20, 20, 35, 35, c.white_is_style);
            EXPECT_TRUE(xf::shell_rounded_flag());
            // Row 27 - 20 = 7 of 15 gives t = 7 / 14, halfway between the light and the dark
            // shade.
            EXPECT_EQ(pixel_at(dpy, p, 27, 27), face_at_row(c.shown, 7, 15));
            EXPECT_EQ(pixel_at(dpy, p, 20, 20), kBack);  // a rounded corner, no shadow
        }
        for (Window w : windows) XDestroyWindow(dpy, w);
        // Without this TearDown would destroy the same windows a second time, which is an X error.
        // The pixmaps stay until TearDown.
        windows.clear();
    }
}

TEST_F(XPaint, ShellWithoutThePolishedLookIsAPlainSquare) {
    struct Case {
        // Each case lacks one of the two conditions for the polished look, so either one alone is
        // not enough.
        bool rounded, shaded;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        xf::design_ref().rounded = c.rounded;
        for (Drawable p : both(60, 60)) {
            xf::shell_rounded_flag() = true;
            XSetForeground(dpy, gc, 0x010203);
            xf::draw_shell(dpy, p, gc, style, {255, 255, 255}, c.shaded, 0.0, 20, 20, 35, 35, true);
            EXPECT_FALSE(xf::shell_rounded_flag());
            // The square takes the foreground already in the GC, not the white base or the style
            // colour, even though white_is_style is true.
            EXPECT_EQ(pixel_at(dpy, p, 20, 20), 0x010203u);
            EXPECT_EQ(pixel_at(dpy, p, 34, 34), 0x010203u);
            EXPECT_EQ(pixel_at(dpy, p, 35, 35), kBack);
        }
        for (Window w : windows) XDestroyWindow(dpy, w);
        windows.clear();
    }
}

TEST_F(XPaint, RoundedVariableDecidesAtEveryFill) {
    struct Case {
        // Only the exact strings 0 and off switch the cards off; the match is case-sensitive, and
        // 00 or an empty value leaves the design's rounded look in force.
        const char* value;
        bool card;
    } cases[] = {{"0", false}, {"off", false}, {"OFF", true}, {"no", true}, {"00", true}, {"", true}};
    for (const Case& c : cases) {
        // The variable changes between fills within one process, so a value remembered from the
        // first fill would fail the later cases.
        setenv("QUILLET_ROUNDED", c.value, 1);
        Pixmap p = pixmap(200, 100);
        xf::fill_rounded_rect(dpy, p, gc, style, 20, 20, 180, 52);
        EXPECT_EQ(xf::rounded_fill_rect().card, c.card ? 1 : 0) << '"' << c.value << '"';
        EXPECT_EQ(pixel_at(dpy, p, 100, 30), c.card ? face_at_row(style.bg, 10, 32) : style.bg_pixel)
            << '"' << c.value << '"';
        // Plain corners of the style's radius either way.
        EXPECT_EQ(pixel_at(dpy, p, 20, 20), kBack) << '"' << c.value << '"';
    }
}

}  // namespace
