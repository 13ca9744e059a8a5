#include "browse/browse_history.h"

#include <algorithm>

void BrowseHistory::add(Place p) {
    if (!places_.empty()) places_.resize(at_ + 1);
    places_.push_back(std::move(p));
    if (places_.size() > kMaxPlaces) places_.erase(places_.begin());
    at_ = places_.size() - 1;
    // From the newest back, the first kKeptTrees distinct trees stay.
    std::vector<const ScanTree*> kept;
    for (size_t i = places_.size(); i-- > 0;) {
        ScanTree* t = places_[i].tree.get();
        if (!t || std::find(kept.begin(), kept.end(), t) != kept.end()) continue;
        if (kept.size() < kKeptTrees)
            kept.push_back(t);
        else
            places_[i].tree.reset();
    }
}

Place* BrowseHistory::current() { return places_.empty() ? nullptr : &places_[at_]; }

Place* BrowseHistory::back() {
    if (!can_back()) return nullptr;
    return &places_[--at_];
}

Place* BrowseHistory::forward() {
    if (!can_forward()) return nullptr;
    return &places_[++at_];
}
