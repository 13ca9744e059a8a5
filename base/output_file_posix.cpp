#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/output_file.h"

namespace {

// A hidden name beside out; the six characters change with every try.
std::string temp_name_beside(const std::string& out, unsigned attempt) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long v = static_cast<unsigned long>(std::time(nullptr)) * 2654435761u ^
                      static_cast<unsigned long>(getpid()) * 40503u ^ attempt * 2246822519u;
    std::string suffix;
    for (int i = 0; i < 6; ++i, v /= 36) suffix += kChars[v % 36];
    std::string dir = parent_dir(out);
    size_t slash = out.rfind('/');
    std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
    // For /a/r.csv this gives /a/.r.csv.part- and six characters; a parent of / is dropped so that
    // the name for /r.csv does not start with two slashes.
    return (dir == "/" ? "" : dir) + "/." + name + ".part-" + suffix;
}

bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// What fills the new file: a file to copy, or bytes in memory.
struct Source {
    // When set, it chooses the file copy over data and n; it points at the caller's string and is
    // not owned.
    const std::string* built = nullptr;
    const char* data = nullptr;
    size_t n = 0;
    int (*interrupted)() = nullptr;
};

bool stop_asked(const Source& src) { return src.interrupted && src.interrupted() != 0; }

// Copies built into the new file fd; false with errno set.
bool copy_into(const Source& src, int fd) {
    int in = open(src.built->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buf[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // A stop leaves through the same false as an error; deliver asks again before it looks at
        // the code.
        if (stop_asked(src) || !write_all(fd, buf, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    int err = errno;
    close(in);
    errno = err;
    return ok;
}

// A new file beside out, created exclusively without following a link: its
// descriptor with its name in part, or -1 with errno.
int create_beside(const std::string& out, std::string& part) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        part = temp_name_beside(out, attempt);
        int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes the new file beside out and fills it. 0 with its name in part; otherwise errno.
int place_beside(const Source& src, const std::string& out, std::string& part) {
    if (src.built) {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            part = temp_name_beside(out, attempt);
            // Within one file system the built file itself moves, without ever replacing anything.
            if (renameat2(AT_FDCWD, src.built->c_str(), AT_FDCWD, part.c_str(), RENAME_NOREPLACE) == 0) return 0;
            if (errno == EEXIST) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) return errno;
            break;
        }
    }
    int fd = create_beside(out, part);
    if (fd < 0) return errno;
    errno = 0;
    bool ok = src.built ? copy_into(src, fd) : write_all(fd, src.data, src.n);
    ok = ok && fsync(fd) == 0;
    int err = errno;
    // Some file systems report a failed write only here.
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (ok) return 0;
    unlink(part.c_str());
    return err ? err : EIO;
}

int deliver(const Source& src, const std::string& out) {
    std::string part;
    int err = place_beside(src, out, part);
    if (stop_asked(src)) {
        // After an error place_beside has already removed its own file, and part may name someone
        // else's.
        if (!err) unlink(part.c_str());
        return kOutputInterrupted;
    }
    if (!err && rename(part.c_str(), out.c_str()) != 0) {
        err = errno;
        unlink(part.c_str());
    }
    return err;
}

}  // namespace

std::string parent_dir(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int output_deliver_file(const std::string& built, const std::string& out, int (*interrupted)()) {
    struct stat st;
    if (lstat(built.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kOutputNoSource;
    Source src;
    src.built = &built;
    src.interrupted = interrupted;
    return deliver(src, out);
}

int output_deliver_bytes(const void* data, size_t n, const std::string& out) {
    Source src;
    src.data = static_cast<const char*>(data);
    src.n = n;
    return deliver(src, out);
}

int output_part_begin(const std::string& out, OutputPart& part) {
    int fd = create_beside(out, part.path);
    if (fd < 0) return errno;
    part.file = fdopen(fd, "wb");
    if (part.file) return 0;
    int err = errno;
    close(fd);
    unlink(part.path.c_str());
    return err;
}

int output_part_finish(OutputPart& part, const std::string& out, int (*interrupted)()) {
    FILE* f = part.file;
    part.file = nullptr;
    errno = 0;
    bool ok = std::fflush(f) == 0 && !std::ferror(f) && fsync(fileno(f)) == 0;
    int err = errno;
    // Some file systems report a failed write only at the close.
    if (std::fclose(f) != 0 && ok) ok = false, err = errno;
    if (ok && interrupted && interrupted()) ok = false, err = kOutputInterrupted;
    if (ok && rename(part.path.c_str(), out.c_str()) != 0) ok = false, err = errno;
    if (ok) return 0;
    unlink(part.path.c_str());
    return err ? err : EIO;
}

void output_part_abandon(OutputPart& part) {
    if (part.file) std::fclose(part.file);
    part.file = nullptr;
    unlink(part.path.c_str());
}

std::string output_error_text(int err) { return std::strerror(err); }
