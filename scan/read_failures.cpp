#include "scan/read_failures.h"

#include <algorithm>
#include <cstring>

#include "scan/text_format.h"

namespace {

std::string reason(uint16_t error) {
    if (error == kReadErrorUnknown) return "not read when it was exported";
    return std::strerror(error);
}

// Every node at or below top that could not be read, depth first.
template <typename Visit>
void each_unread(const ScanTree& t, uint32_t top, Visit visit) {
    std::vector<uint32_t> stack{top};
    while (!stack.empty()) {
        const uint32_t i = stack.back();
        stack.pop_back();
        const ScanNode& n = t.nodes[i];
        if (n.read_error && !n.met) visit(i);
        for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c) stack.push_back(c);
    }
}

}  // namespace

std::string scan_root_error(const ScanTree& t, const std::string& path) {
    const ScanNode& root = t.nodes[0];
    if (t.incomplete || root.opened || !root.read_error) return std::string();
    return "hoardix: error: cannot scan " + path + ": " + reason(root.read_error);
}

std::vector<UnreadDir> unread_dirs(const ScanTree& t, uint32_t node, const std::string& path) {
    std::vector<UnreadDir> dirs;
    each_unread(t, node, [&](uint32_t i) {
        dirs.push_back(UnreadDir{scan_tree_path(t, i, node, path), t.nodes[i].read_error});
    });
    std::sort(dirs.begin(), dirs.end(), [](const UnreadDir& a, const UnreadDir& b) { return a.path < b.path; });
    return dirs;
}

size_t count_unread_dirs(const ScanTree& t, uint32_t node) {
    size_t n = 0;
    each_unread(t, node, [&](uint32_t) { ++n; });
    return n;
}

void name_unread_dirs(Result& r, const std::vector<UnreadDir>& dirs) {
    const size_t named = std::min(dirs.size(), kUnreadNamed);
    for (size_t k = 0; k < named; ++k)
        r.err.push_back("hoardix: cannot read " + dirs[k].path + ": " + reason(dirs[k].error));
    if (dirs.size() > named)
        r.err.push_back(fmt("hoardix: ... and %zu more directories could not be read", dirs.size() - named));
}
