// The depth-first reader of one subtree: each directory read once, each entry
// examined once, symbolic links followed but never back into an ancestor, and
// at most a budget of directory handles open however deep the tree goes.
#pragma once

#include <unordered_set>
#include <vector>

#include "app/dir_reader.h"
#include "app/scan_progress.h"
#include "app/scan_tree.h"

struct DirIdHash {
    size_t operator()(const DirId& id) const { return std::hash<uint64_t>()(id.ino * 0x9e3779b97f4a7c15ULL ^ id.dev); }
};

// An opened subdirectory handed over to be read by another walk.
struct SubtreeRoot {
    DirHandle dir;
    DirId id;
    std::vector<DirId> ancestors;  // every directory above it, the scan's root first
    uint32_t node = 0;             // its node among the giving walk's nodes
};

class SubtreeWalk {
public:
    SubtreeWalk(std::vector<ScanNode>& nodes, int max_open_dirs, ScanCounters& counters)
        : nodes_(nodes), budget_(max_open_dirs < 2 ? 2 : max_open_dirs), counters_(counters) {}

    // Starts at the open directory d of nodes[node]; ancestors are the
    // directories above it that it must not lead back into.
    void begin(uint32_t node, DirHandle d, DirId id, const std::vector<DirId>& ancestors);
    bool done() const { return path_.empty(); }
    // Enters or leaves one directory.
    void step();
    // Hands over the last unread subdirectory of the shallowest open level,
    // already opened; false when there is none to give.
    bool give_away(SubtreeRoot& out);

private:
    // One directory on the current path of the walk.
    struct Level {
        DirHandle dir;  // may be closed to respect the descriptor budget
        DirId id;
        uint32_t node;
        uint32_t next_child;
        uint32_t end_child;
    };

    std::vector<ScanNode>& nodes_;
    int budget_;
    ScanCounters& counters_;
    int open_ = 0;
    std::vector<DirId> outer_;  // ancestors above the walk's own root
    std::vector<Level> path_;
    std::unordered_set<DirId, DirIdHash> on_path_;
    DirListing listing_;

    void enter(uint32_t node, DirHandle d, DirId id);
    void leave();
    bool reopen(size_t k);
    void enforce_budget(size_t keep = static_cast<size_t>(-1));
    bool is_ancestor_of_level(const DirId& id, size_t k) const;
};
