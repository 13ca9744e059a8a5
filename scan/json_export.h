// Writes a scan in the JSON export format that ncdu and gdu read with -f:
// [1, 2, metadata, root directory], a directory being an array of its own
// information object followed by its entries (files as objects,
// subdirectories as arrays), in reading order.
#pragma once

#include <cstdint>
#include <cstdio>

#include "scan/scan_tree.h"

struct ExportMeta {
    const char* progname = "hoardix";
    const char* progver = "";
    int64_t timestamp = 0;
};

// t comes from a scan that kept its entries (ScanOptions::keep_entries).
// Streams as it goes; false when writing failed.
bool export_scan(const ScanTree& t, const ExportMeta& meta, FILE* out);
