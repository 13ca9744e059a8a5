#include "scan/scan_tree.h"

#include <algorithm>

#include "base/saturating.h"
#include "scan/path_join.h"

void scan_tree_totals(ScanTree& t) {
    // Stops before index 0: the root's parent field is 0 too, so it would be added to itself.
    for (size_t i = t.nodes.size(); i-- > 1;) {
        ScanNode& parent = t.nodes[t.nodes[i].parent];
        parent.bytes = saturating_add(parent.bytes, t.nodes[i].bytes);
        parent.files += t.nodes[i].files;
    }
}

int64_t scan_tree_find(const ScanTree& t, const std::string& path) {
    const std::string& root = t.nodes[0].name;
    if (path == root) return 0;
    const std::string below = path_join(root, std::string());  // what every path below the root starts with
    if (path.size() <= below.size() || path.compare(0, below.size(), below) != 0) return -1;
    uint32_t at = 0;
    size_t from = below.size();
    while (true) {
        size_t end = path.find('/', from);
        size_t n = (end == std::string::npos ? path.size() : end) - from;
        const ScanNode& dir = t.nodes[at];
        uint32_t found = 0;
        for (uint32_t c = dir.first_child; c < dir.first_child + dir.nchildren && !found; ++c)
            if (t.nodes[c].name.size() == n && path.compare(from, n, t.nodes[c].name) == 0) found = c;
        if (!found) return -1;
        at = found;
        if (end == std::string::npos) return at;
        from = end + 1;
    }
}

std::string scan_tree_path(const ScanTree& t, uint32_t i, uint32_t top, const std::string& top_path) {
    std::vector<uint32_t> up;
    size_t length = top_path.size();
    for (; i != top; i = t.nodes[i].parent) {
        up.push_back(i);
        length += 1 + t.nodes[i].name.size();
    }
    std::string p;
    p.reserve(length);
    p = top_path;
    for (size_t k = up.size(); k-- > 0;) path_join_to(p, t.nodes[up[k]].name);
    return p;
}

std::string scan_tree_parent_path(const ScanTree& t, uint32_t i, const std::string& path) {
    // The root's children follow a root such as "/" with no separator of their own.
    if (t.nodes[i].parent == 0) return t.nodes[0].name;
    return path.substr(0, path.size() - t.nodes[i].name.size() - 1);
}

namespace {

// Below a directory, a child's own path and the paths under it are ordered
// among its siblings' as its name and its name followed by "/" are: the
// paths under "a" follow "a-b" ('-' sorts before '/') though "a" comes first.
struct PathEvent {
    uint32_t node;
    bool below;  // the paths under node, not node's own
};

bool event_before(const ScanTree& t, const PathEvent& a, const PathEvent& b) {
    const std::string& x = t.nodes[a.node].name;
    const std::string& y = t.nodes[b.node].name;
    const size_t common = x.size() < y.size() ? x.size() : y.size();
    if (int c = x.compare(0, common, y, 0, common)) return c < 0;
    if (x.size() == y.size()) return !a.below && b.below;  // the same name: the same node
    // One name is the other's beginning: what follows it is a "/" or nothing.
    const unsigned char slash = '/';
    if (x.size() < y.size()) return !a.below || slash < static_cast<unsigned char>(y[common]);
    return b.below && static_cast<unsigned char>(x[common]) < slash;
}

}  // namespace

std::vector<uint32_t> scan_tree_path_ranks(const ScanTree& t, uint32_t top) {
    std::vector<uint32_t> rank(t.nodes.size(), UINT32_MAX);
    uint32_t next_rank = 0;
    rank[top] = next_rank++;
    // One stack of events for every open directory, each directory's range after its parent's.
    std::vector<PathEvent> events;
    struct Range {
        size_t begin, next;
    };
    std::vector<Range> open;
    auto list = [&](uint32_t dir) {
        const ScanNode& n = t.nodes[dir];
        const size_t begin = events.size();
        for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c) {
            events.push_back(PathEvent{c, false});
            if (t.nodes[c].nchildren) events.push_back(PathEvent{c, true});
        }
        std::sort(events.begin() + static_cast<std::ptrdiff_t>(begin), events.end(),
                  [&](const PathEvent& a, const PathEvent& b) { return event_before(t, a, b); });
        open.push_back(Range{begin, begin});
    };
    list(top);
    while (!open.empty()) {
        Range& r = open.back();
        if (r.next == events.size()) {
            events.resize(r.begin);
            open.pop_back();
            continue;
        }
        const PathEvent e = events[r.next++];
        if (e.below)
            list(e.node);  // r may move with the stack from here
        else
            rank[e.node] = next_rank++;
    }
    return rank;
}

void scan_tree_graft(ScanTree& t, uint32_t at, ScanTree sub) {
    const int64_t bytes = sub.nodes[0].bytes - t.nodes[at].bytes;
    const long files = sub.nodes[0].files - t.nodes[at].files;
    for (uint32_t a = at; a != 0;) {
        a = t.nodes[a].parent;
        t.nodes[a].bytes += bytes;
        t.nodes[a].files += files;
    }
    // The entries kept for the subtree's directories are the new scan's now.
    for (auto& r : sub.records) t.records[r.first] = std::move(r.second);
    sub.nodes[0].name = std::move(t.nodes[at].name);
    sub.nodes[0].parent = t.nodes[at].parent;
    // Copied breadth first, every block of children after its parent as the
    // layout wants, each node from whichever tree now holds it.
    struct From {
        bool sub;
        uint32_t i;
    };
    std::vector<ScanNode> out;
    std::vector<From> from;
    out.reserve(t.nodes.size() - 1 + sub.nodes.size());
    auto take = [&](From f, uint32_t parent) {
        ScanNode& n = f.sub ? sub.nodes[f.i] : t.nodes[f.i];
        out.push_back(std::move(n));
        out.back().parent = parent;
        from.push_back(f);
    };
    take(From{at == 0, 0}, 0);
    for (uint32_t k = 0; k < out.size(); ++k) {
        const From f = from[k];
        const ScanNode& src = f.sub ? sub.nodes[f.i] : t.nodes[f.i];  // moved from: its counts remain
        const uint32_t first = static_cast<uint32_t>(out.size());
        for (uint32_t c = src.first_child; c < src.first_child + src.nchildren; ++c)
            take(!f.sub && c == at ? From{true, 0} : From{f.sub, c}, k);
        out[k].first_child = out[k].nchildren ? first : 0;
    }
    t.nodes = std::move(out);
}
