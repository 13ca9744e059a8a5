#include "scan/disk_usage.h"

#include <unordered_set>

namespace {

// Walks the read directories in the walk's order.
template <typename F>
void each_in_walk_order(const ScanTree& t, F f) {
    std::vector<uint32_t> stack{0};
    while (!stack.empty()) {
        uint32_t i = stack.back();
        stack.pop_back();
        const ScanNode& n = t.nodes[i];
        if (!n.opened) continue;
        f(i);
        for (uint32_t c = n.nchildren; c-- > 0;) stack.push_back(n.first_child + c);
    }
}

}  // namespace

void count_first_file_meetings(ScanTree& t) {
    if (t.records.empty()) return;
    // A file counted at once has one link: only a followed link meets it again.
    std::unordered_set<DirId, DirIdHash> linked;
    bool any_singles = false;
    for (const auto& r : t.records) {
        for (const FileMeeting& m : r.second.shared) linked.insert(m.id);
        any_singles = any_singles || !r.second.singles.empty();
    }
    if (linked.empty()) return;
    std::unordered_set<DirId, DirIdHash> seen;
    each_in_walk_order(t, [&](uint32_t i) {
        ScanNode& n = t.nodes[i];
        auto it = t.records.find(n.id);
        if (it == t.records.end()) return;
        const DirRecords& r = it->second;
        if (any_singles) {
            for (const FileMeeting& m : r.singles) {
                if (!linked.count(m.id) || seen.insert(m.id).second) continue;
                n.files -= 1;
                n.bytes -= m.dsize;
            }
        }
        for (const FileMeeting& m : r.shared) {
            if (!seen.insert(m.id).second) continue;
            n.files += 1;
            n.bytes += m.dsize;
        }
    });
}
