/*
 * Answers questions about paths with stat and opens and positions files for reading. Nothing is
 * cached: each query examines the path afresh, so an answer may be out of date by the next call.
 * open_regular_file avoids that gap by examining the descriptor it has already opened.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/file_status.h"

namespace kelvowrap {

const char kPathListSeparator = ':';
const char* const kNameSeparators = "/";

long long file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

bool path_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_executable_file(const std::string& path) { return is_regular_file(path) && access(path.c_str(), X_OK) == 0; }

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // An inode number is unique only within its device, so both must match; hard links to one file
    // compare equal.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Opened without blocking, so that a fifo with no writer returns at once; the
// flag means nothing for the regular file that is then read.
FILE* open_regular_file(const std::string& path, bool& not_regular) {
    not_regular = false;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        not_regular = true;
        close(fd);
        return nullptr;
    }
    // Clears only the non-blocking flag and keeps the other status flags.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds.
    if (!f) close(fd);
    return f;
}

int64_t tell_file(FILE* f) { return ftello(f); }

bool seek_file(FILE* f, int64_t pos) { return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0; }

}  // namespace kelvowrap
