#include "scan/disk_usage.h"

#include "base/saturating.h"
#include "scan/path_join.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// A file of one link that a followed link leads to was counted where its own
// name was read too, unless that directory was not read or left the name out:
// that meeting becomes one of its directory's singles.
bool own_meetings(ScanTree& t, const ExcludePatterns* excludes) {
    std::vector<const LinkTarget*> targets;
    for (const auto& r : t.records)
        for (const LinkTarget& lt : r.second.link_targets) targets.push_back(&lt);
    if (targets.empty()) return false;
    std::unordered_map<DirId, uint32_t, DirIdHash> read_at;
    for (uint32_t i = 0; i < t.nodes.size(); ++i)
        if (t.nodes[i].opened) read_at.emplace(t.nodes[i].id, i);
    std::unordered_set<DirId, DirIdHash> done;
    std::vector<std::pair<DirId, FileMeeting>> own;
    for (const LinkTarget* lt : targets) {
        auto at = read_at.find(lt->dir);
        if (at == read_at.end() || !done.insert(lt->file.id).second) continue;
        if (excludes && excluded_name(*excludes, lt->name.c_str())) continue;
        if (excludes && !excludes->by_path.empty() &&
            excluded_path(*excludes, path_join(scan_tree_path(t, at->second, 0, t.nodes[0].name), lt->name).c_str()))
            continue;
        own.emplace_back(lt->dir, lt->file);
    }
    for (auto& o : own) t.records[o.first].singles.push_back(o.second);
    return !own.empty();
}

}  // namespace

void count_first_file_meetings(ScanTree& t, const ExcludePatterns* excludes) {
    // Link targets are recorded with a shared meeting: without one, nothing to settle.
    if (std::none_of(t.records.begin(), t.records.end(), [](const auto& r) { return !r.second.shared.empty(); }))
        return;
    bool any_singles = own_meetings(t, excludes);
    std::unordered_set<DirId, DirIdHash> seen;
    each_in_walk_order(t, [&](uint32_t i) {
        ScanNode& n = t.nodes[i];
        auto it = t.records.find(n.id);
        if (it == t.records.end()) return;
        const DirRecords& r = it->second;
        if (any_singles) {
            for (const FileMeeting& m : r.singles) {
                if (seen.insert(m.id).second) continue;
                n.files -= 1;
                n.bytes = saturating_add(n.bytes, -m.dsize);
            }
        }
        for (const FileMeeting& m : r.shared) {
            if (!seen.insert(m.id).second) continue;
            n.files += 1;
            n.bytes = saturating_add(n.bytes, m.dsize);
        }
    });
}
