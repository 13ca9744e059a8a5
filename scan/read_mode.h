// How the readers of one scan treat what they find, when the switches ask for
// more than the plain count (which needs none of this).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/exclude_patterns.h"
#include "scan/scan_switches.h"

struct ReadMode {
    ScanSwitches switches;
    ExcludePatterns excludes;
    uint64_t root_dev = 0;
    bool keep_entries = false;  // for an export
    size_t keep_largest = 0;    // with keep_entries: ScanOptions::keep_largest
    bool keep_types = false;    // with keep_entries: ScanOptions::keep_types

    // Every entry noted, not only the files a report needs.
    bool keeps_every_entry() const { return keep_entries && !keep_largest && !keep_types; }

    bool needs_paths() const { return !excludes.by_path.empty(); }
};
