// Which entries of the directory shown are rows on the terminal browser's
// screen: those of at least --min-size bytes, as in the window's listing, in
// the listing's order. The selection and the scroll move over these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "browse/listing.h"

class TuiRows {
public:
    explicit TuiRows(int64_t min_size = 0) : min_size_(min_size) {}

    // Picks the rows of l, again only when l is another listing.
    void pick(const std::shared_ptr<const Listing>& l);
    int64_t min_size() const { return min_size_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The entry shown at row.
    size_t entry(size_t row) const { return entries_[row]; }
    // The row of entry, or of the first shown after it (size() when none is).
    size_t row_of(size_t entry) const;
    // The row delta rows away from the one of entry, clamped to the rows.
    size_t moved(size_t entry, long delta) const;

private:
    int64_t min_size_;
    std::shared_ptr<const Listing> of_;
    std::vector<size_t> entries_;  // ascending
};
