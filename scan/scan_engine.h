// Reads a directory tree into a ScanTree: each entry examined once, symbolic
// links followed, and each directory (by device and inode) entered at most
// once, at the first meeting in walking order: a directory is read whole, then
// its subdirectories are walked in reading order. Every later meeting, and a
// directory on another file system that holds no data (proc, sysfs and the
// like), is a node that was not read.
#pragma once

#include "scan/scan_progress.h"
#include "scan/scan_tree.h"

struct ScanOptions {
    // Directory descriptors held open at once (by all readers together), at
    // most: fewer when the process's descriptor limit leaves less room.
    // Deeper levels are closed and reopened on demand, so the depth of a tree
    // is not bounded by this.
    int max_open_dirs = 256;
    // Called now and then during the scan, on the scanning caller's thread.
    ScanProgressFn progress;
};

// Descriptors the readers may hold now without starving the rest of the
// process (may be 0 or less when the limit is nearly reached).
int scan_handle_room();
// What a scan that wants `wanted` descriptors may hold: at least 2, running
// out then being met by closing and retrying.
int scan_dir_budget(int wanted);

// nodes[0] is the root; when the root cannot be opened it is the only node,
// with opened false. Totals are not yet summed (see scan_tree_totals). When
// descriptors ran out for good the tree is marked incomplete.
ScanTree scan_sequential(const char* root, const ScanOptions& opt = ScanOptions());
