/*
 * Keeps the scanned directories in one malloc'ed array that doubles when full; each entry owns its
 * copy of the path until dirs_clear frees both.
 */
#include "scan/dir_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

DirEntry* dirs = nullptr;
size_t ndirs = 0;
size_t capdirs = 0;

void dirs_clear() {
    for (size_t i = 0; i < ndirs; ++i) std::free(dirs[i].path);
    std::free(dirs);
    dirs = nullptr;
    ndirs = 0;
    capdirs = 0;
}

void dirs_append(const char* path, size_t path_len, int64_t bytes, long files) {
    if (ndirs == capdirs) {
        // Room goes 64, 128, 256 and so on. A failed realloc leaves the old array valid, and dirs
        // and capdirs still describe it.
        size_t cap = capdirs ? capdirs * 2 : 64;
        void* grown = std::realloc(dirs, cap * sizeof(DirEntry));
        if (!grown) throw std::bad_alloc();
        dirs = static_cast<DirEntry*>(grown);
        capdirs = cap;
    }
    char* copy = static_cast<char*>(std::malloc(path_len + 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, path, path_len);
    copy[path_len] = '\0';
    // Counted only once the copy exists, so a throw above leaves no half-made entry.
    dirs[ndirs++] = DirEntry{copy, bytes, files};
}

int cmp_dir(const void* a, const void* b) {
    const DirEntry* x = static_cast<const DirEntry*>(a);
    const DirEntry* y = static_cast<const DirEntry*>(b);
    // Compared, not subtracted: an int64_t difference need not fit the int result.
    if (x->bytes > y->bytes) return -1;
    if (x->bytes < y->bytes) return 1;
    int by_path = std::strcmp(x->path, y->path);
    return by_path < 0 ? -1 : by_path > 0 ? 1 : 0;
}

void dirs_sort_by_size() {
    std::sort(dirs, dirs + ndirs, [](const DirEntry& a, const DirEntry& b) { return cmp_dir(&a, &b) < 0; });
}
