// Where a face has been, oldest first, and where it is now: Back and Forward
// move through it, a new entry drops what lay ahead. Only the trees of the
// last few scans stay in memory; an older entry keeps its path, to be scanned
// again when it is shown once more. Entry has a shared_ptr<ScanTree> `tree`,
// null once the tree was let go.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "scan/scan_tree.h"

template <class Entry>
class History {
public:
    static constexpr size_t kMaxEntries = 500;
    static constexpr size_t kKeptTrees = 3;

    void add(Entry e) {
        if (!entries_.empty()) entries_.resize(at_ + 1);
        entries_.push_back(std::move(e));
        if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
        at_ = entries_.size() - 1;
        // From the newest back, the first kKeptTrees distinct trees stay.
        std::vector<const ScanTree*> kept;
        for (size_t i = entries_.size(); i-- > 0;) {
            ScanTree* t = entries_[i].tree.get();
            if (!t || std::find(kept.begin(), kept.end(), t) != kept.end()) continue;
            if (kept.size() < kKeptTrees)
                kept.push_back(t);
            else
                entries_[i].tree.reset();
        }
    }
    // Null before the first entry.
    Entry* current() { return entries_.empty() ? nullptr : &entries_[at_]; }
    const Entry* current() const { return entries_.empty() ? nullptr : &entries_[at_]; }
    // Moves back or forward one entry; null (and no move) at either end.
    Entry* back() { return can_back() ? &entries_[--at_] : nullptr; }
    Entry* forward() { return can_forward() ? &entries_[++at_] : nullptr; }
    bool can_back() const { return !entries_.empty() && at_ > 0; }
    bool can_forward() const { return at_ + 1 < entries_.size(); }
    size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
    size_t at_ = 0;  // index of the current entry, when there is one
};
