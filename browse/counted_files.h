// The regular files below a directory of a scan tree, among the entries the
// scan kept, each taken as the directory's count takes it: the ground of the
// reports that go by file (the largest files, the types).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "scan/scan_tree.h"

// The opened directories below node (node included), each before those below
// it, siblings in reading order: the sequential scan's order of meetings.
// visit(dir node, its records) for those with records.
template <class Visit>
void each_kept_directory(const ScanTree& t, uint32_t node, Visit visit) {
    std::vector<uint32_t> stack{node};
    while (!stack.empty()) {
        const uint32_t d = stack.back();
        stack.pop_back();
        const ScanNode& n = t.nodes[d];
        if (!n.opened) continue;
        auto it = t.records.find(n.id);
        if (it != t.records.end()) visit(d, it->second);
        for (uint32_t c = n.first_child + n.nchildren; c-- > n.first_child;) stack.push_back(c);
    }
}

// visit(dir node, its records, entry index, bytes) for each kept regular file
// below node that the count takes: all of them by their length; under disk
// usage by their space on disk, and a file reached by several names at its
// first meeting in the walk's order only, a directory's own names before the
// links in it.
template <class Visit>
void each_counted_file(const ScanTree& t, uint32_t node, bool disk_usage, Visit visit) {
    auto shared = [](const EntryRecord& e) { return e.nlink > 1 || e.via_link || e.may_repeat; };
    std::unordered_set<DirId, DirIdHash> linked, met;
    if (disk_usage)
        each_kept_directory(t, node, [&](uint32_t, const DirRecords& r) {
            for (size_t k = 0; k < r.entries.size(); ++k) {
                if (r.entries.kind(k) != EntryKind::file) continue;
                const EntryRecord e = r.entries[k];
                if (e.via_link) linked.insert(e.id);
            }
        });
    auto take = [&](uint32_t d, const DirRecords& r, bool links) {
        for (size_t k = 0; k < r.entries.size(); ++k) {
            if (r.entries.kind(k) != EntryKind::file) continue;
            const EntryRecord e = r.entries[k];
            if (disk_usage && shared(e) != links) continue;
            if (disk_usage && (links || linked.count(e.id)) && !met.insert(e.id).second) continue;
            visit(d, r, k, disk_usage ? e.dsize : e.asize);
        }
    };
    each_kept_directory(t, node, [&](uint32_t d, const DirRecords& r) {
        take(d, r, false);
        if (disk_usage) take(d, r, true);
    });
}
