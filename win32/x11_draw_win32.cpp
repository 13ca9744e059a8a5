// Pixmaps, graphics contexts, drawing and images.
//
// GDI leaves out the last pixel of a line and the right and bottom edge of a
// shape's box, and has no graphics-context object: each call maps the X
// request to the GDI request that covers the same pixels, and Applied selects
// the context's pen, brush, font, clip region and raster operation into the
// drawable's memory DC for the length of one call.
#include "win32/x11_state_win32.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A graphics context selected into a drawable's DC; undone when it goes.
class Applied {
public:
    // d must have a buffer, which callers establish with buffered_at(). With outline set, closed
    // shapes keep their interior, as the brush is the hollow one.
    Applied(DrawableImpl* d, _XGC* gc, bool outline);
    ~Applied();
    // A copy would restore and delete the same GDI objects twice.
    Applied(const Applied&) = delete;
    Applied& operator=(const Applied&) = delete;

    HDC hdc() const { return hdc_; }

private:
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;  // a created solid brush, or the stock hollow one
    HRGN region_ = nullptr;
    HGDIOBJ old_pen_ = nullptr, old_brush_ = nullptr, old_font_ = nullptr;
    int old_rop_ = 0;
    HDC hdc_ = nullptr;
    bool own_brush_ = false;
};

// One-pixel solid lines with X's default ends and joins get the plain pen; other caps, joins and
// dashes need a geometric pen. Width 0, X's thinnest line, becomes 1.
HPEN make_pen(const _XGC* gc, COLORREF colour) {
    bool dashed = gc->line_style == LineOnOffDash || gc->line_style == LineDoubleDash;
    DWORD cap = gc->cap_style == CapRound ? PS_ENDCAP_ROUND
                : gc->cap_style == CapProjecting ? PS_ENDCAP_SQUARE
                                                 : PS_ENDCAP_FLAT;
    DWORD join = gc->join_style == JoinRound ? PS_JOIN_ROUND : gc->join_style == JoinBevel ? PS_JOIN_BEVEL : PS_JOIN_MITER;
    int width = std::max(gc->line_width, 1);
    if (!dashed && cap == PS_ENDCAP_FLAT && join == PS_JOIN_MITER && width == 1) return CreatePen(PS_SOLID, 1, colour);
    LOGBRUSH lb = {BS_SOLID, colour, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | (dashed ? PS_DASH : PS_SOLID) | cap | join, static_cast<DWORD>(width), &lb,
                            0, nullptr);
    // ExtCreatePen can fail; the substitute keeps width and colour but loses the dashes and the
    // chosen caps and joins.
    return pen ? pen : CreatePen(PS_SOLID, width, colour);
}

// The region of a clip pixmap's non-zero pixels, one rectangle per row run.
HRGN mask_region(const DrawableImpl* mask, int ox, int oy) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < mask->height; ++y) {
        const uint32_t* row = mask->bits + static_cast<size_t>(y) * mask->width;
        for (int x = 0; x < mask->width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int x0 = x;
            while (x < mask->width && row[x]) ++x;
            // Right and bottom edges are exclusive: a row 0 1 1 0 1 with ox = 10 gives the runs 11
            // to 13 and 14 to 15, covering pixels 11, 12 and 14.
            HRGN run = CreateRectRgn(x0 + ox, y + oy, x + ox, y + oy + 1);
            CombineRgn(region, region, run, RGN_OR);
            DeleteObject(run);
        }
    }
    return region;
}

// The clip region of gc, or null for no clipping.
HRGN clip_region(const _XGC* gc) {
    if (gc->clip_mask) {
        // The mask is looked up at each drawing, so later changes to the pixmap count. Without a
        // buffer it clips nothing.
        DrawableImpl* mask = buffered_at(gc->clip_mask);
        return mask ? mask_region(mask, gc->clip_x_origin, gc->clip_y_origin) : nullptr;
    }
    // Null and an empty region are opposites: null leaves the drawing unclipped, an empty region
    // hides it all.
    if (!gc->has_clip_rects) return nullptr;
    HRGN region = CreateRectRgn(0, 0, 0, 0);  // no rectangles: nothing is drawn
    for (const XRectangle& r : gc->clip_rects) {
        int x = r.x + gc->clip_x_origin, y = r.y + gc->clip_y_origin;
        HRGN part = CreateRectRgn(x, y, x + r.width, y + r.height);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

// Functions not listed draw as a plain copy. GXinvert, GXclear, GXset and GXnoop do not use the
// pen's colour.
int rop_of(int function) {
    switch (function) {
    case GXxor: return R2_XORPEN;
    case GXinvert: return R2_NOT;
    case GXclear: return R2_BLACK;
    case GXset: return R2_WHITE;
    case GXnoop: return R2_NOP;
    default: return R2_COPYPEN;
    }
}

// The same colour goes into pen, brush and text, so a filled shape's edge and interior match. The
// pen is selected in both modes.
Applied::Applied(DrawableImpl* d, _XGC* gc, bool outline) : hdc_(d->hdc) {
    COLORREF colour = colorref(gc->foreground);
    pen_ = make_pen(gc, colour);
    if (outline) {
        brush_ = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    } else {
        brush_ = CreateSolidBrush(colour);
        own_brush_ = true;
    }
    old_pen_ = SelectObject(hdc_, pen_);
    old_brush_ = SelectObject(hdc_, brush_);
    SetTextColor(hdc_, colour);
    SetBkColor(hdc_, colorref(gc->background));
    SetBkMode(hdc_, TRANSPARENT);
    // Font 0, or an id gdi_font() has no font for, leaves the DC's own font selected, and
    // old_font_ stays null so that the destructor does not put it back.
    if (HFONT font = gc->font ? gdi_font(gc->font) : nullptr) old_font_ = SelectObject(hdc_, font);
    region_ = clip_region(gc);
    // GDI takes a copy of the region, and a null one removes the clipping. region_ is still ours
    // to delete.
    SelectClipRgn(hdc_, region_);
    old_rop_ = SetROP2(hdc_, rop_of(gc->function));
}

// Order matters: a GDI object must not be deleted while it is selected, so the old ones go back in
// before ours are deleted. The stock brush is not ours and is left alone.
Applied::~Applied() {
    SelectObject(hdc_, old_pen_);
    SelectObject(hdc_, old_brush_);
    if (old_font_) SelectObject(hdc_, old_font_);
    SelectClipRgn(hdc_, nullptr);
    SetROP2(hdc_, old_rop_);
    DeleteObject(pen_);
    if (own_brush_) DeleteObject(brush_);
    if (region_) DeleteObject(region_);
    GdiFlush();  // the pixels are read directly right after drawing
}

// Null without a connection, or once the default context has been freed; the calls that go through
// target() then return 0.
_XGC* gc_or_default(GC gc) { return gc ? gc : g_connection ? g_connection->default_gc : nullptr; }

// The drawable and context of a drawing call; false when it must return 0.
bool target(Drawable id, GC gc, DrawableImpl*& d, _XGC*& g) {
    d = buffered_at(id);
    g = gc_or_default(gc);
    return d && g;
}

// Runs draw(hdc, gc) with the context applied to the drawable, under the
// lock; 0 when there is no buffer or context, else what draw returns.
template <class Draw>
int with_gc(Drawable id, GC gc, bool outline, Draw draw) {
    // The lock is taken before the lookup and, as locals go in reverse order, released after
    // Applied has restored the DC and flushed. draw must not keep the DC.
    Lock lock(g_mu);
    DrawableImpl* d;
    _XGC* g;
    if (!target(id, gc, d, g)) return 0;
    Applied a(d, g, outline);
    return draw(a.hdc(), g);
}

// Absolute points: in CoordModePrevious every point after the first is
// relative to the one before it.
std::vector<POINT> absolute_points(const XPoint* points, int n, int mode) {
    std::vector<POINT> out;
    for (int i = 0; i < n; ++i) {
        // Widened to LONG before summing, so relative steps cannot wrap at 16 bits. (10,10),
        // (5,0), (0,5) become (10,10), (15,10), (15,15).
        POINT p = {points[i].x, points[i].y};
        if (mode == CoordModePrevious && i > 0) {
            p.x += out.back().x;
            p.y += out.back().y;
        }
        out.push_back(p);
    }
    return out;
}

LONG round_half_away(double v) { return static_cast<LONG>(std::lround(v)); }

// Start and end of an X arc (64ths of a degree, counter-clockwise from three o'clock).
void arc_points(int x, int y, unsigned width, unsigned height, int angle1, int angle2, POINT& start, POINT& end) {
    const double pi = 3.14159265358979323846;
    double rx = width * 0.5, ry = height * 0.5, cx = x + rx, cy = y + ry;
    // 0.015625 is 1/64. angle2 is an extent from angle1, not an end angle; the sum is made in
    // double so that it cannot overflow an int.
    double a1 = angle1 * 0.015625 * pi / 180, a2 = (static_cast<double>(angle1) + angle2) * 0.015625 * pi / 180;
    // The sine is subtracted because y grows downwards. In a 10 by 10 box at 0, 0, angle 0 gives
    // (10, 5) and 90 * 64 = 5760 gives (5, 0).
    start = POINT{round_half_away(cx + rx * std::cos(a1)), round_half_away(cy - ry * std::sin(a1))};
    end = POINT{round_half_away(cx + rx * std::cos(a2)), round_half_away(cy - ry * std::sin(a2))};
}

void arc_or_slice(HDC hdc, const _XGC* g, int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                  bool fill) {
    // One more on each axis makes up for the edge GDI leaves out.
    int r = x + static_cast<int>(width) + 1, b = y + static_cast<int>(height) + 1;
    // A full turn, 23040 units, or more. It is caught first because its ends would coincide and
    // pass for a single pixel below.
    if (std::abs(angle2) >= 360 * 64) {
        Ellipse(hdc, x, y, r, b);
        return;
    }
    POINT start, end;
    arc_points(x, y, width, height, angle1, angle2, start, end);
    // An extent of 0 also has equal ends, but must draw nothing.
    if (angle2 == 0) return;
    if (start.x == end.x && start.y == end.y) {
        // Both ends on one pixel: GDI would draw the whole ellipse for equal
        // ends, and nothing or the long way round for ends a pixel apart. The
        // arc is that pixel; a pie slice adds its radius.
        if (fill && g->arc_mode != ArcChord) {
            MoveToEx(hdc, x + static_cast<int>(width / 2), y + static_cast<int>(height / 2), nullptr);
            LineTo(hdc, start.x, start.y);
        }
        SetPixelV(hdc, start.x, start.y, colorref(g->foreground));
        return;
    }
    // An extent of -5760 from angle 0 runs clockwise from three to six o'clock; swapped, it is the
    // same quarter drawn from six to three.
    if (angle2 < 0) std::swap(start, end);  // GDI goes counter-clockwise only
    if (!fill) {
        Arc(hdc, x, y, r, b, start.x, start.y, end.x, end.y);
    } else if (g->arc_mode != ArcChord) {
        Pie(hdc, x, y, r, b, start.x, start.y, end.x, end.y);
        // GDI's radii start half a pixel off X's centre, on the box one
        // larger, and a vertical or horizontal one misses the centre's column
        // or row; X's slice covers it (the rounded corners of the widgets are
        // quarter slices beside rectangles). Slanted radii need no help.
        int cx = x + static_cast<int>(width / 2), cy = y + static_cast<int>(height / 2);
        for (POINT p : {start, end}) {
            if (p.x != cx && p.y != cy) continue;
            MoveToEx(hdc, cx, cy, nullptr);
            LineTo(hdc, p.x, p.y);
            SetPixelV(hdc, p.x, p.y, colorref(g->foreground));
        }
    } else {
        Chord(hdc, x, y, r, b, start.x, start.y, end.x, end.y);
    }
}

// An image pixel as XGetPixel reads it; 0 outside the image.
uint32_t image_pixel(const XImage* img, int x, int y) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height) return 0;
    const unsigned char* row = reinterpret_cast<const unsigned char*>(img->data) + static_cast<size_t>(y) * img->bytes_per_line;
    // Bits run from the lowest up: x = 10 is bit 2 of byte 1.
    if (img->bits_per_pixel == 1) return (row[x / 8] >> (x % 8)) & 1;
    uint32_t w;
    // Copied because row need not be aligned for a 32-bit read. The mask then drops the unused top
    // byte.
    std::memcpy(&w, row + static_cast<size_t>(x) * 4, 4);
    return w & 0xffffff;
}

// Keeps XFreePixmap() from releasing the buffer of a window or of the root.
DrawableImpl* pixmap_at(Pixmap p) {
    DrawableImpl* d = drawable_at(p);
    return d && !d->is_window && !d->is_root ? d : nullptr;
}

}  // namespace

// ---- Pixmaps -----------------------------------------------------------------

Pixmap XCreatePixmap(Display*, Drawable, unsigned width, unsigned height, unsigned depth) {
    // A pixmap of depth 1 gets 32-bit words as well; depth is only recorded. The pixels start as
    // 0, and the id is the new size of the table, index plus 1.
    Lock lock(g_mu);
    std::unique_ptr<DrawableImpl> d(new DrawableImpl);
    d->depth = depth;
    if (!make_dib(d.get(), static_cast<int>(width), static_cast<int>(height))) return 0;
    fill_words(d->bits, static_cast<size_t>(d->width) * d->height, 0);
    g_drawables.push_back(std::move(d));
    return g_drawables.size();
}

Pixmap XCreateBitmapFromData(Display* display, Drawable d, const char* data, unsigned width, unsigned height) {
    Pixmap p = XCreatePixmap(display, d, width, height, 1);
    if (!p) return 0;
    Lock lock(g_mu);
    DrawableImpl* bitmap = buffered_at(p);
    if (!bitmap || !data || width == 0 || height == 0) return p;
    // Rows are padded to whole bytes: a width of 10 takes 2. The lowest bit is the leftmost pixel,
    // and each bit becomes a word of 1 or 0, which mask_region() can test as it is.
    size_t stride = (width + 7) / 8;
    for (unsigned i = 0; i < height; ++i)
        for (unsigned j = 0; j < width; ++j)
            bitmap->bits[static_cast<size_t>(i) * width + j] =
                (static_cast<unsigned char>(data[i * stride + j / 8]) >> (j % 8)) & 1;
    return p;
}

// Gives back the memory but keeps the slot, so the other ids stay valid.
int XFreePixmap(Display*, Pixmap p) {
    Lock lock(g_mu);
    DrawableImpl* d = pixmap_at(p);
    if (!d) return 0;
    release_dib(d);
    d->width = d->height = 0;
    return 1;
}

// ---- Graphics contexts -------------------------------------------------------

GC XCreateGC(Display* display, Drawable, unsigned long valuemask, XGCValues* values) {
    // Fields outside valuemask keep the defaults of _XGC. The context stays valid until XFreeGC()
    // or the closing of the display.
    Lock lock(g_mu);
    g_gcs.emplace_back(new _XGC);
    GC gc = g_gcs.back().get();
    if (values && valuemask) XChangeGC(display, gc, valuemask, values);
    return gc;
}

int XChangeGC(Display*, GC gc, unsigned long mask, XGCValues* v) {
    Lock lock(g_mu);
    if (!gc || !v) return 0;
    if (mask & GCFunction) gc->function = v->function;
    if (mask & GCForeground) gc->foreground = v->foreground;
    if (mask & GCBackground) gc->background = v->background;
    if (mask & GCLineWidth) gc->line_width = v->line_width;
    if (mask & GCLineStyle) gc->line_style = v->line_style;
    if (mask & GCCapStyle) gc->cap_style = v->cap_style;
    if (mask & GCJoinStyle) gc->join_style = v->join_style;
    if (mask & GCFont) gc->font = v->font;
    if (mask & GCClipXOrigin) gc->clip_x_origin = v->clip_x_origin;
    if (mask & GCClipYOrigin) gc->clip_y_origin = v->clip_y_origin;
    // A new mask replaces the clip rectangles. With None neither is left, and drawing is
    // unclipped; XSetClipMask() does the same.
    if (mask & GCClipMask) {
        gc->clip_mask = v->clip_mask;
        gc->has_clip_rects = false;
    }
    if (mask & GCArcMode) gc->arc_mode = v->arc_mode;
    return 1;
}

// Plane mask and fill style are not stored, so the fixed values that drawing follows are returned.
// Fields not asked for in mask stay untouched.
int XGetGCValues(Display*, GC gc, unsigned long mask, XGCValues* v) {
    Lock lock(g_mu);
    if (!gc || !v) return 0;
    if (mask & GCFunction) v->function = gc->function;
    if (mask & GCPlaneMask) v->plane_mask = AllPlanes;
    if (mask & GCForeground) v->foreground = gc->foreground;
    if (mask & GCBackground) v->background = gc->background;
    if (mask & GCLineWidth) v->line_width = gc->line_width;
    if (mask & GCLineStyle) v->line_style = gc->line_style;
    if (mask & GCCapStyle) v->cap_style = gc->cap_style;
    if (mask & GCJoinStyle) v->join_style = gc->join_style;
    if (mask & GCFillStyle) v->fill_style = FillSolid;
    if (mask & GCFont) v->font = gc->font;
    if (mask & GCArcMode) v->arc_mode = gc->arc_mode;
    return 1;
}

int XFreeGC(Display*, GC gc) {
    Lock lock(g_mu);
    for (auto it = g_gcs.begin(); it != g_gcs.end(); ++it) {
        if (it->get() != gc) continue;
        // Otherwise calls with a null gc would reach the freed context through gc_or_default().
        if (g_connection && g_connection->default_gc == gc) g_connection->default_gc = nullptr;
        g_gcs.erase(it);
        return 1;
    }
    return 0;
}

int XSetForeground(Display*, GC gc, unsigned long pixel) {
    Lock lock(g_mu);
    if (gc) gc->foreground = pixel;
    return 1;
}

int XSetBackground(Display*, GC gc, unsigned long pixel) {
    Lock lock(g_mu);
    if (gc) gc->background = pixel;
    return 1;
}

int XSetFont(Display*, GC gc, Font font) {
    Lock lock(g_mu);
    if (gc) gc->font = font;
    return 1;
}

int XSetLineAttributes(Display*, GC gc, unsigned width, int line_style, int cap_style, int join_style) {
    Lock lock(g_mu);
    if (gc) {
        gc->line_width = static_cast<int>(width);
        gc->line_style = line_style;
        gc->cap_style = cap_style;
        gc->join_style = join_style;
    }
    return 1;
}

int XSetClipMask(Display*, GC gc, Pixmap mask) {
    Lock lock(g_mu);
    if (gc) {
        gc->clip_mask = mask;
        gc->has_clip_rects = false;
    }
    return 1;
}

// Added to the mask or the rectangles at drawing time, so it may be set before or after the mask.
int XSetClipOrigin(Display*, GC gc, int x, int y) {
    Lock lock(g_mu);
    if (gc) {
        gc->clip_x_origin = x;
        gc->clip_y_origin = y;
    }
    return 1;
}

int XSetClipRectangles(Display*, GC gc, int x, int y, XRectangle* rects, int n, int) {
    Lock lock(g_mu);
    if (gc) {
        gc->clip_mask = 0;
        gc->clip_x_origin = x;
        gc->clip_y_origin = y;
        // Copied, so the caller may free its array. An empty list still turns clipping on, and
        // then nothing is drawn until the clip is changed.
        gc->clip_rects.assign(rects && n > 0 ? rects : nullptr, rects && n > 0 ? rects + n : nullptr);
        gc->has_clip_rects = true;
    }
    return 1;
}

int XSetFunction(Display*, GC gc, int function) {
    Lock lock(g_mu);
    if (gc) gc->function = function;
    return 1;
}

// ---- Drawing -------------------------------------------------------------------

int XDrawPoint(Display*, Drawable d, GC gc, int x, int y) {
    return with_gc(d, gc, false, [=](HDC hdc, _XGC* g) {
        SetROP2(hdc, R2_COPYPEN);  // a point is a copy whatever the function
        SetPixelV(hdc, x, y, colorref(g->foreground));
        return 1;
    });
}

// Converted as a whole first, since relative points depend on their predecessors; the lock is then
// taken for each point.
int XDrawPoints(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode) {
    std::vector<POINT> abs = points ? absolute_points(points, n, mode) : std::vector<POINT>();
    for (const POINT& p : abs) XDrawPoint(display, d, gc, p.x, p.y);
    return 1;
}

int XDrawLine(Display*, Drawable d, GC gc, int x1, int y1, int x2, int y2) {
    return with_gc(d, gc, false, [=](HDC hdc, _XGC* g) {
        MoveToEx(hdc, x1, y1, nullptr);
        LineTo(hdc, x2, y2);
        // With a thin pen and equal ends, LineTo draws nothing and this pixel is the whole line.
        SetPixelV(hdc, x2, y2, colorref(g->foreground));  // X includes the end point
        return 1;
    });
}

int XDrawLines(Display*, Drawable d, GC gc, XPoint* points, int n, int mode) {
    if (!points || n < 2) return 0;
    std::vector<POINT> abs = absolute_points(points, n, mode);
    return with_gc(d, gc, false, [&](HDC hdc, _XGC* g) {
        Polyline(hdc, abs.data(), n);
        // Only the last point needs this: the segment that follows draws each earlier one.
        SetPixelV(hdc, abs.back().x, abs.back().y, colorref(g->foreground));
        return 1;
    });
}

int XDrawRectangle(Display*, Drawable d, GC gc, int x, int y, unsigned width, unsigned height) {
    // outline is true for the hollow brush; else the rectangle would be filled.
    return with_gc(d, gc, true, [=](HDC hdc, _XGC*) {
        // X's outline covers width + 1 by height + 1 pixels.
        Rectangle(hdc, x, y, x + static_cast<int>(width) + 1, y + static_cast<int>(height) + 1);
        return 1;
    });
}

int XDrawRectangles(Display* display, Drawable d, GC gc, XRectangle* rects, int n) {
    for (int i = 0; rects && i < n; ++i) XDrawRectangle(display, d, gc, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return 1;
}

int XFillRectangle(Display*, Drawable d, GC gc, int x, int y, unsigned width, unsigned height) {
    return with_gc(d, gc, false, [=](HDC hdc, _XGC*) {
        // No + 1 here: an X fill covers exactly width by height, and FillRect leaves out right and
        // bottom. x = 2 with width 3 fills columns 2, 3 and 4.
        RECT r = {x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
        FillRect(hdc, &r, static_cast<HBRUSH>(GetCurrentObject(hdc, OBJ_BRUSH)));
        return 1;
    });
}

int XFillRectangles(Display* display, Drawable d, GC gc, XRectangle* rects, int n) {
    for (int i = 0; rects && i < n; ++i) XFillRectangle(display, d, gc, rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return 1;
}

int XDrawArc(Display*, Drawable d, GC gc, int x, int y, unsigned width, unsigned height, int angle1, int angle2) {
    // outline matters for the full turn, where Ellipse would otherwise fill the interior.
    return with_gc(d, gc, true, [=](HDC hdc, _XGC* g) {
        arc_or_slice(hdc, g, x, y, width, height, angle1, angle2, false);
        return 1;
    });
}

int XFillArc(Display*, Drawable d, GC gc, int x, int y, unsigned width, unsigned height, int angle1, int angle2) {
    return with_gc(d, gc, false, [=](HDC hdc, _XGC* g) {
        arc_or_slice(hdc, g, x, y, width, height, angle1, angle2, true);
        return 1;
    });
}

int XFillPolygon(Display*, Drawable d, GC gc, XPoint* points, int n, int, int mode) {
    if (!points || n < 3) return 0;
    std::vector<POINT> abs = absolute_points(points, n, mode);
    return with_gc(d, gc, false, [&](HDC hdc, _XGC*) {
        // GDI closes the figure itself, so the first point need not be repeated. The pen also
        // draws the border, in the fill colour. The shape hint is ignored.
        Polygon(hdc, abs.data(), n);
        return 1;
    });
}

int XCopyArea(Display*, Drawable src, Drawable dest, GC gc, int src_x, int src_y, unsigned width, unsigned height,
              int dest_x, int dest_y) {
    Lock lock(g_mu);
    DrawableImpl *s = buffered_at(src), *d;
    _XGC* g;
    // Both ends need a buffer; the source may be a window, whose back buffer is read rather than
    // the screen.
    if (!target(dest, gc, d, g) || !s) return 0;
    Applied a(d, g, false);
    BitBlt(a.hdc(), dest_x, dest_y, static_cast<int>(width), static_cast<int>(height), s->hdc, src_x, src_y, SRCCOPY);
    return 1;
}

int draw_text(Drawable d, GC gc, int x, int y, const std::wstring& text, bool fill_background) {
    return with_gc(d, gc, false, [&](HDC hdc, _XGC*) {
        // Applied does not restore these two settings; each text call sets the alignment again,
        // and the next Applied returns to TRANSPARENT.
        SetTextAlign(hdc, TA_BASELINE);  // (x, y) starts the baseline, as in X
        if (fill_background) SetBkMode(hdc, OPAQUE);  // the glyph cells in the background colour
        TextOutW(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
        return 1;
    });
}

// ---- Images ----------------------------------------------------------------------

XImage* XCreateImage(Display*, Visual*, unsigned depth, int format, int offset, char* data, unsigned width,
                     unsigned height, int bitmap_pad, int bytes_per_line) {
    XImage* img = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
    if (!img) return nullptr;
    img->width = static_cast<int>(width);
    img->height = static_cast<int>(height);
    img->xoffset = offset;
    img->format = format;
    // Taken over, not copied: XDestroyImage() frees it, so it must come from malloc or be set to
    // null before.
    img->data = data;
    img->byte_order = LSBFirst;
    img->bitmap_bit_order = LSBFirst;
    img->bitmap_unit = 32;
    img->bitmap_pad = bitmap_pad ? bitmap_pad : 32;
    img->depth = static_cast<int>(depth);
    // With width 10, depth 1 packs a row into 2 bytes and greater depths take 40. A non-zero
    // bytes_per_line wins.
    if (depth < 2) {
        img->bits_per_pixel = 1;
        img->bytes_per_line = bytes_per_line ? bytes_per_line : static_cast<int>((width + 7) / 8);
    } else {
        img->bits_per_pixel = 32;
        img->bytes_per_line = bytes_per_line ? bytes_per_line : static_cast<int>(width * 4);
    }
    img->red_mask = 0xff0000;
    img->green_mask = 0x00ff00;
    img->blue_mask = 0x0000ff;
    return img;
}

int XDestroyImage(XImage* image) {
    if (!image) return 0;
    std::free(image->data);
    std::free(image);
    return 1;
}

unsigned long XGetPixel(XImage* image, int x, int y) {
    if (!image || !image->data) return 0;
    return image_pixel(image, x, y);
}

int XPutPixel(XImage* image, int x, int y, unsigned long pixel) {
    if (!image || !image->data || x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    unsigned char* row = reinterpret_cast<unsigned char*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line;
    if (image->bits_per_pixel == 1) {
        unsigned char bit = static_cast<unsigned char>(1u << (x % 8));
        row[x / 8] = static_cast<unsigned char>(pixel ? row[x / 8] | bit : row[x / 8] & ~bit);
    } else {
        uint32_t w = static_cast<uint32_t>(pixel);
        std::memcpy(row + static_cast<size_t>(x) * 4, &w, 4);
    }
    return 1;
}

int XPutImage(Display*, Drawable id, GC gc, XImage* image, int src_x, int src_y, int dest_x, int dest_y,
              unsigned width, unsigned height) {
    Lock lock(g_mu);
    DrawableImpl* d = buffered_at(id);
    if (!d || !image || !image->data) return 0;
    _XGC* g = gc_or_default(gc);
    int w = static_cast<int>(width), h = static_cast<int>(height);
    // Without clipping the words are written directly, and not even a context is needed. Pixels
    // outside the drawable are skipped; those outside the image are written as 0.
    if (!g || (!g->clip_mask && !g->has_clip_rects)) {
        for (int i = 0; i < h; ++i) {
            int y = dest_y + i;
            if (y < 0 || y >= d->height) continue;
            for (int m = 0; m < w; ++m) {
                int x = dest_x + m;
                if (x >= 0 && x < d->width) d->bits[static_cast<size_t>(y) * d->width + x] = image_pixel(image, src_x + m, src_y + i);
            }
        }
        return 1;
    }
    // Clipping is left to GDI: the pixels go into a temporary bitmap, and BitBlt honours the
    // region Applied selects.
    DrawableImpl temp;
    if (w <= 0 || h <= 0 || !make_dib(&temp, w, h)) return 0;
    for (int i = 0; i < h; ++i)
        for (int m = 0; m < w; ++m) temp.bits[static_cast<size_t>(i) * w + m] = image_pixel(image, src_x + m, src_y + i);
    {
        // The inner scope ends Applied, and with it flushes the copy, before temp is released.
        Applied a(d, g, false);
        BitBlt(a.hdc(), dest_x, dest_y, w, h, temp.hdc, 0, 0, SRCCOPY);
    }
    release_dib(&temp);
    return 1;
}

XImage* XGetImage(Display*, Drawable id, int x, int y, unsigned width, unsigned height, unsigned long, int format) {
    Lock lock(g_mu);
    DrawableImpl* d = buffered_at(id);
    if (!d) return nullptr;
    size_t w = width, h = height;
    char* data = static_cast<char*>(std::malloc(std::max<size_t>(w * h * 4, 1)));
    if (!data) return nullptr;
    // The image now owns data, so the caller frees both with XDestroyImage(). Depth is 32 whatever
    // the drawable's own.
    XImage* img = XCreateImage(g_connection, nullptr, 32, format, 0, data, width, height, 32, static_cast<int>(w * 4));
    if (!img) {
        std::free(data);
        return nullptr;
    }
    // GDI may batch drawing; the bits are read directly below, so it must be finished.
    GdiFlush();
    uint32_t* out = reinterpret_cast<uint32_t*>(data);
    for (size_t i = 0; i < h; ++i) {
        int64_t sy = int64_t{y} + static_cast<int64_t>(i);
        for (size_t m = 0; m < w; ++m) {
            int64_t sx = int64_t{x} + static_cast<int64_t>(m);
            bool inside = sx >= 0 && sy >= 0 && sx < d->width && sy < d->height;
            // Outside the drawable reads as 0: with x = -2 the first two columns are 0 and the
            // third is the drawable's column 0.
            out[i * w + m] = inside ? d->bits[sy * d->width + sx] : 0;
        }
    }
    return img;
}
