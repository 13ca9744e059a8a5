// What a window shows under its cards during one full redraw, kept on the
// client side. A full redraw starts from a window cleared to its background,
// so what a card blends over is known without asking the server: the
// background, or what an earlier card of the same redraw wrote. Whatever else
// the redraw paints (text, lines, plain faces) is forgotten, and a card over
// a forgotten pixel reads the window back as it would without a backdrop.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace xf {

// Part of a backdrop row, columns [x0, x1): a run of one pixel (at < 0), or
// pixels kept in the row's store from at on.
struct BackdropStretch {
    int x0, x1;
    uint32_t pixel;
    int at;
};

// A window's rows are mostly long runs of one pixel (the background, a flat
// face), so a row is kept as stretches, in order, covering its width: the
// first frame would otherwise fill and write megabytes of fresh memory.
struct BackdropRow {
    std::vector<BackdropStretch> stretches;
    std::vector<uint32_t> store;
};

struct CardBackdrop {
    Window window = 0;  // 0 while no redraw is under way
    int width = 0, height = 0;
    // The pixels (0xRRGGBB, as the window shows them), or kUnknownPixel; the
    // cards write their spans to the window from here.
    std::vector<BackdropRow> rows;
};

constexpr uint32_t kUnknownPixel = 0xff000000u;

CardBackdrop& card_backdrop();

// The pixel at (x, y), inside the backdrop.
uint32_t card_backdrop_pixel(const CardBackdrop& b, int x, int y);

// Columns [l, r) of row y into out, or from px; writing keeps a run of one
// pixel at least kBackdropRun long as a run.
void card_backdrop_read(const CardBackdrop& b, int y, int l, int r, uint32_t* out);
void card_backdrop_write(CardBackdrop& b, int y, int l, int r, const uint32_t* px);
// Columns [l, r) of row y become pixel.
void card_backdrop_fill(CardBackdrop& b, int y, int l, int r, uint32_t pixel);
// The columns of row y that parts cover, in order and without gaps, become
// them: runs, or pixels from px[at] on.
void card_backdrop_put(CardBackdrop& b, int y, const std::vector<BackdropStretch>& parts, const uint32_t* px);
constexpr int kBackdropRun = 16;

// The redraw of window begins; the window has just been cleared to the pixel
// background. The backdrop is kept only when the whole window can be read
// back (mapped and inside the screen): a card blended over it then comes out
// exactly as one blended over the pixels read from the window.
void card_backdrop_begin(Display* display, Window window, unsigned long background);

// Someone other than a card painted inside (x0, y0)-(x1, y1), right and
// bottom edges excluded.
void card_backdrop_forget(int x0, int y0, int x1, int y1);

// The redraw is over: cards read the window back again.
void card_backdrop_end();

// The backdrop of d while a redraw of d is under way, else null.
CardBackdrop* card_backdrop_of(Drawable d);

// XGetImage of (x, y, w, h) in d, null when the area cannot be read, without
// the error ending the program.
XImage* read_back_quietly(Display* display, Drawable d, int x, int y, int w, int h);

}  // namespace xf
