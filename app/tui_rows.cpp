#include "app/tui_rows.h"

#include <algorithm>

void TuiRows::pick(const std::shared_ptr<const Listing>& l) {
    if (l == of_) return;
    of_ = l;
    entries_.clear();
    if (!l) return;
    entries_.reserve(l->entries.size());
    for (size_t i = 0; i < l->entries.size(); ++i)
        if (l->entries[i].bytes >= min_size_) entries_.push_back(i);
}

size_t TuiRows::row_of(size_t entry) const {
    return static_cast<size_t>(std::lower_bound(entries_.begin(), entries_.end(), entry) - entries_.begin());
}

size_t TuiRows::moved(size_t entry, long delta) const {
    if (entries_.empty()) return 0;
    const size_t at = std::min(row_of(entry), entries_.size() - 1), last = entries_.size() - 1;
    // Counted as unsigned distances so that a huge delta (Home, End) cannot overflow.
    const size_t step = delta < 0 ? 0 - static_cast<size_t>(delta) : static_cast<size_t>(delta);
    if (delta < 0) return step > at ? 0 : at - step;
    return step > last - at ? last : at + step;
}
