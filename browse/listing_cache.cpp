#include "browse/listing_cache.h"

#include <algorithm>
#include <numeric>

namespace {

std::shared_ptr<const Listing> in_order(const Listing& base, const std::vector<uint32_t>& order) {
    auto l = std::make_shared<Listing>(Listing{base.path, base.node, base.bytes, base.files, {}});
    l->entries.reserve(order.size());
    for (uint32_t i : order) l->entries.push_back(base.entries[i]);
    return l;
}

}  // namespace

ListingCache::Kept ListingCache::made(const std::shared_ptr<ScanTree>& tree, uint32_t node, bool disk_usage,
                                      SortOrder order, Listing l) {
    Kept k;
    k.tree = tree;
    k.node = node;
    k.disk_usage = disk_usage;
    k.sort = k.base_sort = order;
    const std::vector<uint32_t> by_name = name_order(l.entries);
    const std::vector<uint32_t> o = sorted_order(l.entries, order, by_name);
    l.entries = permuted(std::move(l.entries), o);
    // The orders kept are of the entries as sorted now.
    std::vector<uint32_t> at(o.size());
    for (uint32_t i = 0; i < o.size(); ++i) at[o[i]] = i;
    std::vector<uint32_t>& names = k.orders[slot(SortOrder{SortKey::name, false})];
    names.resize(o.size());
    for (size_t i = 0; i < o.size(); ++i) names[i] = at[by_name[i]];
    std::vector<uint32_t>& same = k.orders[slot(order)];
    same.resize(o.size());
    std::iota(same.begin(), same.end(), 0u);
    k.base = std::make_shared<const Listing>(std::move(l));
    k.shown = k.base;
    return k;
}

const std::vector<uint32_t>& ListingCache::order_of(Kept& k, SortOrder o) {
    std::vector<uint32_t>& want = k.orders[slot(o)];
    if (want.empty()) want = sorted_order(k.base->entries, o, k.orders[slot(SortOrder{SortKey::name, false})]);
    return want;
}

std::shared_ptr<const Listing> ListingCache::get(const std::shared_ptr<ScanTree>& tree, uint32_t node,
                                                 bool disk_usage, const std::string& path,
                                                 SortOrder order, const std::function<Listing()>& list) {
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
        return k.node == node && k.disk_usage == disk_usage && k.tree.lock() == tree && k.base->path == path;
    });
    if (it == kept_.end()) {
        kept_.insert(kept_.begin(), made(tree, node, disk_usage, order, list()));
    } else {
        std::rotate(kept_.begin(), it, it + 1);
        Kept& k = kept_.front();
        if (slot(order) != slot(k.sort)) {
            k.shown = slot(order) == slot(k.base_sort) ? k.base : in_order(*k.base, order_of(k, order));
            k.sort = order;
        }
    }
    trim();
    return kept_.front().shown;
}

void ListingCache::forget(const std::shared_ptr<ScanTree>& tree) {
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const Kept& k) { return k.tree.expired() || k.tree.lock() == tree; }),
                kept_.end());
}

void ListingCache::trim() {
    size_t entries = 0;
    for (size_t i = 1; i < kept_.size();) {
        const size_t n = kept_[i].base->entries.size();
        if (i >= kKeptListings || entries + n > kKeptEntries || kept_[i].tree.expired()) {
            kept_.erase(kept_.begin() + static_cast<long>(i));
        } else {
            entries += n;
            ++i;
        }
    }
}
