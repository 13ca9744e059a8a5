#include "scan/scan_tree.h"

#include "base/saturating.h"

void scan_tree_totals(ScanTree& t) {
    for (size_t i = t.nodes.size(); i-- > 1;) {
        ScanNode& parent = t.nodes[t.nodes[i].parent];
        parent.bytes = saturating_add(parent.bytes, t.nodes[i].bytes);
        parent.files += t.nodes[i].files;
    }
}

int64_t scan_tree_find(const ScanTree& t, const std::string& path) {
    const std::string& root = t.nodes[0].name;
    if (path == root) return 0;
    if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 || path[root.size()] != '/')
        return -1;
    uint32_t at = 0;
    size_t from = root.size() + 1;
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
    for (; i != top; i = t.nodes[i].parent) up.push_back(i);
    std::string p = top_path;
    for (size_t k = up.size(); k-- > 0;) p += "/" + t.nodes[up[k]].name;
    return p;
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
