// The depth-first reader of one subtree: each directory read once, each entry
// examined once, symbolic links followed, and at most a budget of directory
// handles open however deep the tree goes. A directory already claimed (by
// this reader or another) is met but not entered again, and neither is one on a
// file system that holds no data, unless the scan's root is on that same one.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "scan/dir_claims.h"
#include "scan/dir_reader.h"
#include "scan/scan_progress.h"
#include "scan/scan_tree.h"

// Unread subdirectories of one directory, handed over to another reader.
struct SiblingRange {
    DirHandle parent;  // the directory holding them, opened anew for the taker
    DirId parent_id;
    uint32_t parent_node = 0;  // the parent's node among the giving reader's nodes
    uint32_t first_node = 0;   // the first subdirectory's node there; the rest follow it
    std::vector<std::string> names;
    std::string parent_path;  // as the report writes it
};

// What every reader of one scan shares.
struct ScanShared {
    DirClaims claims;
    ScanCounters counters;
    uint64_t root_dev = 0;
    const ReadMode* mode = nullptr;  // null: the plain count
    // What the readers kept about the directories they read, under the
    // switches: put straight into the tree's table, which no copy of its own
    // then doubles at the peak.
    std::mutex records_mu;
    RecordTable records;
    TypeTotals types;  // under ReadMode::keep_types, every reader's
    int readers = 1;  // readers at once: one that runs out of descriptors may wait for the others
    // Set once by the first reader that could not get a descriptor at all;
    // every reader then stops.
    std::atomic<bool> out_of_handles{false};
    std::mutex unopened_mu;
    std::string unopened;
};

void note_out_of_handles(ScanTree& t, const ScanShared& shared);

class SubtreeReader {
public:
    SubtreeReader(std::vector<ScanNode>& nodes, int max_open_dirs, ScanShared& shared)
        : nodes_(nodes), budget_(max_open_dirs < 2 ? 2 : max_open_dirs), shared_(shared) {
        listing_.mode = shared.mode;
    }

    // Starts at the scan's root, the open directory d of nodes[node], already claimed.
    void begin(uint32_t node, DirHandle d, DirId id);
    // Starts with subdirectories handed over: nodes[0] stands for their
    // parent and nodes[1..] hold their names, in order.
    void begin_range(SiblingRange& r);
    bool done() const { return path_.empty(); }
    // Closes every level: the scan stops.
    void abandon();
    // Enters or leaves one directory.
    void step();
    // Hands over half of the unread subdirectories of the shallowest level
    // that has any (leaving the current directory at least one); false when
    // there is nothing to give.
    bool give_away(SiblingRange& out);

private:
    // One directory on the current path of the reader.
    struct Level {
        DirHandle dir;  // may be closed to respect the descriptor budget
        DirId id;
        uint32_t node;
        uint32_t next_child;
        uint32_t end_child;
        // The length of this directory's path, which the listing's path
        // begins with while the level is open (one string for the whole
        // path, however deep the tree goes), for patterns and the progress.
        size_t path_len;
    };

    std::vector<ScanNode>& nodes_;
    int budget_;
    ScanShared& shared_;
    int open_ = 0;
    std::vector<Level> path_;
    size_t spent_levels_ = 0;  // the shallowest levels, known to have nothing left to give
    // Levels 1 up to this one (not included) are closed: closing for the
    // budget starts here, not at the root, however deep the reader is.
    size_t closed_below_ = 1;
    DirListing listing_;
    std::vector<std::pair<DirId, DirRecords>> records_;

    void enter(uint32_t node, DirHandle d, DirId id);
    void leave();
    bool reopen(size_t k);
    bool open_child(size_t level, const std::string& name, DirHandle& d, DirId& id);
    bool shed(size_t below);
    void give_up(const std::string& name);
    void enforce_budget(size_t keep = static_cast<size_t>(-1));
    void opened_level(size_t k) { closed_below_ = std::min(closed_below_, std::max<size_t>(k, 1)); }
    void close_level(size_t k);
    bool left_out(const DirHandle& d, const DirId& id, const DirId& parent) const;
    void keep_records(const DirId& id);
    void hand_in_records();
};
