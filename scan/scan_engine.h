// Reads a directory tree into a ScanTree: each entry examined once, symbolic
// links followed, and each directory (by device and inode) entered at most
// once, at the first meeting in walking order: a directory is read whole, then
// its subdirectories are walked in reading order. Every later meeting, and a
// directory on another file system that holds no data (proc, sysfs and the
// like), is a node that was not read.
#pragma once

#include <atomic>

#include "scan/scan_progress.h"
#include "scan/scan_tree.h"

struct ScanOptions {
    // Directory descriptors held open at once (by all readers together);
    // deeper levels are closed and reopened on demand, so the depth of a tree
    // is not bounded by this.
    int max_open_dirs = 256;
    // Called now and then during the scan, on the scanning caller's thread.
    ScanProgressFn progress;
    // When set and it turns true (from any thread), the readers stop at their
    // next step and the scan returns a root that was not read: a stopped scan
    // gives nothing partial that could pass for a result.
    const std::atomic<bool>* cancel = nullptr;
};

inline bool scan_cancelled(const ScanOptions& opt) {
    return opt.cancel && opt.cancel->load(std::memory_order_relaxed);
}

// nodes[0] is the root; when the root cannot be opened it is the only node,
// with opened false. Totals are not yet summed (see scan_tree_totals).
// What a stopped scan returns: the root alone, not opened.
ScanTree stopped_scan(const char* root);

ScanTree scan_sequential(const char* root, const ScanOptions& opt = ScanOptions());
