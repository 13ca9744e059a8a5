/*
 * Keeps a run-length coded copy of one window's pixels for the length of a redraw.
 * card_backdrop_begin fills every row with the background, the write, put and fill calls replace
 * columns through splice, and card_backdrop_read decodes them again. All of it lives in one static
 * object whose window field says whether the copy is valid, so redraws cannot overlap and calls
 * that take a row rely on a successful begin.
 */
#include "widgets/card_backdrop.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace xf {

namespace {

// A window partly off the screen cannot be read back; Xlib reports that as
// an error, which must not end the program since the card has a way out.
XErrorHandler g_previous_handler = nullptr;

// Swallows failed image reads only; other errors that arrive meanwhile go to the handler that was
// installed before.
int ignore_get_image_error(Display* dpy, XErrorEvent* e) {
    if (e->request_code == X_GetImage) return 0;
    return g_previous_handler ? g_previous_handler(dpy, e) : 0;
}

bool readable_pixel(Display* dpy, Window w, int x, int y) {
    XImage* img = read_back_quietly(dpy, w, x, y, 1, 1);
    if (!img) return false;
    XDestroyImage(img);
    return true;
}

}  // namespace

XImage* read_back_quietly(Display* dpy, Drawable d, int x, int y, int w, int h) {
    // XGetImage waits for its reply, so its own error arrives before the old handler is put back.
    // The caller destroys a non-null image.
    g_previous_handler = XSetErrorHandler(ignore_get_image_error);
    XImage* img =
        XGetImage(dpy, d, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    XSetErrorHandler(g_previous_handler);
    return img;
}

CardBackdrop& card_backdrop() {
    static CardBackdrop backdrop;
    return backdrop;
}

void card_backdrop_begin(Display* dpy, Window window, unsigned long background) {
    CardBackdrop& b = card_backdrop();
    // Cleared first and set again only at the end, so each early return leaves no backdrop.
    b.window = 0;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(dpy, window, &root, &x, &y, &w, &h, &border, &depth) || w == 0 || h == 0) return;
    // The server reads a rectangle only when it lies on the screen; the two
    // far corners being readable means every area of the window is.
    int iw = static_cast<int>(w), ih = static_cast<int>(h);
    if (!readable_pixel(dpy, window, 0, 0) || !readable_pixel(dpy, window, iw - 1, ih - 1)) return;
    b.width = iw;
    b.height = ih;
    b.rows.resize(static_cast<size_t>(ih));
    // The mask clears the top byte, so a background can never equal kUnknownPixel.
    const uint32_t bg = static_cast<uint32_t>(background) & 0xffffff;
    for (BackdropRow& row : b.rows) {
        row.stretches.assign(1, BackdropStretch{0, iw, bg, -1});
        row.store.clear();
    }
    b.window = window;
}

uint32_t card_backdrop_pixel(const CardBackdrop& b, int x, int y) {
    uint32_t p = 0;
    card_backdrop_read(b, y, x, x + 1, &p);
    return p;
}

void card_backdrop_read(const CardBackdrop& b, int y, int l, int r, uint32_t* out) {
    // Row y must exist and out must hold r - l pixels. Reading from column 12 in a stretch that
    // starts at column 10 with at = 5 copies from store index 7.
    const BackdropRow& row = b.rows[static_cast<size_t>(y)];
    for (const BackdropStretch& s : row.stretches) {
        if (s.x1 <= l) continue;
        if (s.x0 >= r) break;
        const int from = std::max(s.x0, l), to = std::min(s.x1, r);
        if (s.at < 0)
            out = std::fill_n(out, to - from, s.pixel);
        else
            out = std::copy_n(row.store.begin() + s.at + (from - s.x0), to - from, out);
    }
}

namespace {

// px[0, n) as stretches starting at column x0; the pixels go to store.
void encode(int x0, const uint32_t* px, int n, std::vector<uint32_t>& store, std::vector<BackdropStretch>& out) {
    // Shorter runs stay pending and are stored together with their neighbours. With x0 = 100 and 3
    // mixed pixels, 20 equal ones and 2 mixed, the result is [100, 103) stored, [103, 123) as a
    // run and [123, 125) stored.
    int kept_from = 0;  // start of the pixels not yet in a stretch
    for (int i = 0; i < n;) {
        int end = i + 1;
        while (end < n && px[end] == px[i]) ++end;
        if (end - i >= kBackdropRun) {
            if (kept_from < i) {
                out.push_back(BackdropStretch{x0 + kept_from, x0 + i, 0, static_cast<int>(store.size())});
                store.insert(store.end(), px + kept_from, px + i);
            }
            out.push_back(BackdropStretch{x0 + i, x0 + end, px[i], -1});
            kept_from = end;
        }
        i = end;
    }
    if (kept_from < n) {
        out.push_back(BackdropStretch{x0 + kept_from, x0 + n, 0, static_cast<int>(store.size())});
        store.insert(store.end(), px + kept_from, px + n);
    }
}

// Replaces columns [l, r) of row y by what put appends to the stretches.
template <class Put>
void splice(CardBackdrop& b, int y, int l, int r, Put put) {
    // Rebuilds the row in order: what lies left of l, the new part once, then what lies right of
    // r. The store only grows here, so the offsets of surviving stretches stay valid; replaced
    // pixels remain in it until the next begin. put must not call splice, which would reuse the
    // static list.
    if (r <= l) return;
    BackdropRow& row = b.rows[static_cast<size_t>(y)];
    static std::vector<BackdropStretch> spliced;  // reused: a redraw writes rows by the hundred
    spliced.clear();
    bool written = false;
    for (const BackdropStretch& s : row.stretches) {
        if (s.x0 < l) spliced.push_back(BackdropStretch{s.x0, std::min(s.x1, l), s.pixel, s.at});
        if (!written && s.x1 > l) {
            put(row.store, spliced);
            written = true;
        }
        if (s.x1 > r) {
            const int from = std::max(s.x0, r);
            // Cutting [20, 30) out of a stored stretch [0, 50) with at = 10 leaves [0, 20) at 10
            // and [30, 50) at 40.
            spliced.push_back(BackdropStretch{from, s.x1, s.pixel, s.at < 0 ? -1 : s.at + (from - s.x0)});
        }
    }
    row.stretches.swap(spliced);
}

}  // namespace

void card_backdrop_write(CardBackdrop& b, int y, int l, int r, const uint32_t* px) {
    splice(b, y, l, r, [&](std::vector<uint32_t>& store, std::vector<BackdropStretch>& out) {
        encode(l, px, r - l, store, out);
    });
}

void card_backdrop_put(CardBackdrop& b, int y, const std::vector<BackdropStretch>& parts, const uint32_t* px) {
    if (parts.empty()) return;
    splice(b, y, parts.front().x0, parts.back().x1, [&](std::vector<uint32_t>& store, std::vector<BackdropStretch>& out) {
        // Runs are taken as they are, even short ones; other parts are encoded anew because their
        // at counts in px, not in the row's store.
        for (const BackdropStretch& p : parts) {
            if (p.at < 0)
                out.push_back(p);
            else
                encode(p.x0, px + p.at, p.x1 - p.x0, store, out);
        }
    });
}

void card_backdrop_fill(CardBackdrop& b, int y, int l, int r, uint32_t pixel) {
    splice(b, y, l, r, [&](std::vector<uint32_t>&, std::vector<BackdropStretch>& out) {
        out.push_back(BackdropStretch{l, r, pixel, -1});
    });
}

void card_backdrop_forget(int x0, int y0, int x1, int y1) {
    CardBackdrop& b = card_backdrop();
    if (!b.window) return;
    // Clipping keeps the row index valid; an area wholly outside leaves an empty range and changes
    // nothing.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, b.width);
    y1 = std::min(y1, b.height);
    for (int y = y0; y < y1; ++y) card_backdrop_fill(b, y, x0, x1, kUnknownPixel);
}

// The rows keep their memory for the next redraw.
void card_backdrop_end() { card_backdrop().window = 0; }

CardBackdrop* card_backdrop_of(Drawable d) {
    CardBackdrop& b = card_backdrop();
    return b.window && b.window == d ? &b : nullptr;
}

}  // namespace xf
