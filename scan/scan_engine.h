// The scan engine: reads a directory tree into a ScanTree, each entry
// examined once, symbolic links followed, each directory entered at most once.
//
// The words its files share:
// - the sequential scan: scan_sequential, one reader on the calling thread. A
//   directory is read whole, then its subdirectories are scanned one by one in
//   reading order. Its order is every report's order; HOARDIX_THREADS=1 runs it.
// - meeting: an entry that leads to a directory. Several entries (links, bind
//   mounts) can meet one directory, known by device and inode (DirId).
// - first meeting: the meeting that comes first in the sequential scan's
//   order. The report shows the directory's contents there and nowhere else.
// - claim: DirClaims::claim. The reader that claims a directory first reads
//   it, and nobody reads it again. The parallel scan's readers claim in time
//   order; settle_first_meetings then moves each directory's contents to its
//   first meeting.
// - opened / met: a ScanNode of a meeting. opened: the directory was read at
//   this node, its subdirectories are the node's children. met: it was read at
//   another node. A node with neither could not be read, or leads onto a file
//   system that holds no data (proc, sysfs and the like).
// - reader: a SubtreeReader, one thread's scan of part of the tree.
// - walk: only `walk` (scan/walk.h), a scan turned into the reports'
//   directory list and size tree.
#pragma once

#include <atomic>

#include "scan/dir_reader.h"
#include "scan/read_mode.h"
#include "scan/scan_progress.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

struct ScanOptions {
    // Directory descriptors held open at once (by all readers together), at
    // most: fewer when the process's descriptor limit leaves less room.
    // Deeper levels are closed and reopened on demand, so the depth of a tree
    // is not bounded by this.
    int max_open_dirs = 256;
    // Called now and then during the scan, on the scanning caller's thread.
    ScanProgressFn progress;
    // When set and it turns true (from any thread), the readers stop at their
    // next step and the scan returns a root that was not read: a stopped scan
    // gives nothing partial that could pass for a result.
    const std::atomic<bool>* cancel = nullptr;
    ScanSwitches switches;
    // Every entry with its sizes and identity, in ScanTree::records, for an export.
    bool keep_entries = false;
    // With keep_entries, only the regular files that may be among this many
    // largest (by what the count takes of them), and every file of several
    // names: all a report of the largest files needs, in little memory.
    size_t keep_largest = 0;
    // With keep_entries, the files of each directory only as counts by type
    // (DirRecords::types), but for those of several names under disk usage:
    // all a report of the types needs, in little memory.
    bool keep_types = false;
};

inline bool scan_cancelled(const ScanOptions& opt) {
    return opt.cancel && opt.cancel->load(std::memory_order_relaxed);
}

// What a stopped scan returns: the root alone, not opened.
ScanTree stopped_scan(const char* root);
// Starts t as the root alone and opens the root; false when it cannot be
// opened, t then being the whole outcome (incomplete when descriptors ran
// out, else the root's read_error saying why).
bool open_scan_root(const char* root, ScanTree& t, DirHandle& d, DirId& id);

// Descriptors the readers may hold now without starving the rest of the
// process (may be 0 or less when the limit is nearly reached).
int scan_handle_room();
// What a scan that wants `wanted` descriptors may hold: at least 2, running
// out then being met by closing and retrying.
int scan_dir_budget(int wanted);
// The readers' rules for these options; false when the plain count needs none.
bool read_mode_for(const ScanOptions& opt, uint64_t root_dev, ReadMode& mode);
struct RootSizes {
    int64_t asize = 0, dsize = 0, mtime = 0;
};
// The root directory's own sizes, when an export needs them (read before the walk closes it).
RootSizes root_sizes(const ReadMode* mode, const DirHandle& root);
// Gathers what the readers kept into t, with the root's own sizes for an export.
void collect_records(ScanTree& t, RecordTable& kept, TypeTotals& types, const ReadMode* mode,
                     const RootSizes& root);

// nodes[0] is the root; when the root cannot be opened it is the only node,
// with opened false. Totals are not yet summed (see scan_tree_totals). When
// descriptors ran out for good the tree is marked incomplete.
ScanTree scan_sequential(const char* root, const ScanOptions& opt = ScanOptions());
