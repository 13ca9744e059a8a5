/*
 * Makes, fills and deletes scratch directories, with one implementation for Windows and one for
 * POSIX behind the same functions. Creation reports its outcome through the return value and
 * errno; writing and removal return nothing, so a failure there stays invisible to the caller. No
 * state is kept between calls.
 */
#include "app/temp_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#include <windows.h>

#include "app/utf16_win32.h"
#else
#include <ftw.h>
#include <unistd.h>
#endif

#ifdef _WIN32
// No mkdtemp here: digits from the tick count and the process id, up to 100 tries.
bool make_temp_dir(const char* templ, std::string& out) {
    std::string base(templ);
    if (base.size() < 6 || base.compare(base.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return false;
    }
    base.resize(base.size() - 6);
    for (unsigned k = 0; k < 100; ++k) {
        unsigned tick = static_cast<unsigned>(GetTickCount());
        // v stays below 1000000, so "%06u" gives exactly six digits, the width of the Xs cut off.
        // k shifts the value, so a taken name leads to a different one even within the same clock
        // tick.
        unsigned v = (tick * 2654435761u + static_cast<unsigned>(_getpid()) + k * 40503u) % 1000000u;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%06u", v);
        std::string candidate = base + digits;
        if (_mkdir(candidate.c_str()) == 0) {
            out = candidate;
            return true;
        }
        // Only a name already taken is worth another try; any other error ends the search with
        // errno as _mkdir left it.
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}
#else
bool make_temp_dir(const char* templ, std::string& out) {
    // mkdtemp overwrites the Xs in place, so it gets a writable copy, terminating zero included.
    std::vector<char> buf(templ, templ + std::strlen(templ) + 1);
    if (!mkdtemp(buf.data())) return false;
    out = buf.data();
    return true;
}
#endif

void write_filled_file(const std::string& path, long size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    char block[1000];
    std::memset(block, 'x', sizeof block);
    // A size of 2500 goes out as 1000, 1000 and 500; zero or less leaves an empty file.
    for (long left = size; left > 0;) {
        long n = left < 1000 ? left : 1000;
        std::fwrite(block, 1, static_cast<size_t>(n), f);
        left -= n;
    }
    std::fclose(f);
}

#ifdef _WIN32
void remove_empty_dir(const std::string& path) { _rmdir(path.c_str()); }

static void remove_tree_wide(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            // Without this skip the recursion would enter the directory itself and its parent;
            // continue still advances through FindNextFileW in the loop condition.
            if (name == L"." || name == L"..") continue;
            std::wstring child = dir + L"\\" + name;
            bool is_dir = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            // A link or junction is removed itself, never followed out of the tree.
            if (is_dir && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                remove_tree_wide(child);
            else if (is_dir)
                RemoveDirectoryW(child.c_str());
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

void remove_tree(const std::string& path) { remove_tree_wide(utf8_to_wide(path)); }
#else
void remove_empty_dir(const std::string& path) { rmdir(path.c_str()); }

// Returning 0 keeps nftw going, so one entry that cannot be removed does not stop the rest.
static int remove_one(const char* p, const struct stat*, int, struct FTW*) {
    std::remove(p);
    return 0;
}

// FTW_DEPTH visits a directory after its contents, which remove needs because it takes only empty
// directories; 16 caps the descriptors nftw holds open.
void remove_tree(const std::string& path) {
    // FTW_PHYS: a link inside the tree is removed, never followed out of it.
    nftw(path.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}
#endif
