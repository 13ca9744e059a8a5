// Reads a directory tree into a ScanTree: each entry examined once, symbolic
// links followed, and each directory (by device and inode) entered at most
// once, at the first meeting in walking order: a directory is read whole, then
// its subdirectories are walked in reading order. Every later meeting, and a
// directory on another file system that holds no data (proc, sysfs and the
// like), is a node that was not read.
#pragma once

#include "scan/dir_reader.h"
#include "scan/read_mode.h"
#include "scan/scan_progress.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

struct ScanOptions {
    // Directory descriptors held open at once (by all readers together);
    // deeper levels are closed and reopened on demand, so the depth of a tree
    // is not bounded by this.
    int max_open_dirs = 256;
    // Called now and then during the scan, on the scanning caller's thread.
    ScanProgressFn progress;
    ScanSwitches switches;
    // Every entry with its sizes and identity, in ScanTree::records, for an export.
    bool keep_entries = false;
};

// The readers' rules for these options; false when the plain count needs none.
bool read_mode_for(const ScanOptions& opt, uint64_t root_dev, ReadMode& mode);
struct RootSizes {
    int64_t asize = 0, dsize = 0;
};
// The root directory's own sizes, when an export needs them (read before the walk closes it).
RootSizes root_sizes(const ReadMode* mode, const DirHandle& root);
// Gathers what the readers kept into t, with the root's own sizes for an export.
void collect_records(ScanTree& t, std::vector<std::pair<DirId, DirRecords>>& kept, const ReadMode* mode,
                     const RootSizes& root);

// nodes[0] is the root; when the root cannot be opened it is the only node,
// with opened false. Totals are not yet summed (see scan_tree_totals).
ScanTree scan_sequential(const char* root, const ScanOptions& opt = ScanOptions());
