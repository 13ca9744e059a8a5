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

// Unread subdirectories of one directory, handed over to another walk.
struct SiblingRange {
    DirHandle parent;  // the directory holding them, opened anew for the taker
    DirId parent_id;
    std::vector<DirId> ancestors;  // every directory above the parent, the scan's root first
    uint32_t parent_node = 0;      // the parent's node among the giving walk's nodes
    uint32_t first_node = 0;       // the first subdirectory's node there; the rest follow it
    std::vector<std::string> names;
};

class SubtreeWalk {
public:
    SubtreeWalk(std::vector<ScanNode>& nodes, int max_open_dirs, ScanCounters& counters)
        : nodes_(nodes), budget_(max_open_dirs < 2 ? 2 : max_open_dirs), counters_(counters) {}

    // Starts at the scan's root, the open directory d of nodes[node].
    void begin(uint32_t node, DirHandle d, DirId id);
    // Starts with subdirectories handed over: nodes[0] stands for their
    // parent and nodes[1..] hold their names, in order.
    void begin_range(SiblingRange& r);
    bool done() const { return path_.empty(); }
    // Enters or leaves one directory.
    void step();
    // Hands over half of the unread subdirectories of the shallowest level
    // that has any (leaving the current directory at least one); false when
    // there is nothing to give.
    bool give_away(SiblingRange& out);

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
    size_t spent_levels_ = 0;  // the shallowest levels, known to have nothing left to give
    std::unordered_set<DirId, DirIdHash> on_path_;
    DirListing listing_;

    void enter(uint32_t node, DirHandle d, DirId id);
    void leave();
    bool reopen(size_t k);
    void enforce_budget(size_t keep = static_cast<size_t>(-1));
};
