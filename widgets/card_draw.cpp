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
    std::vector<uint32_t> src(static_cast<size_t>(a.w));
    for (int y = 0; y < a.h; ++y) {
        card_row_expand(card.image, y + a.y - iy, a.x - ix, a.x - ix + a.w, src.data());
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

// What a card makes of one backdrop row, left to right: runs of one pixel
// and stretches of pixels (at indexes pixels), written in one go.
struct RowParts {
    std::vector<BackdropStretch> parts;
    std::vector<uint32_t> pixels;
    void clear() {
        parts.clear();
        pixels.clear();
    }
    void run(int l, int r, uint32_t pixel) { parts.push_back(BackdropStretch{l, r, pixel, -1}); }
    // Room for the pixels of columns [l, r).
    uint32_t* kept(int l, int r) {
        parts.push_back(BackdropStretch{l, r, 0, static_cast<int>(pixels.size())});
        pixels.resize(pixels.size() + static_cast<size_t>(r - l));
        return pixels.data() + pixels.size() - (r - l);
    }
};

// Blends columns [l, r) of the card's image row cy (window columns, the
// image's left edge at ix) over backdrop row y, pixel by pixel, into out;
// false when a pixel that shows through is not known.
bool blend_pixels(const CachedCard& card, int ix, int cy, const CardBackdrop& b, int y, int l, int r, RowParts& out) {
    if (r <= l) return true;
    static std::vector<uint32_t> card_row;  // reused: a redraw blends rows by the hundred
    card_row.resize(static_cast<size_t>(r - l));
    card_row_expand(card.image, cy, l - ix, r - ix, card_row.data());
    uint32_t* under = out.kept(l, r);
    card_backdrop_read(b, y, l, r, under);
    for (int i = 0; i < r - l; ++i) {
        uint32_t s = card_row[static_cast<size_t>(i)], alpha = s >> 24;
        if (alpha == 255) {
            under[i] = s & 0xffffff;
            continue;
        }
        if (under[i] & kUnknownPixel) return false;
        if (alpha != 0) under[i] = blend(s, under[i]);
    }
    return true;
}

// Blends the pixel m, not opaque, over columns [l, r) of backdrop row y into
// out (a clear one leaves them as they are): over a run of one pixel the
// result is a run too. False when a pixel under it is not known.
bool blend_middle(uint32_t m, const CardBackdrop& b, int y, int l, int r, RowParts& out) {
    const BackdropRow& row = b.rows[static_cast<size_t>(y)];
    for (const BackdropStretch& st : row.stretches) {
        if (st.x1 <= l) continue;
        if (st.x0 >= r) break;
        const int from = std::max(st.x0, l), to = std::min(st.x1, r);
        if (st.at < 0) {
            if (st.pixel & kUnknownPixel) return false;
            out.run(from, to, (m >> 24) == 0 ? st.pixel : blend(m, st.pixel));
            continue;
        }
        uint32_t* blended = out.kept(from, to);
        for (int x = from; x < to; ++x) {
            uint32_t under = row.store[static_cast<size_t>(st.at + (x - st.x0))];
            if (under & kUnknownPixel) return false;
            *blended++ = (m >> 24) == 0 ? under : blend(m, under);
        }
    }
    return true;
}

// Blends the card into the backdrop in place, on the spans it covers inside
// a; false, with those pixels in no known state, when a pixel that shows
// through is not known. A row's ends go pixel by pixel; its middle, one
// pixel throughout, by the runs under it.
bool blend_into_backdrop(const CachedCard& card, int ix, int iy, CardBackdrop& b, const Area& a) {
    static RowParts out;  // reused, row after row
    for (int y = a.y; y < a.y + a.h; ++y) {
        int cy = y - iy;
        Span sp = row_span(card, ix, cy, a);
        if (sp.r <= sp.l) continue;
        const CardRow& row = card.image.rows[static_cast<size_t>(cy)];
        const int ml = std::max(sp.l, ix + row.lead), mr = std::min(sp.r, ix + card.width - row.lead);
        out.clear();
        if (ml >= mr) {
            if (!blend_pixels(card, ix, cy, b, y, sp.l, sp.r, out)) return false;
        } else {
            if (!blend_pixels(card, ix, cy, b, y, sp.l, ml, out)) return false;
            if ((row.middle >> 24) == 255)
                out.run(ml, mr, row.middle & 0xffffff);
            else if (!blend_middle(row.middle, b, y, ml, mr, out))
                return false;
            if (!blend_pixels(card, ix, cy, b, y, mr, sp.r, out)) return false;
        }
        card_backdrop_put(b, y, out.parts, out.pixels.data());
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

// Columns [l, r) of backdrop row y as pieces, as the runs of one pixel fall
// (over the row's stretches); with fill off, one piece of pixels.
void row_pieces(const CardBackdrop& b, int y, int l, int r, bool fill, std::vector<Piece>& out) {
    out.clear();
    int pixels_from = l, run_from = l;
    uint32_t run_pixel = 0;
    bool in_run = false;
    auto run_ends = [&](int end) {
        if (!in_run || end - run_from < kFillRun) return;
        if (pixels_from < run_from) out.push_back(Piece{pixels_from, run_from, false, 0});
        out.push_back(Piece{run_from, end, true, run_pixel});
        pixels_from = end;
    };
    auto next = [&](int from, uint32_t pixel) {
        if (in_run && pixel == run_pixel) return;
        run_ends(from);
        run_from = from;
        run_pixel = pixel;
        in_run = true;
    };
    const BackdropRow& row = b.rows[static_cast<size_t>(y)];
    for (size_t i = 0; fill && i < row.stretches.size(); ++i) {
        const BackdropStretch& st = row.stretches[i];
        if (st.x1 <= l) continue;
        if (st.x0 >= r) break;
        const int from = std::max(st.x0, l), to = std::min(st.x1, r);
        if (st.at < 0) {
            next(from, st.pixel);
            continue;
        }
        for (int x = from; x < to; ++x) next(x, row.store[static_cast<size_t>(st.at + (x - st.x0))]);
    }
    if (fill) run_ends(r);
    if (pixels_from < r) out.push_back(Piece{pixels_from, r, false, 0});
}

// Whether gc fills with its foreground exactly as it puts pixels.
bool fills_like_put(Display* dpy, GC gc, XGCValues& v) {
    return XGetGCValues(dpy, gc, GCForeground | GCFunction | GCFillStyle | GCPlaneMask, &v) &&
           v.function == GXcopy && v.fill_style == FillSolid && (v.plane_mask & 0xffffff) == 0xffffff;
}

// The pixels of the pieces of row y that are not fills, appended to kept.
void keep_pixels(const std::vector<Piece>& pieces, const CardBackdrop& b, int y, std::vector<uint32_t>& kept) {
    for (const Piece& pc : pieces) {
        if (pc.fill) continue;
        kept.resize(kept.size() + static_cast<size_t>(pc.r - pc.l));
        card_backdrop_read(b, y, pc.l, pc.r, kept.data() + kept.size() - (pc.r - pc.l));
    }
}

// Sends rows [y, y + rows) of the pieces; kept holds the pixels of the
// pieces that are not fills, row after row, and goes as one image.
void put_pieces(Display* dpy, Drawable d, GC gc, const std::vector<Piece>& pieces, std::vector<uint32_t>& kept,
                int y, int rows, unsigned long& foreground) {
    const int stride = static_cast<int>(kept.size()) / rows;
    XImage* img = stride > 0 ? wrap_pixels(dpy, kept.data(), stride, rows) : nullptr;
    int at = 0;  // of the piece within a row of kept
    for (const Piece& pc : pieces) {
        const unsigned w = static_cast<unsigned>(pc.r - pc.l);
        if (!pc.fill) {
            if (img) XPutImage(dpy, d, gc, img, at, 0, pc.l, y, w, static_cast<unsigned>(rows));
            at += static_cast<int>(w);
            continue;
        }
        if (foreground != pc.pixel) XSetForeground(dpy, gc, foreground = pc.pixel);
        XFillRectangle(dpy, d, gc, pc.l, y, w, static_cast<unsigned>(rows));
    }
    if (img) {
        img->data = nullptr;  // the buffer is kept's
        XDestroyImage(img);
    }
}

// Writes the covered spans from the backdrop, rows of the same pieces in one
// request: the pixels around them stay as they are. The long runs of one
// pixel (a face's flat middle, a shadow's straight band) are filled: the
// first frame would otherwise send the server megabytes of pixels.
void put_spans(Display* dpy, Drawable d, GC gc, const CachedCard& card, int ix, int iy, const Area& a,
               const CardBackdrop& b) {
    XGCValues saved;
    const bool fill = fills_like_put(dpy, gc, saved);
    unsigned long foreground = fill ? saved.foreground : 0;
    static std::vector<uint32_t> kept;  // reused: the pixels of one request
    std::vector<Piece> pieces, next;
    bool have_pieces = false;  // the row that ended the last group left its pieces
    for (int y = a.y; y < a.y + a.h;) {
        Span sp = row_span(card, ix, y - iy, a);
        if (!have_pieces) row_pieces(b, y, sp.l, sp.r, fill, pieces);
        have_pieces = false;
        kept.clear();
        keep_pixels(pieces, b, y, kept);
        int rows = 1;
        while (y + rows < a.y + a.h) {
            Span more = row_span(card, ix, y + rows - iy, a);
            if (more.l != sp.l || more.r != sp.r) break;
            row_pieces(b, y + rows, more.l, more.r, fill, next);
            if (next != pieces) {
                have_pieces = true;
                break;
            }
            keep_pixels(pieces, b, y + rows, kept);
            ++rows;
        }
        put_pieces(dpy, d, gc, pieces, kept, y, rows, foreground);
        y += rows;
        if (have_pieces) pieces.swap(next);
    }
    if (fill && foreground != saved.foreground) XSetForeground(dpy, gc, saved.foreground);
}

// The card over the backdrop b; false when the card must read the window
// back instead, with its area in b forgotten.
bool draw_over_backdrop(Display* dpy, Drawable d, GC gc, const CachedCard& card, int ix, int iy, const Area& a,
                        CardBackdrop& b) {
    bool blended = blend_into_backdrop(card, ix, iy, b, a);
    if (blended) put_spans(dpy, d, gc, card, ix, iy, a, b);
    else card_backdrop_forget(a.x, a.y, a.x + a.w, a.y + a.h);
    return blended;
}

void remember(CardBackdrop& b, const Area& a, const uint32_t* pixels) {
    for (int y = 0; y < a.h; ++y) card_backdrop_write(b, a.y + y, a.x, a.x + a.w, pixels + static_cast<size_t>(y) * a.w);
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
