// The console's listings: --list, the entries of one directory with files
// among them, and --files, the largest files below it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/run_command.h"
#include "scan/result.h"
#include "scan/scan_tree.h"

// The help lines of both, after the run help's own.
extern const char* const kListHelp[];
extern const size_t kListHelpLines;

// Takes the listings' option at a[i] ("--list", "--files", "--sort KEY",
// "--reverse"), moving i past a value; false when a[i] is none of them. A
// key that is none of the sort's sets rejected, with the message in r.
bool list_parse(const std::vector<std::string>& a, size_t& i, RunOptions& o, Result& r, bool& rejected);
// After parsing: true, with the message in r, when the options ask for two reports at once.
bool list_conflict(const RunOptions& o, Result& r);

// The node of the directory a listing of t is of, named in path: the root of
// a scan, for an import the one o names. -1, with the message and status in
// r, when the import holds no such directory.
int64_t listed_node(const ScanTree& t, const RunOptions& o, bool imported, std::string& path, Result& r);

// How many entries a listing shows: the whole directory unless -n asks for fewer.
size_t listing_most(const RunOptions& o);

// Appends the listing o asks for of the totalled t, a scan of o.path or an
// import (whose directories are named as its table names them, or from its
// root: o.path when given, else its root).
void list_report(Result& r, const ScanTree& t, const RunOptions& o, bool imported);
