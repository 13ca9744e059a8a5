// Writes a scan in the JSON export format that ncdu and gdu read with -f:
// [1, 2, metadata, root directory], a directory being an array of its own
// information object followed by its entries (files as objects,
// subdirectories as arrays), in reading order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "scan/scan_tree.h"

struct ExportMeta {
    const char* progname = "hoardix";
    const char* progver = "";
    int64_t timestamp = 0;
    // switches_words of the scan's switches; written only when there are
    // any, so that an export of a plain scan stays what ncdu would write.
    std::string switches;
};

// t comes from a scan that kept its entries (ScanOptions::keep_entries).
// Streams as it goes; false when writing failed.
bool export_scan(const ScanTree& t, const ExportMeta& meta, FILE* out);
