// The space below a directory of a scan tree by file type (the extension,
// scan/file_type.h): what kind of files fill it, for the types report and
// the window's "By type" listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_tree.h"

struct TypeRow {
    std::string type;  // "" for the files whose names give none
    long files = 0;
    int64_t bytes = 0;
};

// Every type of the regular files below the directory at node of t, counted
// as the directory counts its files, from the entries the scan kept (or,
// when it counted by type, ScanOptions::keep_types, the root's: node 0),
// largest first; equal sizes by more files, then by type in byte order.
std::vector<TypeRow> file_types(const ScanTree& t, uint32_t node, bool disk_usage);

// How reports name a type: ".jpg", or "(none)".
std::string type_label(const std::string& type);

// The console's and the window's columns: size, share of total in percent, files, type.
std::string types_header();
std::string types_line(const TypeRow& row, int64_t total);
