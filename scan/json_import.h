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

// What an export says of itself, and what its files' sizes show of how they
// were counted: for a comparison, which must count both trees alike.
struct ImportMeta {
    std::string progname;
    int64_t timestamp = -1;  // seconds since 1970; -1 when not given
    std::string switches;    // hoardix's switches_words, when it wrote them
    bool has_switches = false;
    bool any_length = false;        // some file has a length ("asize")
    bool any_size_on_disk = false;  // some file has a size on disk ("dsize")
};

// Builds t from the export text (with keep_entries every entry also in
// t.records, by directory, as a scan keeps them): one node per directory (those without
// contents marked read_error, or entered_elsewhere by hoardix, are not opened), regular files counted by their length,
// or under disk_usage by their size on disk with the files ncdu marks as
// linked ("ino" with "hlnkc" or "nlink" > 1) kept as shared meetings in
// t.records for count_first_file_meetings. Entries marked "excluded" or
// "notreg" add nothing. Totals are not summed. False on malformed input.
bool import_scan_text(const char* data, size_t size, bool disk_usage, ScanTree& t, ImportError& err,
                      bool keep_entries = false, ImportMeta* meta = nullptr);

// The same from a file ("-" is standard input).
bool import_scan_file(const std::string& file, bool disk_usage, ScanTree& t, ImportError& err,
                      bool keep_entries = false, ImportMeta* meta = nullptr);

// import_scan_file, then counted as a scan counts (under disk_usage a file of
// several names once) and totalled: the tree as the reports take it.
bool import_counted_file(const std::string& file, bool disk_usage, ScanTree& t, ImportError& err,
                         bool keep_entries = false, ImportMeta* meta = nullptr);

// How a face says that file could not be read: "cannot import FILE: REASON at byte N".
std::string import_failure(const std::string& file, const ImportError& err);
