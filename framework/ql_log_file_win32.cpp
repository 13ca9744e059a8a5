#include "framework/ql_log_file.h"

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

QlLogPath ql_log_path_kind(const std::string& path) {
    struct _stat64 st;
    if (_stat64(path.c_str(), &st) != 0) return QlLogPath::Missing;
    return (st.st_mode & _S_IFMT) == _S_IFREG ? QlLogPath::Regular : QlLogPath::Other;
}

FILE* ql_log_open_read(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

// Windows has no fifos in the file system: a pipe's name refuses an open at once when no server has it.
FILE* ql_log_open_append(const std::string& path, int, std::string& why) {
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) why = std::strerror(errno);
    return f;
}

long ql_log_write(FILE* f, const char* data, size_t n) {
    return _write(_fileno(f), data, static_cast<unsigned>(n));
}

bool ql_log_cut_tail(FILE* f, size_t n) {
    const int fd = _fileno(f);
    const long long size = _filelengthi64(fd);
    if (size < 0 || static_cast<unsigned long long>(size) < n) return false;
    return _chsize_s(fd, size - static_cast<long long>(n)) == 0;
}
