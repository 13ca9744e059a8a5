// The tree in memory after a removal: what went taken out, and every total
// above it lowered by what it counted, without a scan.
#pragma once

#include <cstdint>
#include <string>

#include "scan/scan_tree.h"

// Takes the directory entry at node (not the root) and all below it out of
// the totalled t, its entry out of its parent's kept entries. Node indices change.
void scan_tree_prune(ScanTree& t, uint32_t node);

// Takes the entry named name (not a directory read in t) out of the kept
// entries of the directory at node dir, and what it counted (bytes, files)
// out of dir and every directory above.
void scan_tree_drop_entry(ScanTree& t, uint32_t dir, const std::string& name, int64_t bytes, long files);

// Whether taking an entry out of t lowers nothing but the totals above it:
// false when a directory was met at several places or an entry through a
// link (the count moves to another meeting, or a link is left leading
// nowhere), or under disk usage a file has several names.
bool removal_counts_local(const ScanTree& t, bool disk_usage);
