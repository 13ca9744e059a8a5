// The listings a browser showed lately, each with the orders of its entries
// worked out so far: a directory or a sort shown before comes back without
// listing the directory or sorting its entries again. A listing is known by
// its tree, its node and what its sizes count, so a tree changed in place
// (a graft renumbers its nodes) must be forgotten.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/listing.h"
#include "scan/scan_tree.h"

class ListingCache {
public:
    static constexpr size_t kKeptListings = 8;
    // Entries kept beyond those of the listing shown last.
    static constexpr size_t kKeptEntries = 200000;

    // The listing of node in tree, named path, in order: kept, or made by
    // list (in any order) and kept.
    std::shared_ptr<const Listing> get(const std::shared_ptr<ScanTree>& tree, uint32_t node, bool disk_usage,
                                       const std::string& path, SortOrder order, const std::function<Listing()>& list);
    // Everything kept of tree.
    void forget(const std::shared_ptr<ScanTree>& tree);

private:
    struct Kept {
        std::weak_ptr<ScanTree> tree;
        uint32_t node = 0;
        bool disk_usage = false;
        // The listing as first made; the orders below are of its entries' indices.
        std::shared_ptr<const Listing> base;
        SortOrder base_sort;
        std::shared_ptr<const Listing> shown;     // the last asked for: base or a sorted copy of it
        SortOrder sort;                           // shown's
        std::array<std::vector<uint32_t>, 8> orders;  // per SortOrder, empty until asked for
    };
    static size_t slot(SortOrder o) { return static_cast<size_t>(o.key) * 2 + (o.reverse ? 1 : 0); }
    // Order o of k's entries, worked out once.
    static const std::vector<uint32_t>& order_of(Kept& k, SortOrder o);
    static Kept made(const std::shared_ptr<ScanTree>& tree, uint32_t node, bool disk_usage, SortOrder order,
                     Listing l);
    void trim();

    std::vector<Kept> kept_;  // the most recently asked for first
};
