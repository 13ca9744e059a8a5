/*
 * A bounded store of finished report views, evicted oldest first: keep appends at the back, find
 * looks for an exact match of tree and options, and bytes_ stays the sum of the sizes recorded in
 * the entries.
 */
#include "app/report_cache.h"

#include <algorithm>

namespace {

size_t view_bytes(const ReportView& v) {
    size_t n = v.text.size() + v.bars.size() * sizeof(float) + v.summary.size();
    if (v.dirs)
        for (const std::string& d : *v.dirs) n += sizeof(std::string) + d.size();
    return n;
}

}  // namespace

std::shared_ptr<const ReportView> ReportCache::find(const std::shared_ptr<ScanTree>& tree, uint32_t node,
                                                    const std::string& path, const RunOptions& o) const {
    for (const Entry& e : entries_) {
        if (e.node != node || e.path != path || e.top != o.top || e.depth != o.depth || e.tree_mode != o.tree ||
            e.min_size != o.min_size)
            continue;
        std::shared_ptr<ScanTree> t = e.tree.lock();
        if (t && t == tree) return e.view;
    }
    return nullptr;
}

void ReportCache::keep(const std::shared_ptr<ScanTree>& tree, uint32_t node, const std::string& path,
                       const RunOptions& o, std::shared_ptr<const ReportView> view) {
    const size_t bytes = view_bytes(*view);
    entries_.push_back(Entry{tree, node, path, o.top, o.depth, o.tree, o.min_size, std::move(view), bytes});
    bytes_ += bytes;
    // A view larger than kMaxBytes by itself pushes out every entry and then itself, which is why
    // the size test also needs the list to be non-empty.
    while (entries_.size() > kMaxViews || (bytes_ > kMaxBytes && !entries_.empty())) {
        bytes_ -= entries_.front().bytes;
        entries_.erase(entries_.begin());
    }
}

void ReportCache::forget(const ScanTree* tree) {
    auto stale = [&](const Entry& e) {
        std::shared_ptr<ScanTree> t = e.tree.lock();
        return !t || t.get() == tree;
    };
    // The sizes come off bytes_ before remove_if runs, because it leaves moved-from entries at the
    // tail.
    for (const Entry& e : entries_)
        if (stale(e)) bytes_ -= e.bytes;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), stale), entries_.end());
}
