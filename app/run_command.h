// The run command: "hoardix [PATH] [-n N] [--tree] [--depth N] [--min-size SIZE]".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browse/listing.h"
#include "scan/result.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"
#include "scan/tree_change.h"
#include "scan/walk.h"

Result logic_run(const std::vector<std::string>& args);

// Everything a run is asked to do: the arguments parsed, or filled in by the window.
struct RunOptions {
    std::string path = ".";
    int top = 10;
    int depth = 2;
    int tree = 0;
    int64_t min_size = 0;
    ScanSwitches switches;
    std::vector<std::string> exclude_files;  // --exclude-from, read when the run starts
    std::string export_to;                   // "-": standard output, and no report
    std::string import_from;
    // Instead of the table: the entries of the directory (--list), in the
    // order asked for, the largest files below it (--files), or the space
    // below it by file type (--types).
    bool list = false, files = false, types = false;
    bool listing() const { return list || files || types; }
    SortOrder sort;
    bool sort_given = false;  // a --sort key of the listing's
    // --compare: an earlier export to set the scan against, in this order.
    std::string compare_from;
    ChangeOrder change_order = ChangeOrder::growth;
    bool change_order_given = false;
    // The console keeps every directory of the report in the process-wide
    // list; the window wants only the rows, found without that list.
    bool fill_dir_list = true;
    // The values as they were written, for a form that shows them again
    // (empty, and false, when not given).
    std::string top_text, depth_text, min_size_text;
    bool path_given = false;
};

// The console check and the option parsing of logic_run: false with the
// choices in o, or true when r already is the command's whole outcome (help,
// the self-test, an unknown or rejected option).
bool run_parse(const std::vector<std::string>& args, RunOptions& o, Result& r);

// Appends to r the report logic_run prints for the directory at node of the
// totalled t, named path, and refills the directory list with that subtree.
// With lines, each line appended gets its directory and bar share there (a
// table row: of the top directory's bytes).
void run_report(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o,
                ReportLines* lines = nullptr);

// Adds the patterns of the --exclude-from files to o's switches; false, with
// the message and status in r, when one cannot be read.
bool run_read_exclude_files(RunOptions& o, Result& r);

// The whole run after parsing: the exclude files read, the tree scanned or
// imported, exported when asked, and its report after whatever r already holds.
Result run_scan_report(const RunOptions& o, Result r = Result());

// "10M" -> 10485760: a leading integer and an optional K, M or G (any case).
int64_t parse_size(const char* s);
