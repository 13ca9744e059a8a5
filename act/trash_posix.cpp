#include "act/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// A trash directory open as its two halves.
struct TrashDir {
    int files = -1, info = -1;
    std::string top;  // the top directory whose trash this is; empty for the home trash
    ~TrashDir() {
        if (files >= 0) close(files);
        if (info >= 0) close(info);
    }
};

// Opens name below at (made with mode 0700 when missing) as a directory,
// never through a link.
int open_dir_made(int at, const char* name) {
    if (mkdirat(at, name, 0700) != 0 && errno != EEXIST) return -1;
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool open_halves(int trash, TrashDir& out) {
    out.files = open_dir_made(trash, "files");
    out.info = open_dir_made(trash, "info");
    close(trash);
    return out.files >= 0 && out.info >= 0;
}

// $XDG_DATA_HOME, else ~/.local/share, made when missing.
std::string data_home() {
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x && x[0] == '/') return x;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/") + "/.local/share";
}

bool make_dirs(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool open_home_trash(dev_t dev, TrashDir& out, std::string& why) {
    const std::string home = data_home();
    struct stat st;
    if (!make_dirs(home) || stat(home.c_str(), &st) != 0) {
        why = home + ": " + std::strerror(errno);
        return false;
    }
    if (st.st_dev != dev) return false;
    int dir = open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int trash = dir < 0 ? -1 : open_dir_made(dir, "Trash");
    if (dir >= 0) close(dir);
    if (trash < 0 || !open_halves(trash, out)) {
        why = home + "/Trash: " + std::strerror(errno);
        return false;
    }
    return true;
}

// The top directory of the file system dir lies on: the highest directory
// above it on the same device.
std::string top_directory(const std::string& dir, dev_t dev) {
    std::string top = dir;
    while (top != "/") {
        std::string up = top.substr(0, top.rfind('/'));
        if (up.empty()) up = "/";
        struct stat st;
        if (stat(up.c_str(), &st) != 0 || st.st_dev != dev) break;
        top = up;
    }
    return top;
}

// $topdir/.Trash/$uid when $topdir/.Trash is a real directory with the sticky
// bit, else $topdir/.Trash-$uid, which must be the user's own directory.
bool open_top_trash(const std::string& top, TrashDir& out, std::string& why) {
    const std::string uid = std::to_string(getuid());
    int topfd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (topfd < 0) {
        why = top + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    int trash = -1;
    if (fstatat(topfd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        int shared = openat(topfd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (shared >= 0) {
            trash = open_dir_made(shared, uid.c_str());
            close(shared);
        }
    }
    if (trash < 0) {
        const std::string own = ".Trash-" + uid;
        trash = open_dir_made(topfd, own.c_str());
        if (trash >= 0 && (fstat(trash, &st) != 0 || st.st_uid != getuid())) {
            close(trash);
            trash = -1;
            errno = EPERM;
        }
        if (trash < 0) why = "no trash on the file system of " + top + " (" + own + ": " + std::strerror(errno) + ")";
    }
    close(topfd);
    if (trash < 0) return false;
    out.top = top;
    if (!open_halves(trash, out)) {
        why = top + ": trash: " + std::strerror(errno);
        return false;
    }
    return true;
}

// As a URI path: every byte but the unreserved ones and "/" as %XX.
std::string percent_encoded(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string local_time_now() {
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    char s[32];
    strftime(s, sizeof s, "%Y-%m-%dT%H:%M:%S", &tm);
    return s;
}

// The entry's absolute path, for the info file: the parent resolved.
std::string absolute_path(const RemovalTarget& t) {
    char buf[PATH_MAX];
    if (!realpath(t.parent.c_str(), buf)) return std::string();
    std::string p = buf;
    return (p == "/" ? p : p + "/") + t.name;
}

// Writes the info file under a name no other entry of the trash has,
// exclusively, and returns the name taken (empty when none could be written).
std::string write_info(const TrashDir& trash, const std::string& name, const std::string& original, std::string& why) {
    const std::string body =
        "[Trash Info]\nPath=" + percent_encoded(original) + "\nDeletionDate=" + local_time_now() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string info = candidate + ".trashinfo";
        int fd = openat(trash.info, info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = "trash: " + info + ": " + std::strerror(errno);
            return std::string();
        }
        struct stat st;
        const bool taken = fstatat(trash.files, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        const bool written = !taken && write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
        const int err = errno;
        close(fd);
        if (written) return candidate;
        unlinkat(trash.info, info.c_str(), 0);
        if (taken) continue;  // a file without its info: left as it is
        why = "trash: " + info + ": " + std::strerror(err);
        return std::string();
    }
    why = "trash: no free name for " + name;
    return std::string();
}

// Never over a file that took the name since it was found free.
bool rename_new(int from_dir, const std::string& from, int to_dir, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(from_dir, from.c_str(), to_dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    return renameat(from_dir, from.c_str(), to_dir, to.c_str()) == 0;
}

}  // namespace

TrashOutcome move_to_trash(const RemovalTarget& t) {
    TrashOutcome out;
    const intptr_t parent = open_removal_parent(t, out.error);
    if (parent < 0) return out;
    const int pfd = static_cast<int>(parent);
    struct stat st;
    if (!removal_entry_unchanged(parent, t, out.error) || fstatat(pfd, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (out.error.empty()) out.error = removal_path(t) + ": " + std::strerror(errno);
        close_removal_parent(parent);
        return out;
    }
    TrashDir trash;
    std::string why;
    const std::string original = absolute_path(t);
    if (original.empty()) {
        why = t.parent + ": " + std::strerror(errno);
    } else if (!open_home_trash(st.st_dev, trash, why) && why.empty()) {
        open_top_trash(top_directory(original.substr(0, original.rfind('/')), st.st_dev), trash, why);
    }
    if (trash.files < 0) {
        out.no_trash = true;
        out.error = removal_path(t) + ": " + (why.empty() ? std::string("no trash on its file system") : why);
        close_removal_parent(parent);
        return out;
    }
    // Below a top directory the path is written relative to it.
    const std::string recorded = trash.top.empty() ? original
                                 : original.substr(trash.top == "/" ? 1 : trash.top.size() + 1);
    const std::string as = write_info(trash, t.name, recorded, out.error);
    if (!as.empty()) {
        if (rename_new(pfd, t.name, trash.files, as)) {
            out.moved = true;
            out.trashed_as = as;
        } else {
            const int err = errno;
            unlinkat(trash.info, (as + ".trashinfo").c_str(), 0);
            out.no_trash = err == EXDEV;
            out.error = removal_path(t) + ": " + (err == EXDEV ? "the trash is on another file system"
                                                                : std::string(std::strerror(err)));
        }
    }
    close_removal_parent(parent);
    return out;
}
