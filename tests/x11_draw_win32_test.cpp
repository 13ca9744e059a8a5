// The pixels each drawing call of the Xlib emulation covers, on a real Win32:
// X's conventions (end points included, outlines one pixel larger than the
// box, arcs in 64ths of a degree) reproduced with GDI. Expected pictures are
// drawn by hand: '#' a pixel drawn, '.' one left at 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/x11_win32_pixels.h"

namespace {

// White has each colour bit set, which the raster-operation test depends on: white xor white is 0,
// and inverting 0 gives white again.
const unsigned long kInk = 0xffffff;

// Each test draws with the display's default context, set to white ink, on pixmaps that start at
// 0. A test that frees this context sets gc to null afterwards, so that no dangling pointer is
// kept.
class X11Win32Draw : public XDisplayTest {
protected:
    void SetUp() override {
        // The base class has to run first: dpy, which the next line reads, comes from it.
        XDisplayTest::SetUp();
        gc = DefaultGC(dpy, 0);
        XSetForeground(dpy, gc, kInk);
    }
    // A fresh pixmap, all pixels 0.
    Pixmap canvas(int w, int h) { return XCreatePixmap(dpy, 1, static_cast<unsigned>(w), static_cast<unsigned>(h), 32); }

    // Borrowed from the display, not owned. Calls given a null context use this same one, so
    // settings made through gc apply to them too.
    GC gc = nullptr;
};

// One drawing call and its picture on a canvas of 6 x 4. The function passes on the call's own
// result, which the test expects to be 1.
struct PictureCase {
    const char* name;
    std::function<int(Display*, Drawable, GC)> draw;
    std::vector<std::string> want;
};

TEST_F(X11Win32Draw, LinesPointsAndRectanglesCoverXsPixels) {
    const PictureCase cases[] = {
        {"line includes both end points", [](Display* d, Drawable p, GC g) { return XDrawLine(d, p, g, 0, 0, 3, 0); },
         {"####..", "......", "......", "......"}},
        {"line drawn backwards", [](Display* d, Drawable p, GC g) { return XDrawLine(d, p, g, 4, 1, 1, 1); },
         {"......", ".####.", "......", "......"}},
        {"vertical line", [](Display* d, Drawable p, GC g) { return XDrawLine(d, p, g, 5, 0, 5, 3); },
         {".....#", ".....#", ".....#", ".....#"}},
        {"diagonal line", [](Display* d, Drawable p, GC g) { return XDrawLine(d, p, g, 0, 0, 3, 3); },
         {"#.....", ".#....", "..#...", "...#.."}},
        {"line of one point", [](Display* d, Drawable p, GC g) { return XDrawLine(d, p, g, 2, 2, 2, 2); },
         {"......", "......", "..#...", "......"}},
        {"point", [](Display* d, Drawable p, GC g) { return XDrawPoint(d, p, g, 4, 3); },
         {"......", "......", "......", "....#."}},
        {"points relative to the previous one",
         [](Display* d, Drawable p, GC g) {
             // Each point is an offset from the one before: (1, 0), then (1 + 2, 0 + 1) = (3, 1),
             // then (3 + 0, 1 + 2) = (3, 3).
             XPoint pts[] = {{1, 0}, {2, 1}, {0, 2}};
             return XDrawPoints(d, p, g, pts, 3, CoordModePrevious);
         },
         {".#....", "...#..", "......", "...#.."}},
        {"polyline with its last point",
         [](Display* d, Drawable p, GC g) {
             // The corner (3, 0) is shared by both segments, and the end (3, 2) has to be lit as
             // well. GDI's own line drawing leaves out the last point, so this case guards the
             // extra pixel.
             XPoint pts[] = {{0, 0}, {3, 0}, {3, 2}};
             return XDrawLines(d, p, g, pts, 3, CoordModeOrigin);
         },
         {"####..", "...#..", "...#..", "......"}},
        {"polyline relative to the previous point",
         [](Display* d, Drawable p, GC g) {
             // The absolute points are (1, 1), (5, 1) and (5, 3).
             XPoint pts[] = {{1, 1}, {4, 0}, {0, 2}};
             return XDrawLines(d, p, g, pts, 3, CoordModePrevious);
         },
         {"......", ".#####", ".....#", ".....#"}},
        {"rectangle outline is one larger than its box",
         [](Display* d, Drawable p, GC g) { return XDrawRectangle(d, p, g, 0, 0, 3, 2); },
         {"####..", "#..#..", "####..", "......"}},
        {"two outlines",
         [](Display* d, Drawable p, GC g) {
             // An outline spans width + 1 by height + 1 pixels. The first is therefore a solid 2 x
             // 2 block, and the second a 3 x 3 ring around the unlit pixel (4, 2).
             XRectangle r[] = {{0, 0, 1, 1}, {3, 1, 2, 2}};
             return XDrawRectangles(d, p, g, r, 2);
         },
         {"##....", "##.###", "...#.#", "...###"}},
        {"fill covers exactly width by height",
         [](Display* d, Drawable p, GC g) { return XFillRectangle(d, p, g, 0, 0, 3, 2); },
         {"###...", "###...", "......", "......"}},
        {"fill partly outside", [](Display* d, Drawable p, GC g) { return XFillRectangle(d, p, g, -2, 2, 4, 9); },
         {"......", "......", "##....", "##...."}},
        {"fill of width 0", [](Display* d, Drawable p, GC g) { return XFillRectangle(d, p, g, 1, 1, 0, 2); },
         {"......", "......", "......", "......"}},
        {"two fills",
         [](Display* d, Drawable p, GC g) {
             // Fills do not grow like outlines: 1 x 1 is one pixel, and 2 x 2 at (4, 2) ends
             // exactly in the canvas's corner.
             XRectangle r[] = {{0, 0, 1, 1}, {4, 2, 2, 2}};
             return XFillRectangles(d, p, g, r, 2);
         },
         {"#.....", "......", "....##", "....##"}},
        {"triangle filled with its outline",
         [](Display* d, Drawable p, GC g) {
             // The slanted edge itself is included, so the rows hold the pixels with x + y up to
             // 3: four, three, two and one.
             XPoint pts[] = {{0, 0}, {3, 0}, {0, 3}};
             return XFillPolygon(d, p, g, pts, 3, Convex, CoordModeOrigin);
         },
         {"####..", "###...", "##....", "#....."}},
        {"polygon relative to the previous point",
         [](Display* d, Drawable p, GC g) {
             // The offsets lead to (2, 0), (5, 0), (5, 3) and (2, 3). With the right and bottom
             // edges included that is 4 x 4 pixels, not 3 x 3.
             XPoint pts[] = {{2, 0}, {3, 0}, {0, 3}, {-3, 0}};
             return XFillPolygon(d, p, g, pts, 4, Complex, CoordModePrevious);
         },
         {"..####", "..####", "..####", "..####"}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new pixmap, so nothing drawn by an earlier case can show up in its
        // picture.
        Pixmap p = canvas(6, 4);
        EXPECT_EQ(c.draw(dpy, p, gc), 1);
        EXPECT_EQ(rows_text(picture(dpy, p, 6, 4)), rows_text(c.want));
    }
}

TEST_F(X11Win32Draw, ListsTooShortToDrawDrawNothing) {
    Pixmap p = canvas(6, 4);
    XPoint pts[] = {{0, 0}, {3, 3}};
    // A polyline needs two points and a polygon three; fewer give 0. The calls that take
    // independent items below treat a count of zero or less as success with nothing to draw.
    EXPECT_EQ(XDrawLines(dpy, p, gc, pts, 1, CoordModeOrigin), 0);
    EXPECT_EQ(XFillPolygon(dpy, p, gc, pts, 2, Convex, CoordModeOrigin), 0);
    XRectangle r = {0, 0, 3, 3};
    EXPECT_EQ(XFillRectangles(dpy, p, gc, &r, 0), 1);
    EXPECT_EQ(XDrawRectangles(dpy, p, gc, &r, -1), 1);
    EXPECT_EQ(XDrawPoints(dpy, p, gc, pts, 0, CoordModeOrigin), 1);
    EXPECT_EQ(lit_pixels(dpy, p, 6, 4), 0);
}

// The lit pixels' bounding box and whether the centre is lit.
struct Shape {
    // The starting values are inverted so that the first lit pixel replaces all four bounds. With
    // no lit pixel, count stays 0 and right stays below left.
    int left = 1000, top = 1000, right = -1, bottom = -1, count = 0;
};

// Scans each pixel once and widens the bounds to include it. All four bounds are inclusive: a
// single pixel gives left equal to right.
Shape shape_of(const std::vector<std::string>& rows) {
    Shape s;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            if (rows[y][x] != '#') continue;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
            ++s.count;
        }
    return s;
}

// There is no bounds check, so callers must keep x and y inside the picture they took.
bool lit(const std::vector<std::string>& rows, int x, int y) { return rows[y][x] == '#'; }

TEST_F(X11Win32Draw, AFullArcIsTheEllipseOnTheBoxOneLarger) {
    // Extents are in 64ths of a degree. A full turn either way, or two turns, must give the same
    // ellipse, and the start of 30 degrees used below must not show.
    for (int angle2 : {360 * 64, -360 * 64, 720 * 64}) {
        SCOPED_TRACE(angle2);
        Pixmap p = canvas(12, 12);
        ASSERT_EQ(XDrawArc(dpy, p, gc, 1, 1, 8, 8, 30 * 64, angle2), 1);
        std::vector<std::string> rows = picture(dpy, p, 12, 12);
        Shape s = shape_of(rows);
        EXPECT_EQ(s.left, 1) << rows_text(rows);
        EXPECT_EQ(s.top, 1);
        EXPECT_EQ(s.right, 9);  // x + width
        EXPECT_EQ(s.bottom, 9);
        // The box from (1, 1) to (9, 9) has its centre at (5, 5), so these are the outline's top,
        // left, right and bottom extremes.
        for (POINT q : {POINT{5, 1}, POINT{1, 5}, POINT{9, 5}, POINT{5, 9}}) EXPECT_TRUE(lit(rows, q.x, q.y));
        EXPECT_FALSE(lit(rows, 5, 5));  // an outline
        for (int y = 0; y < 12; ++y)   // symmetric both ways about (5, 5)
            for (int x = 0; x < 11; ++x) {
                // Column x mirrors to 10 - x about the centre at 5. The loop stops at x = 10, and
                // y is tested up to 10 only, because the mirrored index would otherwise become -1.
                EXPECT_EQ(lit(rows, x, y), lit(rows, 10 - x, y)) << x << "," << y;
                if (y < 11) {
                    EXPECT_EQ(lit(rows, x, y), lit(rows, x, 10 - y)) << x << "," << y;
                }
            }
        Pixmap f = canvas(12, 12);
        // The filled ellipse must have the same outer edge as the outlined one, so that filling
        // and then outlining leaves no rim. The loop below checks that each outline pixel is also
        // filled.
        ASSERT_EQ(XFillArc(dpy, f, gc, 1, 1, 8, 8, 0, angle2), 1);
        std::vector<std::string> filled = picture(dpy, f, 12, 12);
        Shape fs = shape_of(filled);
        EXPECT_EQ(fs.left, 1);
        EXPECT_EQ(fs.right, 9);
        EXPECT_TRUE(lit(filled, 5, 5));
        for (int y = 0; y < 12; ++y)  // the outline and everything inside it
            for (int x = 0; x < 12; ++x)
                if (lit(rows, x, y)) {
                    EXPECT_TRUE(lit(filled, x, y)) << x << "," << y;
                }
    }
}

// Angles are in 64ths of a degree. The four bounds are inclusive and contain the centre lines, so
// neighbouring quadrants share the pixels on column 5 and row 5.
struct QuarterCase {
    int angle1, angle2;
    int left, top, right, bottom;  // the quadrant of the 10 x 10 box at (0, 0), centre (5, 5)
};

// Angles run counter-clockwise from three o'clock; a negative extent clockwise.
TEST_F(X11Win32Draw, QuarterArcsStayInTheirQuadrant) {
    // The case -90 with extent 90 starts at six o'clock and turns counter-clockwise to three,
    // which is the lower right. The last case starts at 450 degrees, which must wrap to 90 and
    // give the upper left.
    const QuarterCase cases[] = {
        {0, 90 * 64, 5, 0, 10, 5},         {90 * 64, 90 * 64, 0, 0, 5, 5},    {180 * 64, 90 * 64, 0, 5, 5, 10},
        {270 * 64, 90 * 64, 5, 5, 10, 10}, {0, -90 * 64, 5, 5, 10, 10},        {90 * 64, -90 * 64, 5, 0, 10, 5},
        {-90 * 64, 90 * 64, 5, 5, 10, 10}, {360 * 64 + 90 * 64, 90 * 64, 0, 0, 5, 5},
    };
    for (const QuarterCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle1 / 64 << " " << c.angle2 / 64);
        Pixmap p = canvas(12, 12);
        ASSERT_EQ(XDrawArc(dpy, p, gc, 0, 0, 10, 10, c.angle1, c.angle2), 1);
        std::vector<std::string> rows = picture(dpy, p, 12, 12);
        Shape s = shape_of(rows);
        // A quarter of a circle of radius 5 is nearly 8 pixels long, so at least 5 must be lit.
        // Without this, an empty picture would pass the four bounds.
        EXPECT_GE(s.count, 5) << rows_text(rows);
        EXPECT_GE(s.left, c.left) << rows_text(rows);
        EXPECT_GE(s.top, c.top) << rows_text(rows);
        EXPECT_LE(s.right, c.right) << rows_text(rows);
        EXPECT_LE(s.bottom, c.bottom) << rows_text(rows);
    }
}

TEST_F(X11Win32Draw, FilledQuartersArePieSlicesUnlessTheModeIsChord) {
    // Quarter from three o'clock up to twelve on the 10 x 10 box: the chord's
    // line runs from (10, 5) to (5, 0), i.e. x - y = 5.
    Pixmap pie = canvas(12, 12);
    ASSERT_EQ(XFillArc(dpy, pie, gc, 0, 0, 10, 10, 0, 90 * 64), 1);
    std::vector<std::string> rows = picture(dpy, pie, 12, 12);
    // For (6, 4) x - y is 2, less than the chord's 5, so it lies between the centre and the chord.
    // For (8, 2) it is 6, beyond the chord but still inside the circle. The first point tells the
    // two modes apart.
    EXPECT_TRUE(lit(rows, 6, 4)) << rows_text(rows);  // near the centre: inside the slice
    EXPECT_TRUE(lit(rows, 8, 2)) << rows_text(rows);
    EXPECT_FALSE(lit(rows, 3, 7)) << rows_text(rows);
    EXPECT_FALSE(lit(rows, 3, 3)) << rows_text(rows);

    XGCValues v = {};
    v.arc_mode = ArcChord;
    // The arc mode stays in the context, so it has to be changed before the second fill. Only the
    // field named in the mask is taken from the structure.
    ASSERT_EQ(XChangeGC(dpy, gc, GCArcMode, &v), 1);
    Pixmap chord = canvas(12, 12);
    ASSERT_EQ(XFillArc(dpy, chord, gc, 0, 0, 10, 10, 0, 90 * 64), 1);
    rows = picture(dpy, chord, 12, 12);
    // The chord cuts off only the cap between the line and the rim, so the pixels towards the
    // centre that the slice had lit are now left out.
    EXPECT_FALSE(lit(rows, 6, 4)) << rows_text(rows);  // on the centre's side of the chord
    EXPECT_FALSE(lit(rows, 5, 5)) << rows_text(rows);
    EXPECT_TRUE(lit(rows, 8, 2)) << rows_text(rows);
    Shape s = shape_of(rows);
    EXPECT_GE(s.left, 5);
    EXPECT_LE(s.bottom, 5);
}

// A pie slice covers both of its radii, so that four quarter slices and two
// rectangles make a rounded rectangle without a gap.
TEST_F(X11Win32Draw, PieSlicesCoverTheirRadii) {
    Pixmap p = canvas(24, 24);
    ASSERT_EQ(XFillArc(dpy, p, gc, 0, 0, 20, 20, 0, 90 * 64), 1);  // centre (10, 10)
    std::vector<std::string> rows = picture(dpy, p, 24, 24);
    // Both radii run from the centre to the rim inclusive, 11 pixels each: (10, 0) to (10, 10) and
    // (10, 10) to (20, 10).
    for (int y = 0; y <= 10; ++y) EXPECT_TRUE(lit(rows, 10, y)) << y << rows_text(rows);
    for (int x = 10; x <= 20; ++x) EXPECT_TRUE(lit(rows, x, 10)) << x << rows_text(rows);

    // The rounded rectangle (0, 0)-(40, 30) with radius 10, as the widgets fill it.
    Pixmap q = canvas(44, 34);
    // The rectangles cover x 10 to 29 at full height and y 10 to 19 at full width. The four slices
    // are centred at (10, 10), (30, 10), (10, 20) and (30, 20) and fill the corners.
    XFillRectangle(dpy, q, gc, 10, 0, 20, 30);
    XFillRectangle(dpy, q, gc, 0, 10, 40, 10);
    XFillArc(dpy, q, gc, 0, 0, 20, 20, 90 * 64, 90 * 64);
    XFillArc(dpy, q, gc, 20, 0, 20, 20, 0, 90 * 64);
    XFillArc(dpy, q, gc, 0, 10, 20, 20, 180 * 64, 90 * 64);
    XFillArc(dpy, q, gc, 20, 10, 20, 20, 270 * 64, 90 * 64);
    rows = picture(dpy, q, 44, 34);
    // Column 30 is the critical one. The tall rectangle ends at 29, so above and below the middle
    // band only the vertical radii of the right-hand slices light it.
    for (int y = 0; y < 30; ++y)
        for (int x = 10; x <= 30; ++x) EXPECT_TRUE(lit(rows, x, y)) << x << "," << y << rows_text(rows);
}

// Both ends of a tiny arc round to one pixel; it stays a short arc near its
// start, whichever way it turns and wherever on the ellipse it lies.
TEST_F(X11Win32Draw, ATinyArcIsNoFullEllipse) {
    for (int degrees : {0, 45, 90, 135, 180, 225, 270, 315}) {
        // An extent of 1 is a 64th of a degree. GDI takes arcs by their end points, and two equal
        // points mean a full ellipse to it, which is what the upper limit of 3 pixels rules out.
        for (int extent : {1, -1}) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees, extent " << extent);
            Pixmap p = canvas(24, 24);
            ASSERT_EQ(XDrawArc(dpy, p, gc, 0, 0, 20, 20, degrees * 64, extent), 1);
            std::vector<std::string> rows = picture(dpy, p, 24, 24);
            Shape s = shape_of(rows);
            EXPECT_GE(s.count, 1) << rows_text(rows);
            EXPECT_LE(s.count, 3) << rows_text(rows);
            // Near the start point on the circle of radius 10 about (10, 10).
            const double pi = 3.14159265358979323846;
            // Screen rows grow downwards while angles run counter-clockwise, so the sine is
            // subtracted. At 90 degrees the start is (10, 0), the top of the circle.
            double sx = 10 + 10 * std::cos(degrees * pi / 180), sy = 10 - 10 * std::sin(degrees * pi / 180);
            // The picture is only 1 to 3 pixels, so its top left corner stands for the arc's
            // place. The tolerance of 2.5 leaves room for rounding but not for an arc on another
            // part of the circle.
            EXPECT_LE(std::abs(s.left - sx), 2.5) << rows_text(rows);
            EXPECT_LE(std::abs(s.top - sy), 2.5) << rows_text(rows);
        }
    }
}

// An arc of no extent draws nothing; a tiny pie slice is its radius.
TEST_F(X11Win32Draw, EmptyAndTinyFilledArcs) {
    Pixmap p = canvas(24, 24);
    // An extent of 0 is not an error: both calls return 1 and leave the pixmap at 0.
    EXPECT_EQ(XDrawArc(dpy, p, gc, 0, 0, 20, 20, 45 * 64, 0), 1);
    EXPECT_EQ(XFillArc(dpy, p, gc, 0, 0, 20, 20, 45 * 64, 0), 1);
    EXPECT_EQ(lit_pixels(dpy, p, 24, 24), 0);

    Pixmap pie = canvas(24, 24);
    // The slice's two radii fall on the same row, so what remains is the line from (10, 10) to
    // (20, 10), 11 pixels.
    ASSERT_EQ(XFillArc(dpy, pie, gc, 0, 0, 20, 20, 0, 1), 1);
    std::vector<std::string> rows = picture(dpy, pie, 24, 24);
    EXPECT_EQ(rows[10], "..........###########...") << rows_text(rows);  // centre to three o'clock
    EXPECT_EQ(lit_pixels(dpy, pie, 24, 24), 11);

    XGCValues v = {};
    v.arc_mode = ArcChord;
    XChangeGC(dpy, gc, GCArcMode, &v);
    Pixmap chord = canvas(24, 24);
    // With a chord the centre is not part of the shape. Both ends round to the same rim pixel, so
    // only that one is lit, where the slice above had 11.
    ASSERT_EQ(XFillArc(dpy, chord, gc, 0, 0, 20, 20, 90 * 64, -1), 1);
    rows = picture(dpy, chord, 24, 24);
    EXPECT_EQ(lit_pixels(dpy, chord, 24, 24), 1);
    EXPECT_TRUE(lit(rows, 10, 0)) << rows_text(rows);  // twelve o'clock
}

TEST_F(X11Win32Draw, WideAndDashedLines) {
    Pixmap p = canvas(12, 10);
    // A width of 3 is centred on the line, so row 5 brings rows 4 and 6 with it.
    XSetLineAttributes(dpy, gc, 3, LineSolid, CapButt, JoinMiter);
    ASSERT_EQ(XDrawLine(dpy, p, gc, 2, 5, 9, 5), 1);
    std::vector<std::string> rows = picture(dpy, p, 12, 10);
    for (int y : {4, 5, 6}) EXPECT_TRUE(lit(rows, 5, y)) << rows_text(rows);
    for (int y : {2, 3, 7, 8}) EXPECT_FALSE(lit(rows, 5, y)) << rows_text(rows);
    EXPECT_FALSE(lit(rows, 0, 5)) << rows_text(rows);  // flat caps end at the points

    Pixmap d = canvas(100, 3);
    // Only loose limits are checked, more than 20 and fewer than 90 of the 100 pixels, so the
    // exact dash lengths stay open. A solid line would light all 100.
    XSetLineAttributes(dpy, gc, 1, LineOnOffDash, CapButt, JoinMiter);
    ASSERT_EQ(XDrawLine(dpy, d, gc, 0, 1, 99, 1), 1);
    int on = lit_pixels(dpy, d, 100, 3);
    EXPECT_GT(on, 20);
    EXPECT_LT(on, 90);  // gaps
    XSetLineAttributes(dpy, gc, 0, LineSolid, CapButt, JoinMiter);  // width 0 counts as 1
    Pixmap thin = canvas(6, 4);
    XDrawLine(dpy, thin, gc, 0, 1, 5, 1);
    EXPECT_EQ(rows_text(picture(dpy, thin, 6, 4)), rows_text({"......", "######", "......", "......"}));
}

// The picture after drawing one outline twice with the given function over a lit 3 x 3 block.
struct FunctionCase {
    int function;
    std::vector<std::string> want;  // on a canvas whose left half is lit
};

// Raster operations act on what the pen and brush draw; the rectangle
// outline is drawn twice, the fill once.
TEST_F(X11Win32Draw, RasterOperationsActOnPenAndBrushOnly) {
    // The outline runs round columns 0 to 5 and rows 0 to 2, half over lit pixels and half over
    // dark ones. Clearing it therefore leaves only (1, 1) and (2, 1) of the block, while setting
    // it closes the ring on the right.
    const FunctionCase cases[] = {
        {GXcopy, {"######", "###..#", "######", "......"}},
        {GXxor, {"###...", "###...", "###...", "......"}},  // outline twice: undone
        {GXinvert, {"###...", "###...", "###...", "......"}},
        {GXclear, {"......", ".##...", "......", "......"}},
        {GXset, {"######", "###..#", "######", "......"}},
        {GXnoop, {"###...", "###...", "###...", "......"}},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.function);
        Pixmap p = canvas(6, 4);
        // The context still holds the function from the round before, so it is set back to copying
        // before the block is laid down.
        XSetFunction(dpy, gc, GXcopy);
        XFillRectangle(dpy, p, gc, 0, 0, 3, 3);
        XSetFunction(dpy, gc, c.function);
        XDrawRectangle(dpy, p, gc, 0, 0, 5, 2);
        XDrawRectangle(dpy, p, gc, 0, 0, 5, 2);
        EXPECT_EQ(rows_text(picture(dpy, p, 6, 4)), rows_text(c.want));
        // Fills and points are copies whatever the function.
        Pixmap q = canvas(6, 4);
        // Each shape is drawn twice on purpose. Were the xor or invert function applied, the
        // second drawing would undo the first and the picture would be empty.
        XFillRectangle(dpy, q, gc, 0, 0, 2, 1);
        XFillRectangle(dpy, q, gc, 0, 0, 2, 1);
        XDrawPoint(dpy, q, gc, 5, 3);
        XDrawPoint(dpy, q, gc, 5, 3);
        EXPECT_EQ(rows_text(picture(dpy, q, 6, 4)), rows_text({"##....", "......", "......", ".....#"}));
    }
}

TEST_F(X11Win32Draw, ClipRectanglesLimitEveryCallUntilTheClipIsReset) {
    Pixmap p = canvas(6, 4);
    XRectangle r[] = {{0, 0, 2, 2}, {4, 0, 1, 1}};
    // The origin (1, 1) is added to each rectangle: the first becomes columns 1 to 2 and rows 1 to
    // 2, and the second becomes the single pixel (5, 1).
    ASSERT_EQ(XSetClipRectangles(dpy, gc, 1, 1, r, 2, Unsorted), 1);  // moved by the origin
    XFillRectangle(dpy, p, gc, 0, 0, 6, 4);
    EXPECT_EQ(rows_text(picture(dpy, p, 6, 4)), rows_text({"......", ".##..#", ".##...", "......"}));

    // An empty list is a clip that lets nothing through, which is different from having no clip.
    // Only XSetClipMask with None, further down, removes it.
    XSetClipRectangles(dpy, gc, 0, 0, nullptr, 0, Unsorted);  // none: nothing at all is drawn
    Pixmap q = canvas(6, 4);
    // Lines, outlines, fills, arcs and points are all tried, since each call has to apply the
    // clip.
    XFillRectangle(dpy, q, gc, 0, 0, 6, 4);
    XDrawLine(dpy, q, gc, 0, 0, 5, 3);
    XDrawRectangle(dpy, q, gc, 0, 0, 5, 3);
    XFillArc(dpy, q, gc, 0, 0, 4, 4, 0, 360 * 64);
    XDrawPoint(dpy, q, gc, 1, 1);
    EXPECT_EQ(lit_pixels(dpy, q, 6, 4), 0);

    XSetClipMask(dpy, gc, None);
    XFillRectangle(dpy, q, gc, 0, 0, 6, 4);
    EXPECT_EQ(lit_pixels(dpy, q, 6, 4), 24);
}

TEST_F(X11Win32Draw, ABitmapClipMaskLetsItsSetBitsThroughAtTheOrigin) {
    // Bits are read from the least significant up, so 0x01 sets the left pixel of the two and
    // leaves the right one clear.
    const char one_of_two[] = {0x01};
    Pixmap mask = XCreateBitmapFromData(dpy, 1, one_of_two, 2, 1);
    ASSERT_NE(mask, 0u);
    unsigned depth = 0;
    XGetGeometry(dpy, mask, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &depth);
    EXPECT_EQ(depth, 1u);
    EXPECT_EQ(pixel_of(dpy, mask, 0, 0), 1u);
    EXPECT_EQ(pixel_of(dpy, mask, 1, 0), 0u);

    XSetClipMask(dpy, gc, mask);
    Pixmap p = canvas(6, 4);
    XFillRectangle(dpy, p, gc, 0, 0, 6, 4);
    // The mask is 2 x 1, but it governs the whole canvas: pixels beyond its edge are clipped as if
    // their bits were 0.
    EXPECT_EQ(rows_text(picture(dpy, p, 6, 4)), rows_text({"#.....", "......", "......", "......"}));
    // Moving the origin after the mask was set must still shift it, so the one set bit now lets
    // (3, 2) through.
    XSetClipOrigin(dpy, gc, 3, 2);
    Pixmap q = canvas(6, 4);
    XFillRectangle(dpy, q, gc, 0, 0, 6, 4);
    EXPECT_EQ(rows_text(picture(dpy, q, 6, 4)), rows_text({"......", "......", "...#..", "......"}));

    // A mask of two rows, bits least significant first: 0b101 and 0b011.
    const char rows_data[] = {0x05, 0x03};
    // Each row starts in a new byte, so three pixels by two rows need two bytes.
    Pixmap m2 = XCreateBitmapFromData(dpy, 1, rows_data, 3, 2);
    XGCValues v = {};
    v.clip_mask = m2;
    v.clip_x_origin = 0;
    v.clip_y_origin = 1;
    // The origin from the earlier step, (3, 2), is still in the context, so both coordinates are
    // set along with the new mask. The mask's rows then land on rows 1 and 2 of the canvas.
    XChangeGC(dpy, gc, GCClipMask | GCClipXOrigin | GCClipYOrigin, &v);
    Pixmap r = canvas(6, 4);
    XFillRectangle(dpy, r, gc, 0, 0, 6, 4);
    EXPECT_EQ(rows_text(picture(dpy, r, 6, 4)), rows_text({"......", "#.#...", "##....", "......"}));

    // GCClipMask replaces clip rectangles; a mask naming no pixmap clips nothing.
    XRectangle none = {0, 0, 0, 0};
    // An empty rectangle blocks all drawing. The 24 lit pixels below therefore prove that setting
    // the mask removed the rectangles, even though the identifier names nothing.
    XSetClipRectangles(dpy, gc, 0, 0, &none, 1, Unsorted);
    v.clip_mask = 999;
    XChangeGC(dpy, gc, GCClipMask, &v);
    Pixmap s = canvas(6, 4);
    XFillRectangle(dpy, s, gc, 0, 0, 6, 4);
    EXPECT_EQ(lit_pixels(dpy, s, 6, 4), 24);
}

TEST_F(X11Win32Draw, CopyAreaCopiesBetweenAndWithinDrawablesUnderTheClip) {
    Pixmap src = canvas(6, 4);
    // The source holds three lit pixels in its top row and one below the first of them, a shape
    // that shows shifts and flips.
    XDrawLine(dpy, src, gc, 0, 0, 2, 0);
    XDrawPoint(dpy, src, gc, 0, 1);
    Pixmap dst = canvas(6, 4);
    XSetFunction(dpy, gc, GXxor);  // not used by copies
    ASSERT_EQ(XCopyArea(dpy, src, dst, gc, 0, 0, 3, 2, 2, 1), 1);
    EXPECT_EQ(rows_text(picture(dpy, dst, 6, 4)), rows_text({"......", "..###.", "..#...", "......"}));
    // The source covers rows 1 and 2 and the target rows 2 and 3, so row 2 is both read and
    // written. Its old content must be copied as it was: the single pixel arrives at (3, 3), not
    // the three pixels written over it.
    ASSERT_EQ(XCopyArea(dpy, dst, dst, gc, 2, 1, 3, 2, 3, 2), 1);  // overlapping, within one pixmap
    EXPECT_EQ(rows_text(picture(dpy, dst, 6, 4)), rows_text({"......", "..###.", "..####", "...#.."}));
    XRectangle r = {0, 0, 1, 4};
    // The clip applies to the target. Of the 3 x 2 block copied to (0, 0) only column 0 gets
    // through.
    XSetClipRectangles(dpy, gc, 0, 0, &r, 1, Unsorted);
    Pixmap clipped = canvas(6, 4);
    XCopyArea(dpy, src, clipped, gc, 0, 0, 3, 2, 0, 0);
    EXPECT_EQ(rows_text(picture(dpy, clipped, 6, 4)), rows_text({"#.....", "#.....", "......", "......"}));
    // A missing drawable on either side makes the copy return 0.
    EXPECT_EQ(XCopyArea(dpy, 999, dst, gc, 0, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(XCopyArea(dpy, src, 999, gc, 0, 0, 1, 1, 0, 0), 0);
}

// Every drawing call refuses a drawable that is not there or has no buffer.
TEST_F(X11Win32Draw, DrawingOnNothingOrAFreedPixmapReturnsZero) {
    Pixmap freed = canvas(6, 4);
    XFillRectangle(dpy, freed, gc, 0, 0, 6, 4);
    ASSERT_EQ(XFreePixmap(dpy, freed), 1);
    XPoint pts[] = {{0, 0}, {1, 1}, {0, 1}};
    char text[] = "x";
    // These are no drawable at all, one whose buffer has been released, and a number that was not
    // handed out. Each call must check for all three before it touches pixels.
    for (Drawable d : {Drawable{0}, freed, Drawable{999}}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(XDrawPoint(dpy, d, gc, 0, 0), 0);
        EXPECT_EQ(XDrawLine(dpy, d, gc, 0, 0, 1, 1), 0);
        EXPECT_EQ(XDrawLines(dpy, d, gc, pts, 3, CoordModeOrigin), 0);
        EXPECT_EQ(XDrawRectangle(dpy, d, gc, 0, 0, 1, 1), 0);
        EXPECT_EQ(XFillRectangle(dpy, d, gc, 0, 0, 1, 1), 0);
        EXPECT_EQ(XDrawArc(dpy, d, gc, 0, 0, 4, 4, 0, 90 * 64), 0);
        EXPECT_EQ(XFillArc(dpy, d, gc, 0, 0, 4, 4, 0, 90 * 64), 0);
        EXPECT_EQ(XFillPolygon(dpy, d, gc, pts, 3, Convex, CoordModeOrigin), 0);
        EXPECT_EQ(XDrawString(dpy, d, gc, 0, 0, text, 1), 0);
        EXPECT_EQ(XGetImage(dpy, d, 0, 0, 1, 1, AllPlanes, ZPixmap), nullptr);
    }
    unsigned width = 9;
    EXPECT_EQ(XGetGeometry(dpy, freed, nullptr, nullptr, nullptr, &width, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(width, 0u);  // the identifier stays, its buffer is gone
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 4, 4, 0, 0, 0);
    // Only a pixmap can be freed this way. A window has a buffer too, but it is refused, as are
    // the root and 0.
    EXPECT_EQ(XFreePixmap(dpy, w), 0);
    EXPECT_EQ(XFreePixmap(dpy, 1), 0);  // the root
    EXPECT_EQ(XFreePixmap(dpy, 0), 0);
    EXPECT_NE(canvas(2, 2), freed);  // identifiers are never reused
}

TEST_F(X11Win32Draw, GraphicsContextsAreCreatedChangedAndFreed) {
    XGCValues v = {};
    v.foreground = 0x123456;
    v.line_width = 3;
    v.function = GXxor;
    // The function is set in the structure but not named in the mask, so the new context must keep
    // its default of copying.
    GC mine = XCreateGC(dpy, 1, GCForeground | GCLineWidth, &v);
    ASSERT_NE(mine, nullptr);
    Pixmap p = canvas(6, 6);
    XFillRectangle(dpy, p, mine, 0, 0, 1, 1);
    EXPECT_EQ(pixel_of(dpy, p, 0, 0), 0x123456u);
    XDrawLine(dpy, p, mine, 0, 3, 5, 3);  // the function was not in the mask: a copy
    // The line runs along row 3, and with its width of 3 it also covers row 2. A lit pixel there
    // shows that the width was taken.
    EXPECT_EQ(pixel_of(dpy, p, 2, 2), 0x123456u);
    EXPECT_EQ(XChangeGC(dpy, mine, GCForeground, nullptr), 0);
    EXPECT_EQ(XChangeGC(dpy, nullptr, GCForeground, &v), 0);
    v.foreground = 0x654321;
    // The structure now holds another foreground, but the mask names only the background. The fill
    // that follows must still use the old colour.
    EXPECT_EQ(XChangeGC(dpy, mine, GCBackground, &v), 1);  // not the foreground
    XFillRectangle(dpy, p, mine, 5, 0, 1, 1);
    EXPECT_EQ(pixel_of(dpy, p, 5, 0), 0x123456u);
    // What was set reads back, as Xlib keeps it on the client side.
    v.function = GXxor;
    XChangeGC(dpy, mine, GCFunction, &v);
    XSetForeground(dpy, mine, 0xabcdef);
    XSetBackground(dpy, mine, 0x112233);
    XGCValues got = {};
    EXPECT_EQ(XGetGCValues(dpy, mine, GCForeground | GCBackground | GCFunction | GCLineWidth | GCFillStyle | GCPlaneMask,
                           &got), 1);
    EXPECT_EQ(got.foreground, 0xabcdefu);
    EXPECT_EQ(got.background, 0x112233u);
    EXPECT_EQ(got.function, GXxor);
    EXPECT_EQ(got.line_width, 3);
    // The fill style and the plane mask were not set by any call above, so these two values are
    // the defaults of a new context.
    EXPECT_EQ(got.fill_style, FillSolid);
    EXPECT_EQ(got.plane_mask, AllPlanes);
    EXPECT_EQ(XGetGCValues(dpy, nullptr, GCForeground, &got), 0);
    EXPECT_EQ(XFreeGC(dpy, mine), 1);
    EXPECT_EQ(XFreeGC(dpy, mine), 0);

    // Freeing the default context leaves the null-context calls without one.
    EXPECT_EQ(XFreeGC(dpy, DefaultGC(dpy, 0)), 1);
    EXPECT_EQ(DefaultGC(dpy, 0), nullptr);
    // A null context normally falls back to the default one. With that freed there is nothing to
    // draw with, so the calls return 0.
    EXPECT_EQ(XFillRectangle(dpy, p, nullptr, 0, 0, 1, 1), 0);
    EXPECT_EQ(XCopyArea(dpy, p, p, nullptr, 0, 0, 1, 1, 1, 1), 0);
    // The pointer refers to the default context that was just freed, so it is dropped here.
    gc = nullptr;
}

// Puts 32-bit pixels into memory from malloc, because XDestroyImage frees an image's data along
// with the image. A static or stack array would not do for the images built from this.
char* words(std::initializer_list<uint32_t> values) {
    char* data = static_cast<char*>(std::malloc(values.size() * 4));
    std::memcpy(data, values.begin(), values.size() * 4);
    return data;
}

TEST_F(X11Win32Draw, ImagesDescribeTheirPixelLayouts) {
    struct Case {
        unsigned depth, width;
        int pad, bytes_per_line;
        int want_bpp, want_bpl, want_pad;
    } cases[] = {
        {32, 5, 0, 0, 32, 20, 32}, {24, 5, 8, 0, 32, 20, 8}, {24, 5, 32, 24, 32, 24, 32},
        {1, 9, 0, 0, 1, 2, 32},    {1, 16, 8, 4, 1, 4, 8},   {0, 3, 0, 0, 1, 1, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.depth << " " << c.width);
        // The data may be null, since only the layout is examined. A line length of 0 asks for a
        // computed one: five pixels of 32 bits take 20 bytes, nine pixels of 1 bit take 2. A
        // length given explicitly, such as 24, is kept, and a pad of 0 becomes 32.
        XImage* img = XCreateImage(dpy, DefaultVisual(dpy, 0), c.depth, ZPixmap, 0, nullptr, c.width, 2, c.pad,
                                   c.bytes_per_line);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->bits_per_pixel, c.want_bpp);
        EXPECT_EQ(img->bytes_per_line, c.want_bpl);
        EXPECT_EQ(img->bitmap_pad, c.want_pad);
        EXPECT_EQ(img->byte_order, LSBFirst);
        EXPECT_EQ(img->bitmap_bit_order, LSBFirst);
        EXPECT_EQ(img->bitmap_unit, 32);
        EXPECT_EQ(img->red_mask, 0xff0000u);
        EXPECT_EQ(img->green_mask, 0x00ff00u);
        EXPECT_EQ(img->blue_mask, 0x0000ffu);
        EXPECT_EQ(img->width, static_cast<int>(c.width));
        EXPECT_EQ(img->format, ZPixmap);
        EXPECT_EQ(XDestroyImage(img), 1);
    }
    EXPECT_EQ(XDestroyImage(nullptr), 0);
}

TEST_F(X11Win32Draw, PixelsOfImagesReadAndWriteWithinBounds) {
    XImage* img = XCreateImage(dpy, nullptr, 32, ZPixmap, 0, words({0xff123456, 0x00abcdef, 1, 2}), 2, 2, 32, 0);
    EXPECT_EQ(XGetPixel(img, 0, 0), 0x123456u);  // the top byte is masked off
    EXPECT_EQ(XGetPixel(img, 1, 0), 0xabcdefu);
    EXPECT_EQ(XGetPixel(img, 1, 1), 2u);
    // Reading outside the image gives 0 on either side, and writing outside it, further down,
    // returns 0 and stores nothing.
    EXPECT_EQ(XGetPixel(img, 2, 0), 0u);
    EXPECT_EQ(XGetPixel(img, -1, 0), 0u);
    EXPECT_EQ(XPutPixel(img, 1, 1, 0xee010203), 1);
    uint32_t stored;
    // Pixel (1, 1) lies at byte 12: one row of 8 bytes plus one pixel of 4. The copy avoids
    // reading a char buffer through a pointer of another type.
    std::memcpy(&stored, img->data + 12, 4);
    EXPECT_EQ(stored, 0xee010203u);  // stored whole
    EXPECT_EQ(XPutPixel(img, 0, 2, 5), 0);
    XDestroyImage(img);

    char* bits = static_cast<char*>(std::calloc(4, 1));  // 9 x 2, two bytes a row
    XImage* bitmap = XCreateImage(dpy, nullptr, 1, XYBitmap, 0, bits, 9, 2, 8, 0);
    // A one-bit image keeps only the lowest bit of the value, so 7 is stored as 1. Pixel (8, 1) is
    // in byte 1 * 2 + 8 / 8 = 3, at bit 0, which is why bits[3] is 0x01 below.
    EXPECT_EQ(XPutPixel(bitmap, 8, 1, 7), 1);
    EXPECT_EQ(XPutPixel(bitmap, 0, 0, 1), 1);
    EXPECT_EQ(static_cast<unsigned char>(bits[0]), 0x01u);
    EXPECT_EQ(static_cast<unsigned char>(bits[3]), 0x01u);
    EXPECT_EQ(XGetPixel(bitmap, 8, 1), 1u);
    EXPECT_EQ(XGetPixel(bitmap, 7, 1), 0u);
    // Writing 0 must clear the bit again, not merely leave it as it was.
    XPutPixel(bitmap, 8, 1, 0);
    EXPECT_EQ(XGetPixel(bitmap, 8, 1), 0u);
    XDestroyImage(bitmap);
    EXPECT_EQ(XGetPixel(nullptr, 0, 0), 0u);
}

TEST_F(X11Win32Draw, PutImageWritesOnlyInsideAndBlackBeyondTheImage) {
    // A 2 x 2 image of four colours.
    XImage* img = XCreateImage(dpy, nullptr, 32, ZPixmap, 0, words({0x11, 0x22, 0x33, 0x44}), 2, 2, 32, 0);
    Pixmap p = canvas(4, 3);
    XSetForeground(dpy, gc, 0x99);
    XFillRectangle(dpy, p, gc, 0, 0, 4, 3);
    // The image is placed at (2 + 1, 2), in the last column and row of the 4 x 3 pixmap. Of its
    // four pixels only the first falls inside.
    ASSERT_EQ(XPutImage(dpy, p, gc, img, 0, 0, 3, 2, 2, 2), 1);  // one pixel lands inside
    EXPECT_EQ(pixel_of(dpy, p, 3, 2), 0x11u);
    EXPECT_EQ(pixel_of(dpy, p, 2, 2), 0x99u);
    // The request asks for 3 x 2 pixels starting at the image's last one, 0x44. The five that the
    // image does not have are written as 0 over the earlier 0x99, while pixels outside the
    // requested block keep it.
    ASSERT_EQ(XPutImage(dpy, p, nullptr, img, 1, 1, 0, 0, 3, 2), 1);  // from (1, 1): one real pixel
    const uint32_t want[2][3] = {{0x44, 0, 0}, {0, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel_of(dpy, p, x, y), want[y][x]) << x << "," << y;
    EXPECT_EQ(pixel_of(dpy, p, 3, 0), 0x99u);
    EXPECT_EQ(XPutImage(dpy, p, gc, img, 0, 0, -1, -1, 2, 0), 1);  // nothing to write
    EXPECT_EQ(XPutImage(dpy, 999, gc, img, 0, 0, 0, 0, 1, 1), 0);
    EXPECT_EQ(XPutImage(dpy, p, gc, nullptr, 0, 0, 0, 0, 1, 1), 0);
    // A shallow copy on the stack with its data removed. It must not be passed to XDestroyImage;
    // the original still owns the pixels.
    XImage empty = *img;
    empty.data = nullptr;
    EXPECT_EQ(XPutImage(dpy, p, gc, &empty, 0, 0, 0, 0, 1, 1), 0);
    XDestroyImage(img);

    char* bits = static_cast<char*>(std::calloc(1, 1));
    bits[0] = 0x05;  // 1 0 1
    XImage* bitmap = XCreateImage(dpy, nullptr, 1, XYBitmap, 0, bits, 3, 1, 8, 0);
    Pixmap q = canvas(3, 1);
    XPutImage(dpy, q, gc, bitmap, 0, 0, 0, 0, 3, 1);
    // The bits arrive as the plain values 1 and 0. They are not turned into the context's
    // foreground, which is 0x99 at this point.
    EXPECT_EQ(pixel_of(dpy, q, 0, 0), 1u);
    EXPECT_EQ(pixel_of(dpy, q, 1, 0), 0u);
    EXPECT_EQ(pixel_of(dpy, q, 2, 0), 1u);
    XDestroyImage(bitmap);
}

TEST_F(X11Win32Draw, PutImageUnderAClipChangesOnlyTheClipRegion) {
    XImage* img = XCreateImage(dpy, nullptr, 32, ZPixmap, 0, words({0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6}), 3, 2, 32, 0);
    Pixmap p = canvas(5, 3);
    // The clip lets through (1, 1) and (2, 1) only. In the 3-pixel-wide image these are words 1 *
    // 3 + 1 = 4 and 5, the values 0xa5 and 0xa6.
    XRectangle r = {1, 1, 2, 1};
    XSetClipRectangles(dpy, gc, 0, 0, &r, 1, Unsorted);
    ASSERT_EQ(XPutImage(dpy, p, gc, img, 0, 0, 0, 0, 3, 2), 1);
    const uint32_t want[3][5] = {{0, 0, 0, 0, 0}, {0, 0xa5, 0xa6, 0, 0}, {0, 0, 0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel_of(dpy, p, x, y), want[y][x]) << x << "," << y;
    XDestroyImage(img);
}

TEST_F(X11Win32Draw, GetImageReadsZerosOutsideTheBuffer) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 20, 20, 0, 0, 0x404040);
    XSetForeground(dpy, gc, 0x0a0b0c);
    XDrawPoint(dpy, w, gc, 0, 0);
    // The area starts 5 pixels above and to the left of the window, so image pixel (5, 5) is
    // window pixel (0, 0), the one drawn in its own colour. Columns and rows 0 to 4 have no window
    // behind them.
    XImage* img = XGetImage(dpy, w, -5, -5, 10, 10, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 10);
    EXPECT_EQ(img->height, 10);
    EXPECT_EQ(img->depth, 32);
    EXPECT_EQ(img->bits_per_pixel, 32);
    EXPECT_EQ(img->bytes_per_line, 40);
    EXPECT_EQ(img->format, ZPixmap);
    int zeros = 0, inside = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            if (x >= 5 && y >= 5) {
                ++inside;
                EXPECT_EQ(p, x == 5 && y == 5 ? 0x0a0b0cu : 0x404040u) << x << "," << y;
            } else {
                zeros += p == 0;
            }
        }
    // Of the 100 pixels 5 x 5 = 25 lie inside the window, and the remaining 75 must be 0. The
    // background is not 0, so the two cannot be confused.
    EXPECT_EQ(zeros, 75);
    EXPECT_EQ(inside, 25);
    XDestroyImage(img);
    // This overlaps the opposite corner: columns 18 to 21 and rows 19 to 20 of a window that ends
    // at 19. Image pixel (1, 0) is the window's last one, (2, 0) is past its right edge, and (0,
    // 1) is below it.
    img = XGetImage(dpy, w, 18, 19, 4, 2, AllPlanes, ZPixmap);
    EXPECT_EQ(XGetPixel(img, 1, 0), 0x404040u);
    EXPECT_EQ(XGetPixel(img, 2, 0), 0u);
    EXPECT_EQ(XGetPixel(img, 0, 1), 0u);
    XDestroyImage(img);
}

}  // namespace
