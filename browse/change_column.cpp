#include "browse/change_column.h"

#include <algorithm>
#include <utility>

#include "base/saturating.h"
#include "scan/path_join.h"

ChangeColumn::ChangeColumn(std::shared_ptr<const ScanTree> then, std::string root, bool disk_usage,
                           std::string against)
    : then_(std::move(then)),
      below_(unreadable_below(*then_)),
      root_(std::move(root)),
      disk_usage_(disk_usage),
      against_(std::move(against)) {}

const ChangeColumn::Earlier& ChangeColumn::earlier(const Listing& l) const {
    // One directory is shown at a time: the last one asked for is the one kept.
    if (cached_any_ && cached_path_ == l.path) return cached_;
    cached_any_ = true;
    cached_path_ = l.path;
    cached_ = Earlier();
    // The listing's path below the later root, spelled below the earlier one.
    const std::string below = path_join(root_, std::string());
    std::string then_path;
    if (l.path == root_)
        then_path = then_->nodes[0].name;
    else if (l.path.compare(0, below.size(), below) == 0)
        then_path = path_join(then_->nodes[0].name, l.path.substr(below.size()));
    else
        return cached_;  // above the compared root
    cached_.inside = true;
    const int64_t at = scan_tree_find(*then_, then_path);
    if (at < 0) return cached_;  // a new directory: everything in it is new
    for (const ListEntry& e : list_directory(*then_, static_cast<uint32_t>(at), then_path, disk_usage_, below_).entries)
        cached_.bytes[e.dir].emplace(e.name, e.bytes);
    return cached_;
}

bool ChangeColumn::then_of(const Listing& l, const ListEntry& e, int64_t& bytes, bool& was) const {
    const Earlier& x = earlier(l);
    if (!x.inside) return false;
    auto it = x.bytes[e.dir].find(e.name);
    was = it != x.bytes[e.dir].end();
    bytes = was ? it->second : 0;
    return true;
}

bool ChangeColumn::shows(const Listing& l, bool disk_usage) const {
    return counts_as(disk_usage) && earlier(l).inside;
}

std::string ChangeColumn::cell(const Listing& l, const ListEntry& e) const {
    int64_t then = 0;
    bool was = false;
    if (!then_of(l, e, then, was)) return std::string();
    return was ? human_change(saturating_add(e.bytes, -then)) : std::string("new");
}

void ChangeColumn::sort_by_change() {
    order_ = by_change_ && order_ == ChangeOrder::growth ? ChangeOrder::shrink : ChangeOrder::growth;
    by_change_ = true;
}

std::string ChangeColumn::order_text() const {
    switch (order_) {
        case ChangeOrder::growth: return "by change, largest growth first";
        case ChangeOrder::shrink: return "by change, largest shrinkage first";
        case ChangeOrder::change: return "by change, largest either way first";
    }
    return std::string();
}

void ChangeColumn::reorder(Listing& l) const {
    if (!by_change_ || !earlier(l).inside) return;
    std::vector<std::pair<int64_t, size_t>> keyed;  // the change, the entry's place
    keyed.reserve(l.entries.size());
    for (size_t k = 0; k < l.entries.size(); ++k) {
        int64_t then = 0;
        bool was = false;
        then_of(l, l.entries[k], then, was);
        keyed.emplace_back(saturating_add(l.entries[k].bytes, -then), k);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (change_before(a.first, b.first, order_, false)) return true;
        if (change_before(b.first, a.first, order_, false)) return false;
        return l.entries[a.second].name < l.entries[b.second].name;
    });
    std::vector<ListEntry> sorted;
    sorted.reserve(l.entries.size());
    for (const auto& k : keyed) sorted.push_back(std::move(l.entries[k.second]));
    l.entries = std::move(sorted);
}
