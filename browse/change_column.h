// The change column a browser's listing consults: for each entry of the
// directory shown, what it held in an earlier scan of the same tree, and the
// order by change. The face owns it and hands it to the browser and the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "browse/listing.h"
#include "browse/listing_change.h"
#include "scan/scan_tree.h"
#include "scan/tree_change.h"

class ChangeColumn {
public:
    // then: the totalled earlier tree, its entries kept; root: the path the
    // later tree's root is named by, whose listings are set against then's;
    // against: what the status line names then by ("OLD of DATE").
    ChangeColumn(std::shared_ptr<const ScanTree> then, std::string root, bool disk_usage, std::string against);

    // Whether a listing counted under disk_usage can be set against then.
    bool counts_as(bool disk_usage) const { return disk_usage == disk_usage_; }
    const std::string& against() const { return against_; }

    // What entry e of listing l held then; false when l lies outside the
    // compared tree (above its root), where there is nothing to set it against.
    bool then_of(const Listing& l, const ListEntry& e, int64_t& bytes, bool& was) const;
    // Whether l, counted under disk_usage, shows the column: it lies in the
    // compared tree and is counted as then was.
    bool shows(const Listing& l, bool disk_usage) const;
    // The column's text for e: its change, or "new"; empty where then_of is false.
    std::string cell(const Listing& l, const ListEntry& e) const;

    // The order by change, on or off; the browser's own sort applies when off.
    bool by_change() const { return by_change_; }
    ChangeOrder order() const { return order_; }
    // On: growth first; again: the other way round (shrink first).
    void sort_by_change();
    void sort_off() { by_change_ = false; }
    void sort_by(ChangeOrder order) {
        order_ = order;
        by_change_ = true;
    }
    // "by change, largest growth first", "... shrinkage first" or "... either way first".
    std::string order_text() const;
    // The browser's listing order hook: l's entries by change when that order is on.
    void reorder(Listing& l) const;

private:
    struct Earlier {
        bool inside = false;
        std::unordered_map<std::string, int64_t> bytes[2];  // by kind (dir or not), by name
    };
    const Earlier& earlier(const Listing& l) const;

    std::shared_ptr<const ScanTree> then_;
    std::vector<bool> below_;
    std::string root_;
    bool disk_usage_;
    std::string against_;
    bool by_change_ = true;
    ChangeOrder order_ = ChangeOrder::growth;
    mutable std::string cached_path_;
    mutable Earlier cached_;
    mutable bool cached_any_ = false;
};
