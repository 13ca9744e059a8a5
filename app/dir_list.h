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

// qsort comparator: larger sizes first, equal sizes unordered.
int cmp_dir(const void* a, const void* b);
