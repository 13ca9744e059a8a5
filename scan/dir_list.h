// The process-wide list of scanned directories, one entry per directory the
// last scan could open, in the order `walk` finished them (root last).
#pragma once

#include <cstddef>
#include <cstdint>

struct DirEntry {
    char* path;  // owned, released with free
    int64_t bytes;
    long files;
};

extern DirEntry* dirs;
extern size_t ndirs;
extern size_t capdirs;

void dirs_clear();
void dirs_append(const char* path, size_t path_len, int64_t bytes, long files);

// The order of the table, for qsort: larger sizes first, equal sizes by their
// paths in byte order. Paths are unique, so the order is total: it does not
// hang on the sort, nor on the order a file system lists its entries in,
// which differs between platforms.
int cmp_dir(const void* a, const void* b);

void dirs_sort_by_size();
