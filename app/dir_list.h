// The process-wide list of scanned directories, one entry per directory the
// last scan could open, in the order the walk finished them (root last).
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

// Three-way comparison for sorting: larger sizes first (-1), equal sizes 0.
int cmp_dir(const void* a, const void* b);

// Sorts the list by cmp_dir, keeping equal sizes in list order (the order the
// walk finished them), so that ties come out the same on every platform.
void dirs_sort_by_size();
