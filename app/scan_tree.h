// What a scan found: one node per directory, in an array where every
// directory's subdirectories form one contiguous block after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScanNode {
    std::string name;  // entry name; the root holds the path as given
    int64_t bytes = 0;  // regular files directly inside, then (after totals) the whole subtree
    long files = 0;
    uint32_t parent = 0;
    uint32_t first_child = 0;  // index of the first subdirectory
    uint32_t nchildren = 0;
    bool opened = false;  // false: could not be read (vanished, unreadable, or a link back to an ancestor)
};

struct ScanTree {
    std::vector<ScanNode> nodes;  // nodes[0] is the root
};

// Adds every directory's subtree into its own counts. Children always sit
// after their parent, so one backward pass suffices.
void scan_tree_totals(ScanTree& t);
