#include "scan/tree_change.h"

#include <algorithm>

#include "base/saturating.h"
#include "scan/path_join.h"

int64_t TreeChange::bytes_then(uint32_t i) const { return is_new(i) ? 0 : then->nodes[nodes[i].then].bytes; }
int64_t TreeChange::bytes_now(uint32_t i) const { return is_removed(i) ? 0 : now->nodes[nodes[i].now].bytes; }
long TreeChange::files_then(uint32_t i) const { return is_new(i) ? 0 : then->nodes[nodes[i].then].files; }
long TreeChange::files_now(uint32_t i) const { return is_removed(i) ? 0 : now->nodes[nodes[i].now].files; }

int64_t TreeChange::change(uint32_t i) const {
    const int64_t a = bytes_then(i);
    // Both are sizes, never negative: only a huge growth can pass the range.
    return saturating_add(bytes_now(i), a == INT64_MIN ? INT64_MAX : -a);
}

bool TreeChange::opened(uint32_t i) const {
    return (!is_new(i) && then->nodes[nodes[i].then].opened) || (!is_removed(i) && now->nodes[nodes[i].now].opened);
}

const std::string& TreeChange::name(uint32_t i) const {
    return is_removed(i) ? then->nodes[nodes[i].then].name : now->nodes[nodes[i].now].name;
}

namespace {

// The subdirectories of t's node i (none for kNoNode) by name, into out.
void children_by_name(const ScanTree& t, uint32_t i, std::vector<uint32_t>& out) {
    out.clear();
    if (i == kNoNode) return;
    const ScanNode& n = t.nodes[i];
    for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c) out.push_back(c);
    std::sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) { return t.nodes[a].name < t.nodes[b].name; });
}

}  // namespace

TreeChange compare_trees(const ScanTree& then, const ScanTree& now) {
    TreeChange c;
    c.then = &then;
    c.now = &now;
    c.nodes.push_back(ChangeNode{0, 0, 0, 0, 0});
    std::vector<uint32_t> a, b;
    // Breadth first, so that each directory's block follows its parent's as in a scan tree.
    for (uint32_t k = 0; k < c.nodes.size(); ++k) {
        children_by_name(then, c.nodes[k].then, a);
        children_by_name(now, c.nodes[k].now, b);
        const uint32_t first = static_cast<uint32_t>(c.nodes.size());
        size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            ChangeNode n;
            n.parent = k;
            const int order = i == a.size()   ? 1
                              : j == b.size() ? -1
                                              : then.nodes[a[i]].name.compare(now.nodes[b[j]].name);
            if (order <= 0) n.then = a[i++];
            if (order >= 0) n.now = b[j++];
            c.nodes.push_back(n);
        }
        c.nodes[k].first_child = first;
        c.nodes[k].nchildren = static_cast<uint32_t>(c.nodes.size()) - first;
        if (!c.nodes[k].nchildren) c.nodes[k].first_child = 0;
    }
    return c;
}

bool change_order_named(const std::string& word, ChangeOrder& order) {
    if (word == "growth") order = ChangeOrder::growth;
    else if (word == "shrink") order = ChangeOrder::shrink;
    else if (word == "change") order = ChangeOrder::change;
    else return false;
    return true;
}

bool change_before(int64_t x, int64_t y, ChangeOrder order, bool reverse) {
    if (reverse) std::swap(x, y);
    switch (order) {
        case ChangeOrder::growth: return x > y;
        case ChangeOrder::shrink: return x < y;
        case ChangeOrder::change: return change_magnitude(x) > change_magnitude(y);
    }
    return false;
}

std::vector<uint32_t> changed_dirs(const TreeChange& c, ChangeOrder order, bool reverse, int64_t min_change,
                                   size_t most) {
    // The tree's order, depth first, each block of siblings already by name.
    std::vector<uint32_t> rows, stack{0};
    while (!stack.empty()) {
        const uint32_t i = stack.back();
        stack.pop_back();
        const ChangeNode& n = c.nodes[i];
        for (uint32_t k = n.nchildren; k-- > 0;) stack.push_back(n.first_child + k);
        if (!c.opened(i)) continue;
        const int64_t d = c.change(i);
        if ((d != 0 || c.is_new(i) || c.is_removed(i)) && change_at_least(d, min_change)) rows.push_back(i);
    }
    std::vector<int64_t> changes(rows.size());
    std::vector<uint32_t> at(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        changes[k] = c.change(rows[k]);
        at[k] = static_cast<uint32_t>(k);
    }
    const size_t shown = std::min(most, rows.size());
    std::partial_sort(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(shown), at.end(), [&](uint32_t x, uint32_t y) {
        if (change_before(changes[x], changes[y], order, reverse)) return true;
        if (change_before(changes[y], changes[x], order, reverse)) return false;
        return x < y;
    });
    std::vector<uint32_t> out(shown);
    for (size_t k = 0; k < shown; ++k) out[k] = rows[at[k]];
    return out;
}

std::string change_path(const TreeChange& c, uint32_t i, const std::string& root_path) {
    std::vector<uint32_t> up;
    for (; i != 0; i = c.nodes[i].parent) up.push_back(i);
    std::string p = root_path;
    for (size_t k = up.size(); k-- > 0;) path_join_to(p, c.name(up[k]));
    return p;
}
