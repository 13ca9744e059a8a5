// What rounded fills, outlines and shells really put on a window or a pixmap
// of a real X server.
#include "tests/x_paint_fixture.h"

namespace {

using namespace paint_test;

TEST_F(XPaint, PlainRoundedFillCutsItsCorners) {
    // With the look off, the fill is one flat colour, so pixels can be compared with bg_pixel
    // directly.
    xf::design_ref().rounded = false;
    // The right and bottom edges are exclusive: 20,20 to 80,60 fills x 20 to 79 and y 20 to 59.
    // The corner pixels stay background, while 26,20 and 20,26, six pixels along the edges, are
    // filled.
    struct Case {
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
    // The rectangle is 60 wide but only 12 high, rows 20 to 31, and here the corner pixels are
    // filled as well.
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
        xf::draw_rounded_outline(dpy, p, gc, style, 20, 20, 80, 60);
        // Unlike a fill, an outline includes its far edges: the line runs through x 80 and y 60,
        // and 81 is the first column outside.
        for (Point pt : std::vector<Point>{{20, 20}, {80, 60}, {80, 20}, {20, 60}, {50, 20}})
            EXPECT_EQ(pixel_at(dpy, p, pt.first, pt.second), style.border_pixel) << pt.first << "," << pt.second;
        EXPECT_EQ(pixel_at(dpy, p, 50, 40), kBack);
        EXPECT_EQ(pixel_at(dpy, p, 81, 40), kBack);
    }
    for (Drawable q : both(100, 80)) {
        style.radius = 6;
        style.border_width = 3;
        xf::draw_rounded_outline(dpy, q, gc, style, 20, 20, 80, 60);
        // The middles of the four sides, away from the corner arcs.
        for (Point pt : std::vector<Point>{{50, 20}, {20, 40}, {80, 40}, {50, 60}})
            EXPECT_EQ(pixel_at(dpy, q, pt.first, pt.second), style.border_pixel) << pt.first << "," << pt.second;
        EXPECT_EQ(pixel_at(dpy, q, 20, 20), kBack);  // the corner is an arc
        EXPECT_EQ(pixel_at(dpy, q, 50, 40), kBack);
    }
    XGCValues v;
    // Reads the width back from the GC to show that drawing an outline changes it and does not
    // restore it.
    XGetGCValues(dpy, gc, GCLineWidth, &v);
    EXPECT_EQ(v.line_width, 3);  // left in the GC
    XGCValues thin;
    thin.line_width = 0;
    // Without this, later lines drawn with the same GC would still be 3 wide.
    XChangeGC(dpy, gc, GCLineWidth, &thin);
}

// A card fill leaves a mark for its rectangle. An outline of that same rectangle is then skipped
// at widths 0 and 1 and drawn at 2, and the mark is cleared in either case.
TEST_F(XPaint, OutlineAfterACardOnlyWhenWider) {
    struct Case {
        int border_width;
        bool drawn;
    } cases[] = {{1, false}, {0, false}, {2, true}};
    for (const Case& c : cases) {
        Pixmap p = pixmap(120, 80);
        style.border_width = c.border_width;
        xf::fill_rounded_rect(dpy, p, gc, style, 20, 20, 100, 52);
        ASSERT_EQ(xf::rounded_fill_rect().card, 1);
        // Comparing the whole pixmap catches a stray line anywhere, not just at a chosen pixel.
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
    // Width 1 is skipped on the card's own rectangle, so here it is the different rectangle that
    // gets the outline drawn.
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
    // Shades go by row within the card: y 20 to 52 gives 32 rows, and y 30 is row 10 of them.
    EXPECT_EQ(pixel_at(dpy, p, 100, 20 + 10), face_at_row(style.bg, 10, 32));
    EXPECT_EQ(pixel_at(dpy, p, 100, 20 + 2), face_at_row(style.bg, 2, 32));
}

TEST_F(XPaint, PolishedControlIsACardWithoutOutline) {
    Pixmap p = pixmap(200, 100);
    // A border this wide would surely show at the top edge if the control drew one.
    style.border_width = 3;
    xf::draw_polished_control(dpy, p, gc, style, 20, 20, 170, 54);
    EXPECT_EQ(xf::rounded_fill_rect().card, 0);  // not a face fill
    // The control spans y 20 to 54, which is 34 rows, so y 37 is row 17.
    EXPECT_EQ(pixel_at(dpy, p, 95, 37), face_at_row(style.bg, 17, 34));
    EXPECT_NE(pixel_at(dpy, p, 95, 20), style.border_pixel);

    // With the look off, the same call must give a flat face and a visible border instead.
    xf::design_ref().rounded = false;
    Pixmap q = pixmap(200, 100);
    xf::draw_polished_control(dpy, q, gc, style, 20, 20, 170, 54);
    EXPECT_EQ(pixel_at(dpy, q, 95, 37), style.bg_pixel);
    EXPECT_EQ(pixel_at(dpy, q, 95, 20), style.border_pixel);
    XGCValues thin;
    thin.line_width = 0;
    XChangeGC(dpy, gc, GCLineWidth, &thin);
}

// The style colour replaces the base only when the base is exactly 255,255,255 and the caller asks
// for it; one step less in blue keeps the base as it is.
TEST_F(XPaint, ShellTakesTheStyleColourForWhite) {
    struct Case {
        Srgb base;
        bool white_is_style;
        Srgb shown;
    } cases[] = {{{255, 255, 255}, true, style.bg},
                 {{255, 255, 254}, true, {255, 255, 254}},
                 {{255, 255, 255}, false, {255, 255, 255}}};
    for (const Case& c : cases) {
        for (Drawable p : both(60, 60)) {
            // Set to the opposite of what is expected, so that the check passes only if the call
            // itself writes the flag.
            xf::shell_rounded_flag() = false;
            XSetForeground(dpy, gc, 0x010203);
            xf::draw_shell(dpy, p, gc, style, c.base, true, 0.0, 20, 20, 35, 35, c.white_is_style);
            EXPECT_TRUE(xf::shell_rounded_flag());
            // The shell covers y 20 to 34, 15 rows, so y 27 is row 7.
            EXPECT_EQ(pixel_at(dpy, p, 27, 27), face_at_row(c.shown, 7, 15));
            EXPECT_EQ(pixel_at(dpy, p, 20, 20), kBack);  // a rounded corner, no shadow
        }
        // The windows made for this case are destroyed before the next, and the list is emptied so
        // that it holds no dead ids.
        for (Window w : windows) XDestroyWindow(dpy, w);
        windows.clear();
    }
}

TEST_F(XPaint, ShellWithoutThePolishedLookIsAPlainSquare) {
    // Either switch alone is enough to lose the look: the design's or the shaded argument.
    struct Case {
        bool rounded, shaded;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        xf::design_ref().rounded = c.rounded;
        for (Drawable p : both(60, 60)) {
            xf::shell_rounded_flag() = true;
            // The square is filled with whatever foreground the GC already has, not with the base
            // or style colour, so the caller must set it first. This odd value makes that visible.
            XSetForeground(dpy, gc, 0x010203);
            xf::draw_shell(dpy, p, gc, style, {255, 255, 255}, c.shaded, 0.0, 20, 20, 35, 35, true);
            EXPECT_FALSE(xf::shell_rounded_flag());
            EXPECT_EQ(pixel_at(dpy, p, 20, 20), 0x010203u);
            // The far edges are exclusive: 34 is the last filled pixel and 35 is background.
            EXPECT_EQ(pixel_at(dpy, p, 34, 34), 0x010203u);
            EXPECT_EQ(pixel_at(dpy, p, 35, 35), kBack);
        }
        for (Window w : windows) XDestroyWindow(dpy, w);
        windows.clear();
    }
}

TEST_F(XPaint, RoundedVariableDecidesAtEveryFill) {
    // Only the exact values 0 and off turn the card off; other spellings and an empty value leave
    // it on.
    struct Case {
        const char* value;
        bool card;
    } cases[] = {{"0", false}, {"off", false}, {"OFF", true}, {"no", true}, {"00", true}, {"", true}};
    for (const Case& c : cases) {
        // Changed between fills in one process, so a value remembered from the first fill would
        // fail the later cases.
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
