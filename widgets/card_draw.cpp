#include "widgets/card_draw.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/ql_design.h"
#include "widgets/card_backdrop.h"
#include "widgets/card_cache.h"

namespace xf {

namespace {

struct Area {
    int x, y, w, h;
};

bool truecolor_24(Display* dpy) {
    int scr = DefaultScreen(dpy);
    Visual* v = DefaultVisual(dpy, scr);
    return v && v->c_class == TrueColor && DefaultDepth(dpy, scr) >= 24;
}

CardSpec card_spec(int x0, int y0, int x1, int y1, int radius, Srgb top, Srgb bottom, Srgb border,
                   double shadow, const Srgb* backdrop) {
    const Design& d = design_ref();
    CardSpec s;
    s.width = x1 - x0;
    s.height = y1 - y0;
    s.radius = std::min(radius, std::min(s.width, s.height) >> 1);
    s.inset = d.card_inset;
    s.shadow_offset = d.shadow_offset;
    s.shadow_blur = d.shadow_blur;
    s.shadow_alpha = shadow * d.shadow_alpha;
    s.top = top;
    s.bottom = bottom;
    s.border_color = border;
    s.backdrop = backdrop ? *backdrop : d.window_bg;
    return s;
}

// The part of the image at (x, y) that lies inside a drawable of size dw x dh.
Area clip(int x, int y, int w, int h, unsigned dw, unsigned dh) {
    int l = std::max(x, 0), t = std::max(y, 0);
    int r = std::min(x + w, static_cast<int>(dw)), b = std::min(y + h, static_cast<int>(dh));
    return Area{l, t, std::max(r - l, 0), std::max(b - t, 0)};
}

XImage* wrap_pixels(Display* dpy, uint32_t* pixels, int w, int h) {
    int scr = DefaultScreen(dpy);
    XImage* img = XCreateImage(dpy, DefaultVisual(dpy, scr), static_cast<unsigned>(DefaultDepth(dpy, scr)),
                               ZPixmap, 0, reinterpret_cast<char*>(pixels), static_cast<unsigned>(w),
                               static_cast<unsigned>(h), 32, w * 4);
    if (img) img->byte_order = LSBFirst;
    return img;
}

bool put_pixels(Display* dpy, Drawable d, GC gc, uint32_t* pixels, int x, int y, int w, int h) {
    XImage* img = wrap_pixels(dpy, pixels, w, h);
    if (!img) return false;
    XPutImage(dpy, d, gc, img, 0, 0, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    img->data = nullptr;  // the buffer is not the image's to free
    XDestroyImage(img);
    return true;
}

// s over w with s's straight alpha, per channel with truncating division.
uint32_t blend(uint32_t s, uint32_t w) {
    uint32_t a = s >> 24, out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t sc = (s >> shift) & 0xff, wc = (w >> shift) & 0xff;
        out |= ((sc * a + wc * (255 - a)) / 255) << shift;
    }
    return out;
}

uint32_t window_pixel(XImage* img, bool direct, int x, int y) {
    if (!direct) return static_cast<uint32_t>(XGetPixel(img, x, y));
    uint32_t w;
    std::memcpy(&w, img->data + static_cast<size_t>(y) * img->bytes_per_line + 4 * static_cast<size_t>(x), 4);
    return w;
}

// Blends the card's pixels inside `a` over the window pixels read into img;
// opaque and empty card pixels need no arithmetic.
void blend_area(const CachedCard& card, int ix, int iy, XImage* img, const Area& a, uint32_t* out) {
    bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
    for (int y = 0; y < a.h; ++y) {
        const uint32_t* src = card.pixels.data() + static_cast<size_t>(y + a.y - iy) * card.width + (a.x - ix);
        for (int x = 0; x < a.w; ++x) {
            uint32_t s = src[x], alpha = s >> 24;
            if (alpha == 255)
                *out++ = s & 0xffffff;
            else if (alpha == 0)
                *out++ = window_pixel(img, direct, x, y) & 0xffffff;
            else
                *out++ = blend(s, window_pixel(img, direct, x, y));
        }
    }
}

// The scratch buffer of the last blend, reused so a repaint allocates nothing.
std::vector<uint32_t>& blend_buffer() {
    static std::vector<uint32_t> buffer;
    return buffer;
}

// The window columns [l, r) of image row cy that the card covers inside a.
struct Span {
    int l, r;
};

Span row_span(const CachedCard& card, int ix, int cy, const Area& a) {
    const CardRowSpan& sp = card.spans[static_cast<size_t>(cy)];
    return Span{std::max(sp.first + ix, a.x), std::min(sp.last + ix, a.x + a.w)};
}

// Blends the card into the backdrop in place, on the spans it covers inside
// a; false, with those pixels in no known state, when a pixel that shows
// through is not known.
bool blend_into_backdrop(const CachedCard& card, int ix, int iy, CardBackdrop& b, const Area& a) {
    for (int y = a.y; y < a.y + a.h; ++y) {
        int cy = y - iy;
        Span sp = row_span(card, ix, cy, a);
        const uint32_t* src = card.pixels.data() + static_cast<size_t>(cy) * card.width;
        uint32_t* under = b.pixels.data() + static_cast<size_t>(y) * b.width;
        for (int x = sp.l; x < sp.r; ++x) {
            uint32_t s = src[x - ix], alpha = s >> 24;
            if (alpha == 255) {
                under[x] = s & 0xffffff;
                continue;
            }
            if (under[x] & kUnknownPixel) return false;
            if (alpha != 0) under[x] = blend(s, under[x]);
        }
    }
    return true;
}

// A run of one pixel at least this long goes to the server as a filled
// rectangle rather than as its pixels.
const int kFillRun = 24;

// Part of a backdrop row: pixels to write, or a run of one pixel to fill.
struct Piece {
    int l, r;
    bool fill;
    uint32_t pixel;  // of a fill
    bool operator==(const Piece& o) const { return l == o.l && r == o.r && fill == o.fill && pixel == o.pixel; }
};

// Row y of the backdrop from l to r as pieces; with fill off, one piece of pixels.
void row_pieces(const CardBackdrop& b, int y, int l, int r, bool fill, std::vector<Piece>& out) {
    out.clear();
    const uint32_t* p = b.pixels.data() + static_cast<size_t>(y) * b.width;
    int pixels_from = l;
    for (int x = l; fill && x < r;) {
        int end = x + 1;
        while (end < r && p[end] == p[x]) ++end;
        if (end - x >= kFillRun) {
            if (pixels_from < x) out.push_back(Piece{pixels_from, x, false, 0});
            out.push_back(Piece{x, end, true, p[x]});
            pixels_from = end;
        }
        x = end;
    }
    if (pixels_from < r) out.push_back(Piece{pixels_from, r, false, 0});
}

// Whether gc fills with its foreground exactly as it puts pixels.
bool fills_like_put(Display* dpy, GC gc, XGCValues& v) {
    return XGetGCValues(dpy, gc, GCForeground | GCFunction | GCFillStyle | GCPlaneMask, &v) &&
           v.function == GXcopy && v.fill_style == FillSolid && (v.plane_mask & 0xffffff) == 0xffffff;
}

// Writes the covered spans from the backdrop, rows alike in one request: the
// pixels around them stay as they are. The long runs of one pixel (a face's
// flat middle, a shadow's straight band) are filled: the first frame would
// otherwise send the server megabytes of pixels.
void put_spans(Display* dpy, Drawable d, GC gc, const CachedCard& card, int ix, int iy, const Area& a,
               XImage* frame, const CardBackdrop& b) {
    XGCValues saved;
    const bool fill = fills_like_put(dpy, gc, saved);
    unsigned long foreground = fill ? saved.foreground : 0;
    auto row_at = [&](int y) { return b.pixels.data() + static_cast<size_t>(y) * b.width; };
    std::vector<Piece> pieces, next;
    bool have_pieces = false;  // the row that ended the last group left its pieces
    for (int y = a.y; y < a.y + a.h;) {
        Span sp = row_span(card, ix, y - iy, a);
        if (!have_pieces) row_pieces(b, y, sp.l, sp.r, fill, pieces);
        have_pieces = false;
        int rows = 1;
        while (y + rows < a.y + a.h) {
            Span more = row_span(card, ix, y + rows - iy, a);
            if (more.l != sp.l || more.r != sp.r) break;
            // A row of the same pixels (or of none) has the same pieces.
            if (sp.r > sp.l && !std::equal(row_at(y) + sp.l, row_at(y) + sp.r, row_at(y + rows) + sp.l)) {
                row_pieces(b, y + rows, more.l, more.r, fill, next);
                if (next != pieces) {
                    have_pieces = true;
                    break;
                }
            }
            ++rows;
        }
        for (const Piece& pc : pieces) {
            const unsigned w = static_cast<unsigned>(pc.r - pc.l), h = static_cast<unsigned>(rows);
            if (!pc.fill) {
                XPutImage(dpy, d, gc, frame, pc.l, y, pc.l, y, w, h);
                continue;
            }
            if (foreground != pc.pixel) XSetForeground(dpy, gc, foreground = pc.pixel);
            XFillRectangle(dpy, d, gc, pc.l, y, w, h);
        }
        y += rows;
        if (have_pieces) pieces.swap(next);
    }
    if (fill && foreground != saved.foreground) XSetForeground(dpy, gc, saved.foreground);
}

// The card over the backdrop b; false when the card must read the window
// back instead, with its area in b forgotten.
bool draw_over_backdrop(Display* dpy, Drawable d, GC gc, const CachedCard& card, int ix, int iy, const Area& a,
                        CardBackdrop& b) {
    XImage* frame = wrap_pixels(dpy, b.pixels.data(), b.width, b.height);
    bool blended = frame && blend_into_backdrop(card, ix, iy, b, a);
    if (blended) put_spans(dpy, d, gc, card, ix, iy, a, frame, b);
    else card_backdrop_forget(a.x, a.y, a.x + a.w, a.y + a.h);
    if (frame) {
        frame->data = nullptr;  // the buffer is the backdrop's
        XDestroyImage(frame);
    }
    return blended;
}

void remember(CardBackdrop& b, const Area& a, const uint32_t* pixels) {
    for (int y = 0; y < a.h; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * a.w, a.w,
                    b.pixels.begin() + static_cast<ptrdiff_t>(a.y + y) * b.width + a.x);
}

bool draw_opaque(Display* dpy, Drawable d, GC gc, const CardSpec& cs, int x, int y) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = render_card(cs, w, h);
    return put_pixels(dpy, d, gc, pixels.data(), x, y, w, h);
}

}  // namespace

bool draw_card(Display* dpy, Drawable d, GC gc, int x0, int y0, int x1, int y1, int radius, Srgb top,
               Srgb bottom, Srgb border_color, double shadow, const Srgb* backdrop) {
    if (x1 - x0 <= 2 || y1 - y0 <= 2) return false;
    if (!truecolor_24(dpy)) return false;
    CardSpec cs = card_spec(x0, y0, x1, y1, radius, top, bottom, border_color, shadow, backdrop);
    const CachedCard& card = cached_card(cs);

    CardBackdrop* backdrop_now = card_backdrop_of(d);
    Window root;
    int gx, gy;
    unsigned dw, dh, bw, depth;
    if (backdrop_now) {
        dw = static_cast<unsigned>(backdrop_now->width);
        dh = static_cast<unsigned>(backdrop_now->height);
    } else if (!XGetGeometry(dpy, d, &root, &gx, &gy, &dw, &dh, &bw, &depth)) {
        return false;
    }
    int ix = x0 - card.margin, iy = y0 - card.margin;
    Area a = clip(ix, iy, card.width, card.height, dw, dh);
    if (a.w == 0 || a.h == 0) return true;

    if (backdrop_now && draw_over_backdrop(dpy, d, gc, card, ix, iy, a, *backdrop_now)) return true;

    XImage* img = read_back_quietly(dpy, d, a.x, a.y, a.w, a.h);
    if (!img) return draw_opaque(dpy, d, gc, cs, ix, iy);
    std::vector<uint32_t>& out = blend_buffer();
    out.resize(static_cast<size_t>(a.w) * static_cast<size_t>(a.h));
    blend_area(card, ix, iy, img, a, out.data());
    XDestroyImage(img);
    if (!put_pixels(dpy, d, gc, out.data(), a.x, a.y, a.w, a.h)) return false;
    if (backdrop_now) remember(*backdrop_now, a, out.data());
    return true;
}

}  // namespace xf
