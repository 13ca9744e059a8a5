// Where a browser has been, oldest first, and where it is now: Back and
// Forward move through it, a new place drops what lay ahead. Each place keeps
// the selection and scroll it had when it was left. Only the trees of the last
// few scans stay in memory; an older place keeps its path, to be scanned
// again when it is shown once more.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

struct Place {
    std::shared_ptr<ScanTree> tree;  // null once the tree was let go
    std::string path;                // the directory shown, as the reports name it
    ScanSwitches switches;           // what the scan of tree counted
    std::string selected;            // the name of the entry selected
    size_t top = 0;                  // the first entry in view
};

class BrowseHistory {
public:
    void add(Place p);
    // Null before the first place.
    Place* current();
    const Place* current() const { return places_.empty() ? nullptr : &places_[at_]; }
    // Moves back or forward one place; null (and no move) at either end.
    Place* back();
    Place* forward();
    bool can_back() const { return !places_.empty() && at_ > 0; }
    bool can_forward() const { return at_ + 1 < places_.size(); }
    size_t size() const { return places_.size(); }

    static constexpr size_t kMaxPlaces = 500;
    static constexpr size_t kKeptTrees = 3;

private:
    std::vector<Place> places_;
    size_t at_ = 0;  // index of the current place, when there is one
};
