#include "act/tree_removal.h"

#include <vector>

#include "act/entry_access.h"

namespace {

void lower_from(ScanTree& t, uint32_t node, int64_t bytes, long files) {
    for (uint32_t a = node;; a = t.nodes[a].parent) {
        t.nodes[a].bytes -= bytes;
        t.nodes[a].files -= files;
        if (a == 0) break;
    }
}

}  // namespace

void scan_tree_drop_entry(ScanTree& t, uint32_t dir, const std::string& name, int64_t bytes, long files) {
    auto r = t.records.find(t.nodes[dir].id);
    if (r != t.records.end()) drop_kept_entry(r->second, name);
    lower_from(t, dir, bytes, files);
}

void scan_tree_prune(ScanTree& t, uint32_t node) {
    const ScanNode& gone_node = t.nodes[node];
    const uint32_t parent = gone_node.parent;
    scan_tree_drop_entry(t, parent, gone_node.name, gone_node.bytes, gone_node.files);
    // Children sit after their parent: one pass marks the whole subtree.
    std::vector<char> gone(t.nodes.size(), 0);
    std::vector<uint32_t> to(t.nodes.size(), 0);
    uint32_t next = 0;
    for (uint32_t i = 0; i < t.nodes.size(); ++i) {
        gone[i] = i == node || (i > 0 && gone[t.nodes[i].parent]);
        if (gone[i]) {
            if (t.nodes[i].opened) t.records.erase(t.nodes[i].id);
        } else {
            to[i] = next++;
        }
    }
    // A block of children loses at most the one node; the rest stays together in order.
    for (uint32_t i = 0; i < t.nodes.size(); ++i) {
        if (gone[i]) continue;
        ScanNode& n = t.nodes[i];
        uint32_t first = 0, count = 0;
        for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c)
            if (!gone[c]) {
                if (count++ == 0) first = to[c];
            }
        n.first_child = first;
        n.nchildren = count;
        n.parent = to[n.parent];
        if (to[i] != i) t.nodes[to[i]] = std::move(n);
    }
    t.nodes.resize(next);
}

bool removal_counts_local(const ScanTree& t, bool disk_usage) {
    for (const ScanNode& n : t.nodes)
        if (n.met) return false;
    for (const auto& r : t.records) {
        if (disk_usage && (!r.second.shared.empty() || !r.second.singles.empty())) return false;
        for (size_t k = 0; k < r.second.entries.size(); ++k)
            if (const EntryRecord e = r.second.entries[k]; kept_entry_via_link(e) || (disk_usage && kept_entry_is_file(e) && kept_entry_may_be_shared(e))) return false;
    }
    return true;
}
