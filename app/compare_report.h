// The console's comparison of a scan (or an import) with an earlier export:
// the directories that changed most, the size tree and the listing, each
// line with its change.
#pragma once

#include <cstddef>
#include <string>

#include "app/run_command.h"
#include "scan/json_import.h"
#include "scan/result.h"
#include "scan/scan_tree.h"

// The help lines, after the listings'.
extern const char* const kCompareHelp[];
extern const size_t kCompareHelpLines;

// After parsing: true, with the message in r, when the options ask for what
// a comparison cannot give, or for its orders without one.
bool compare_conflict(const RunOptions& o, Result& r);

// The earlier scan, read as the run counts, with what its export says of itself.
struct EarlierScan {
    ScanTree tree;
    ImportMeta meta;
};

// Reads o.compare_from (with its entries when keep_entries, for a listing);
// false, with the import's error and its byte offset in r, when it cannot be read.
bool compare_load(const RunOptions& o, EarlierScan& then, Result& r, bool keep_entries);

// How a face names the earlier scan: "OLD of DATE".
std::string compared_with(const RunOptions& o, const EarlierScan& then);

// Whether the two sides count alike: false, with one line saying why in r,
// when they do not. now_meta: what --import's export says; null for a scan
// under o's switches.
bool compare_alike(const EarlierScan& then, const RunOptions& o, const ImportMeta* now_meta, Result& r);

// The report o asks for, now being the totalled later tree with its root named path.
void compare_report(Result& r, const EarlierScan& then, const ScanTree& now, const std::string& path,
                    const RunOptions& o);
