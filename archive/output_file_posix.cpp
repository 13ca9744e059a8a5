/*
 * Delivers a built file in two steps: place_beside puts it under a hidden temporary name in the
 * target's own directory, and deliver_output then renames that over the target. Sharing the
 * directory keeps the last step a plain rename, which replaces the target at once. Errors travel
 * as errno values, with 0 for success, until deliver_output turns them into a message.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "archive/child_process.h"
#include "archive/output_file.h"
#include "archive/path_text.h"
#include "archive/refuse.h"
#include "base/exit_status.h"

namespace kelvowrap {

namespace {

// A hidden name beside out; the six characters change with every try.
std::string temp_name_beside(const std::string& out, unsigned attempt) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long v = static_cast<unsigned long>(std::time(nullptr)) * 2654435761u ^
                      static_cast<unsigned long>(getpid()) * 40503u ^ attempt * 2246822519u;
    std::string suffix;
    // Six base-36 digits, lowest first: v = 37 gives "bbaaaa".
    for (int i = 0; i < 6; ++i, v /= 36) suffix += kChars[v % 36];
    std::string dir = parent_dir(out);
    // The root's slash is dropped because one is added anyway: "/x" gives "/.x.part-" and the
    // suffix, not "//.x.part-".
    return (dir == "/" ? "" : dir) + "/." + base_name(out) + ".part-" + suffix;
}

bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        // write may take fewer bytes than asked; the loop goes on with the rest.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies built into the new file fd; false with errno set.
bool copy_into(const std::string& built, int fd) {
    int in = open(built.c_str(), O_RDONLY | O_CLOEXEC);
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
        // Asked once per block, so a signal stops a long copy early.
        if (interrupt_signal() || !write_all(fd, buf, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    // close may overwrite errno, which place_beside reads to learn why the copy failed.
    int err = errno;
    close(in);
    errno = err;
    // The data is flushed before the rename gives it the final name.
    return ok && fsync(fd) == 0;
}

// Makes the new file beside out and fills it. 0 with its name in part; otherwise errno.
int place_beside(const std::string& built, const std::string& out, std::string& part) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        part = temp_name_beside(out, attempt);
        // Within one file system the built file itself moves, without ever replacing anything.
        if (renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, part.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno == EEXIST) continue;
        // Another file system, or no support for a rename that refuses to replace, leads to the
        // copy below; any other error is final.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) return errno;
        int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        bool ok = copy_into(built, fd);
        int err = errno;
        // close can report a late write error, but it must not hide an earlier one.
        if (close(fd) != 0 && ok) ok = false, err = errno;
        if (ok) return 0;
        unlink(part.c_str());
        // A failed copy may leave errno at 0, which the caller would take for success.
        return err ? err : EIO;
    }
    return EEXIST;
}

}  // namespace

std::string parent_dir(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", and "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

int deliver_output(const std::string& built, const std::string& out) {
    struct stat st;
    // lstat does not follow a link, so a link in place of the built file is refused too.
    if (lstat(built.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse(kExitCannot, "cannot write %s: the tool made no file", out.c_str());
    std::string part;
    int err = place_beside(built, out, part);
    // A signal outranks err: an interrupted copy ends with the signal's status, not with a write
    // error.
    if (int sig = interrupt_signal()) {
        if (!err) unlink(part.c_str());
        return kRunSignalBase + sig;
    }
    if (!err && rename(part.c_str(), out.c_str()) != 0) {
        err = errno;
        unlink(part.c_str());
    }
    if (err) return refuse(kExitCannot, "cannot write %s: %s", out.c_str(), std::strerror(err));
    return kExitOk;
}

}  // namespace kelvowrap
