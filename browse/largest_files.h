// The largest regular files below a directory of a scan tree, for the files
// report: the table's rule (largest first, equal sizes by path in byte order)
// applied to files instead of directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_tree.h"

struct FileRow {
    int64_t bytes = 0;
    std::string path;
};

// At most n files of at least min_size bytes below the directory at node of
// t (named path), from the entries the scan kept. A file counts as the
// directory counts it: by its length, or under disk usage by its space on
// disk and, when it has several names, once: where the count takes it.
std::vector<FileRow> largest_files(const ScanTree& t, uint32_t node, const std::string& path, bool disk_usage,
                                   size_t n, int64_t min_size);
