// Reads a scan saved in the JSON export format that ncdu and gdu write (and
// hoardix's --export) into a ScanTree the reports take as they take a scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scan/scan_tree.h"

struct ImportError {
    std::string reason;  // one line, no byte offset
    uint64_t offset = 0; // the byte where reading stopped
};

// Builds t from the export text (with keep_entries every entry also in
// t.records, by directory, as a scan keeps them): one node per directory (those without
// contents marked read_error, or entered_elsewhere by hoardix, are not opened), regular files counted by their length,
// or under disk_usage by their size on disk with the files ncdu marks as
// linked ("ino" with "hlnkc" or "nlink" > 1) kept as shared meetings in
// t.records for count_first_file_meetings. Entries marked "excluded" or
// "notreg" add nothing. Totals are not summed. False on malformed input.
bool import_scan_text(const char* data, size_t size, bool disk_usage, ScanTree& t, ImportError& err,
                      bool keep_entries = false);

// The same from a file ("-" is standard input).
bool import_scan_file(const std::string& file, bool disk_usage, ScanTree& t, ImportError& err,
                      bool keep_entries = false);
