// Two totalled scans of one tree made at two times, matched directory by
// directory by their paths below the roots, whose own names may differ (two
// machines, two mount points): what each directory held then and holds now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_tree.h"

constexpr uint32_t kNoNode = UINT32_MAX;

// One directory of either tree or of both, laid out as a scan tree is: every
// directory's subdirectories in one block after it, by name in byte order.
struct ChangeNode {
    uint32_t then = kNoNode;  // its node in the earlier tree; kNoNode: it is new
    uint32_t now = kNoNode;   // its node in the later tree; kNoNode: it was removed
    uint32_t parent = 0;
    uint32_t first_child = 0;
    uint32_t nchildren = 0;
};

struct TreeChange {
    const ScanTree* then = nullptr;  // both outlive the comparison
    const ScanTree* now = nullptr;
    std::vector<ChangeNode> nodes;  // nodes[0]: the two roots

    int64_t bytes_then(uint32_t i) const;  // 0 where it was not
    int64_t bytes_now(uint32_t i) const;   // 0 where it is not
    long files_then(uint32_t i) const;
    long files_now(uint32_t i) const;
    int64_t change(uint32_t i) const;  // now less then, saturated
    bool is_new(uint32_t i) const { return nodes[i].then == kNoNode; }
    bool is_removed(uint32_t i) const { return nodes[i].now == kNoNode; }
    // Read at either time: a directory with counts of its own.
    bool opened(uint32_t i) const;
    const std::string& name(uint32_t i) const;
};

// Matches then and now, both totalled, whose nodes must stay where they are.
TreeChange compare_trees(const ScanTree& then, const ScanTree& now);

// growth: the largest growth first; shrink: the largest shrinkage first;
// change: the largest change either way first.
enum class ChangeOrder : uint8_t { growth, shrink, change };

// "growth", "shrink" or "change"; false for any other word.
bool change_order_named(const std::string& word, ChangeOrder& order);

// A change's size either way (the largest shrinkage has no positive twin).
inline uint64_t change_magnitude(int64_t x) { return x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x); }
// Whether a change is at least min_change either way (a limit of 0 or less: any).
inline bool change_at_least(int64_t x, int64_t min_change) {
    return min_change <= 0 || change_magnitude(x) >= static_cast<uint64_t>(min_change);
}

// Whether a change of x goes before one of y in order (reverse: the other way
// round); false for equal keys.
bool change_before(int64_t x, int64_t y, ChangeOrder order, bool reverse);

// The directories read at either time that changed (new and removed ones
// whatever their size) by at least min_change either way, in order, at most
// most of them. Equal changes keep the tree's order: a directory before those
// below it, siblings by name.
std::vector<uint32_t> changed_dirs(const TreeChange& c, ChangeOrder order, bool reverse, int64_t min_change,
                                   size_t most);

// Node i's path, the roots being named root_path (path_join's spelling).
std::string change_path(const TreeChange& c, uint32_t i, const std::string& root_path);
