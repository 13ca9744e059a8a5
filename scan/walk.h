// `walk`, the scan as the reports see it: scan a tree, record every directory it could
// open in the process-wide list, and in tree mode add the size tree's lines.
#pragma once

#include <string>
#include <vector>

#include "scan/result.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

// Returns the root's total bytes (0 when it cannot be opened) and stores its
// file count in *files_out (untouched when it cannot be opened). depth is the
// root's level; tree lines list subdirectories of levels up to max_depth.
// When descriptors ran out so that the scan fell short, nothing is recorded:
// r gets the error line and status kExitCannot, and 0 is returned.
long long walk(Result& r, const char* path, long* files_out, int depth, int max_depth, int tree);

// The scan behind walk, under the switches, counted and totalled: with every
// entry kept for an export when keep_entries (only the files that may be
// among the keep_largest largest, when that is not 0; the files only as counts
// by type, with keep_types).
ScanTree scan_for_report(const char* path, const ScanSwitches& switches, bool keep_entries, size_t keep_largest = 0,
                         bool keep_types = false);

// The same from a tree already scanned (and totalled): appends to the list and,
// in tree mode, to r.out.
long long report_scan(Result& r, const ScanTree& t, long* files_out, int depth, int max_depth, int tree);

// Where a report's lines lead: for each line, the path of the directory it
// names (empty when it names none) and the directory's share of what the
// line is measured against, 0 to 1, for a bar.
struct ReportLines {
    std::vector<std::string> paths;
    std::vector<double> shares;
    std::vector<char> unread;  // per line: it names a directory that could not be read

    void add(std::string path, double share, bool not_read = false) {
        paths.push_back(std::move(path));
        shares.push_back(share);
        unread.push_back(not_read);
    }
};

// The report of the subtree at node of t, as if a scan had started there
// under the name path: only that subtree enters the list, and tree lines
// start from it. When lines is given, every tree line gets its entry there
// (its share of its parent's bytes; the first line 1).
long long report_scan(Result& r, const ScanTree& t, uint32_t node, const std::string& path, long* files_out,
                      int depth, int max_depth, int tree, ReportLines* lines = nullptr);

// The tree lines report_scan appends in tree mode, and nothing else: no list
// of every directory below node, which a tree report of a huge tree from
// memory has no use for. t must not be incomplete.
void report_tree_lines(Result& r, const ScanTree& t, uint32_t node, const std::string& path, int depth, int max_depth,
                       ReportLines* lines);

// Orders sibling indices largest first, equal sizes by name in byte order:
// the table's rule (cmp_dir), the same on every platform.
void order_siblings(const ScanTree& t, std::vector<uint32_t>& idx);
