// What a scan found: one node per subdirectory entry, in an array where every
// directory's subdirectories form one contiguous block after it. A directory
// is read at one node only; every other entry leading to it, and every entry
// that could not be read or leads onto a file system that holds no data, is a
// node with opened false and no children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/dir_id.h"
#include "scan/entry_records.h"

struct ScanNode {
    std::string name;  // entry name; the root holds the path as given
    int64_t bytes = 0;  // regular files directly inside, then (after totals) the whole subtree
    long files = 0;
    uint32_t parent = 0;
    uint32_t first_child = 0;  // index of the first subdirectory
    uint32_t nchildren = 0;
    DirId id;              // the directory it leads to, when opened or met
    bool opened = false;   // read here: its subdirectories are its children
    bool met = false;      // not read here: another meeting claimed the directory
    // Why the directory could not be read here, as an errno value (0: it was,
    // or it was met elsewhere). Set with opened false when it could not be
    // opened, with opened true when it was listed but its entries could not
    // all be examined. It sits in the node's padding: a plain scan of
    // millions of directories grows by nothing.
    uint16_t read_error = 0;
};

// A read error that came from an import, whose reason was not saved.
constexpr uint16_t kReadErrorUnknown = UINT16_MAX;

struct ScanTree {
    std::vector<ScanNode> nodes;  // nodes[0] is the root
    // By the directory read: what the switches asked the readers to keep.
    RecordTable records;
    // Under ScanOptions::keep_types: the files the count took where their
    // names were read, by type, for the whole tree; the records hold only the
    // others (under disk usage those of several names), among the entries.
    bool files_by_type = false;
    TypeTotals types;
    // Descriptors ran out and closing others did not free one: some directory
    // that could be read was not, so the counts fall short.
    bool incomplete = false;
    std::string unopened;  // the first such directory's name
};

// Adds every directory's subtree into its own counts. Children always sit
// after their parent, so one backward pass suffices.
void scan_tree_totals(ScanTree& t);

// The node that path names in t, where the root is named as the scan was
// given it and every node below by path_join of its parent's path and its
// name (the report's own spelling); -1 when path names no node of t.
int64_t scan_tree_find(const ScanTree& t, const std::string& path);
// The other way round: the path of node i below top, top being named top_path.
std::string scan_tree_path(const ScanTree& t, uint32_t i, uint32_t top, const std::string& top_path);

// The path of the directory holding node i (not the root), i being named path.
std::string scan_tree_parent_path(const ScanTree& t, uint32_t i, const std::string& path);

// For every node below top (top included), its place when the paths of
// all of them are put in byte order, 0 for top; other nodes get UINT32_MAX.
// Worked out from the names alone, in time near the number of nodes
// however deep the tree: no path is built.
std::vector<uint32_t> scan_tree_path_ranks(const ScanTree& t, uint32_t top);

// Puts sub, a totalled scan of the directory at node `at` of the totalled t,
// in the place of that node's subtree; the totals above it follow. The node
// keeps its name; the entries sub kept replace those t kept of the same
// directories. Node indices of t change.
void scan_tree_graft(ScanTree& t, uint32_t at, ScanTree sub);
