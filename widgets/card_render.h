// Software rendering of shaded cards: a rounded rectangle with an
// anti-aliased edge, a vertical gradient, a border band and a drop shadow.
// Pure arithmetic on a pixel buffer: no display needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/srgb.h"

namespace xf {

struct CardSpec {
    int width = 0, height = 0;
    int radius = 0;
    int inset = 0;
    int shadow_offset = 0;
    int shadow_blur = 0;
    double shadow_alpha = 0.0;
    Srgb top, bottom;
    Srgb border_color;
    Srgb backdrop;
};

// Distance from the image edge to the card body, on every side.
int card_margin(const CardSpec& cs);

// Signed distance of the point (x, y), relative to the body's top-left
// corner, to the card shape; negative inside.
double card_distance(const CardSpec& cs, double x, double y);

// Share of a pixel covered by the card for the distance at its centre.
double card_coverage(double d);

// A card image kept row by row as its two ends and what lies between: row y
// holds rows[y].lead pixels from pixels[rows[y].at] at its left end, the
// same mirrored at its right end, and rows[y].middle in between. Most of a
// card is its flat face, so this is a small fraction of the whole image.
struct CardRow {
    int lead = 0;
    uint32_t middle = 0;
    size_t at = 0;
};

struct CardRows {
    int width = 0, height = 0;
    std::vector<CardRow> rows;
    std::vector<uint32_t> pixels;
};

// Columns [from, to) of row y, into out.
void card_row_expand(const CardRows& card, int y, int from, int to, uint32_t* out);

// The card with straight alpha, 0xAARRGGBB, by rows.
CardRows render_card_rows(const CardSpec& cs);

// The card with straight alpha, 0xAARRGGBB, row by row; width and height
// receive the image size (the body plus the margin on every side).
std::vector<uint32_t> render_card_rgba(const CardSpec& cs, int& width, int& height);

// The card composed over cs.backdrop, opaque, 0x00RRGGBB.
std::vector<uint32_t> render_card(const CardSpec& cs, int& width, int& height);

}  // namespace xf
