/*
 * Looks up a rendered card by its full description, rendering it only on a miss. The spec is
 * flattened into a key, the key is hashed and compared field by field, and a miss stores the row
 * image with its size, margin and per-row visible spans. All calls share one process-wide map.
 */
#include "widgets/card_cache.h"

#include <functional>

namespace xf {

bool operator==(const CardKey& a, const CardKey& b) {
    // A field added to CardKey must be compared here too, or cards differing only in it would
    // share one rendering.
    return a.width == b.width && a.height == b.height && a.radius == b.radius && a.inset == b.inset &&
           a.shadow_offset == b.shadow_offset && a.shadow_blur == b.shadow_blur &&
           a.shadow_alpha == b.shadow_alpha && a.top == b.top && a.bottom == b.bottom &&
           a.border_color == b.border_color && a.backdrop == b.backdrop;
}

static size_t mix_in(size_t h, size_t v) {
    // Shifting the running hash in makes order count, so swapping width and height normally
    // changes the result.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

static size_t packed(Srgb c) {
    return (static_cast<size_t>(c.r & 0xff) << 16) | (static_cast<size_t>(c.g & 0xff) << 8) |
           static_cast<size_t>(c.b & 0xff);
}

size_t CardKeyHash::operator()(const CardKey& k) const {
    size_t h = 0;
    for (int v : {k.width, k.height, k.radius, k.inset, k.shadow_offset, k.shadow_blur})
        h = mix_in(h, static_cast<size_t>(static_cast<unsigned>(v)));
    // 0.0 and -0.0 compare equal, so both hash as nothing.
    if (k.shadow_alpha != 0.0) h = mix_in(h, std::hash<double>()(k.shadow_alpha));
    for (Srgb c : {k.top, k.bottom, k.border_color, k.backdrop}) h = mix_in(h, packed(c));
    return h;
}

CardKey card_key(const CardSpec& s) {
    // Positional initialisation: the order must follow CardKey's declaration, since two swapped
    // ints would still compile.
    return CardKey{s.width,  s.height, s.radius, s.inset,        s.shadow_offset, s.shadow_blur,
                   s.shadow_alpha, s.top,  s.bottom, s.border_color, s.backdrop};
}

// A row is mirror-symmetric: it ends as far from the right edge as it
// starts from the left.
static std::vector<CardRowSpan> row_spans(const CardRows& image) {
    std::vector<CardRowSpan> spans(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const CardRow& r = image.rows[static_cast<size_t>(y)];
        const uint32_t* lead = image.pixels.data() + r.at;
        int first = 0;
        while (first < r.lead && (lead[first] >> 24) == 0) ++first;
        // A clear left end means an empty row only if no middle exists or it is clear too. With
        // width 10, lead 3 and an opaque middle, the span is [3, 7); with a clear middle it is
        // {10, 10}.
        if (first == r.lead && (r.lead * 2 >= image.width || (r.middle >> 24) == 0)) first = image.width;
        spans[static_cast<size_t>(y)] = first == image.width ? CardRowSpan{first, first} : CardRowSpan{first, image.width - first};
    }
    return spans;
}

CardCache& card_cache() {
    static CardCache cache;
    return cache;
}

const CachedCard& cached_card(const CardSpec& cs) {
    CardCache& cache = card_cache();
    CardKey key = card_key(cs);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    CachedCard card;
    card.image = render_card_rows(cs);
    card.width = card.image.width;
    card.height = card.image.height;
    card.margin = card_margin(cs);
    card.spans = row_spans(card.image);
    // Clearing before the insert keeps the new card, but ends references handed out earlier. The
    // map can reach 1025 cards; the next miss leaves one.
    if (cache.size() > kCardCacheBound) cache.clear();
    return cache.emplace(key, std::move(card)).first->second;
}

}  // namespace xf
