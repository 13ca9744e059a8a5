#include "widgets/card_cache.h"

#include <functional>

namespace xf {

bool operator==(const CardKey& a, const CardKey& b) {
    return a.width == b.width && a.height == b.height && a.radius == b.radius && a.inset == b.inset &&
           a.shadow_offset == b.shadow_offset && a.shadow_blur == b.shadow_blur &&
           a.shadow_alpha == b.shadow_alpha && a.top == b.top && a.bottom == b.bottom &&
           a.border_color == b.border_color && a.backdrop == b.backdrop;
}

static size_t mix_in(size_t h, size_t v) {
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
    return CardKey{s.width,  s.height, s.radius, s.inset,        s.shadow_offset, s.shadow_blur,
                   s.shadow_alpha, s.top,  s.bottom, s.border_color, s.backdrop};
}

static std::vector<CardRowSpan> row_spans(const CachedCard& card) {
    std::vector<CardRowSpan> spans(static_cast<size_t>(card.height));
    for (int y = 0; y < card.height; ++y) {
        const uint32_t* row = card.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(card.width);
        int first = 0, last = card.width;
        while (first < last && (row[first] >> 24) == 0) ++first;
        while (last > first && (row[last - 1] >> 24) == 0) --last;
        spans[static_cast<size_t>(y)] = CardRowSpan{first, last};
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
    card.pixels = render_card_rgba(cs, card.width, card.height);
    card.margin = card_margin(cs);
    card.spans = row_spans(card);
    if (cache.size() > kCardCacheBound) cache.clear();
    return cache.emplace(key, std::move(card)).first->second;
}

}  // namespace xf
