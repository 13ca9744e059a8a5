#include "browse/listing_change.h"

#include <algorithm>
#include <unordered_map>

#include "base/saturating.h"
#include "scan/text_format.h"

int64_t ChangeEntry::change() const { return saturating_add(now(), -then); }

std::vector<ChangeEntry> listing_changes(const Listing& then, const Listing& now) {
    // Keyed by kind too: a directory and a file of one name are two entries.
    std::unordered_map<std::string, size_t> earlier[2];
    for (size_t k = 0; k < then.entries.size(); ++k) earlier[then.entries[k].dir].emplace(then.entries[k].name, k);
    std::vector<bool> matched(then.entries.size(), false);
    std::vector<ChangeEntry> out;
    out.reserve(now.entries.size());
    for (const ListEntry& e : now.entries) {
        ChangeEntry c;
        c.entry = e;
        auto it = earlier[e.dir].find(e.name);
        c.was = it != earlier[e.dir].end() && !matched[it->second];
        if (c.was) {
            matched[it->second] = true;
            c.then = then.entries[it->second].bytes;
        }
        out.push_back(std::move(c));
    }
    for (size_t k = 0; k < then.entries.size(); ++k) {
        if (matched[k]) continue;
        ChangeEntry c;
        c.entry = then.entries[k];
        c.entry.node = -1;  // nothing to open: it is gone
        c.then = c.entry.bytes;
        c.is = false;
        out.push_back(std::move(c));
    }
    return out;
}

void sort_changes(std::vector<ChangeEntry>& entries, ChangeOrder order, bool reverse) {
    std::sort(entries.begin(), entries.end(), [&](const ChangeEntry& a, const ChangeEntry& b) {
        const int64_t x = a.change(), y = b.change();
        if (change_before(x, y, order, reverse)) return true;
        if (change_before(y, x, order, reverse)) return false;
        return a.entry.name < b.entry.name;
    });
}

uint32_t then_node_of(const TreeChange& c, uint32_t now_node) {
    for (const ChangeNode& n : c.nodes)
        if (n.now == now_node) return n.then;
    return kNoNode;
}

namespace {

std::string size_or_dash(int64_t bytes, bool there) {
    if (!there) return "-";
    char b[32];
    human(bytes, b);
    return b;
}

}  // namespace

std::string human_change(int64_t change) {
    if (change == 0) return "0B";
    char b[32];
    // The largest shrinkage has no positive twin; a byte less shows the same.
    human(change > 0 ? change : change == INT64_MIN ? INT64_MAX : -change, b);
    return std::string(change > 0 ? "+" : "-") + b;
}

std::string change_columns_header(const char* last) {
    return fmt("%10s %10s %10s  %-7s  %s", "THEN", "NOW", "CHANGE", "MARK", last);
}

std::string change_columns(int64_t then, bool was, int64_t now, bool is) {
    const char* mark = !was ? "new" : !is ? "removed" : "";
    return fmt("%10s %10s %10s  %-7s  ", size_or_dash(then, was).c_str(), size_or_dash(now, is).c_str(),
               human_change(saturating_add(now, -then)).c_str(), mark);
}

std::string change_line(const ChangeEntry& e) {
    std::string line = change_columns(e.then, e.was, e.now(), e.is) + e.entry.name;
    if (e.entry.dir) line += '/';
    return line;
}
