// Rendered cards, kept by their full description, since a window paints the
// same few cards on every redraw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "widgets/card_render.h"

namespace xf {

struct CardKey {
    int width, height, radius, inset, shadow_offset, shadow_blur;
    double shadow_alpha;
    Srgb top, bottom, border_color, backdrop;
};

bool operator==(const CardKey& a, const CardKey& b);

struct CardKeyHash {
    size_t operator()(const CardKey& k) const;
};

// The columns [first, last) of one image row outside which it is transparent.
struct CardRowSpan {
    int first = 0, last = 0;
};

struct CachedCard {
    CardRows image;  // 0xAARRGGBB, straight alpha
    int width = 0, height = 0;
    int margin = 0;                // image edge to card body
    std::vector<CardRowSpan> spans;  // one per row
};

using CardCache = std::unordered_map<CardKey, CachedCard, CardKeyHash>;

// Emptied wholesale once it holds more than this many cards.
constexpr size_t kCardCacheBound = 1024;

CardKey card_key(const CardSpec& cs);

CardCache& card_cache();

// The cached rendering of a card, rendered and stored on a miss. The reference
// stays good until the next call.
const CachedCard& cached_card(const CardSpec& cs);

}  // namespace xf
