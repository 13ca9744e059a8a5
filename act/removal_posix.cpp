#include "act/removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "scan/path_join.h"

namespace {

std::string why(const std::string& path, int err) { return path + ": " + std::strerror(err); }

bool same(const struct stat& st, const DirId& id) {
    return static_cast<uint64_t>(st.st_dev) == id.dev && static_cast<uint64_t>(st.st_ino) == id.ino;
}

// The mount a name lies on: a bind mount of the same device is another one.
// 0 where the kernel cannot tell, and the device alone then decides.
uint64_t mount_id(int dir, const char* name) {
#ifdef STATX_MNT_ID
    struct statx sx;
    if (statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID))
        return sx.stx_mnt_id;
#else
    (void)dir;
    (void)name;
#endif
    return 0;
}

// The mount a removal stays on: what lies on another is not entered.
struct Mount {
    uint64_t dev = 0, id = 0;
    bool holds(const struct stat& st, uint64_t mnt) const {
        return static_cast<uint64_t>(st.st_dev) == dev && (mnt == 0 || id == 0 || mnt == id);
    }
};

// A file removed: counted as the scan counts it.
void count_file(const struct stat& st, bool disk_usage, RemovalOutcome& out) {
    if (!S_ISREG(st.st_mode)) return;
    out.files += 1;
    if (!disk_usage) {
        out.bytes += st.st_size;
    } else if (st.st_nlink > 1) {
        out.shared_left = true;  // its space stays with its other name
    } else {
        out.bytes += static_cast<int64_t>(st.st_blocks) * 512;
    }
}

struct Level {
    DIR* dir;
    std::string path;
    bool kept = false;  // something in it stays, so it cannot go
};

// Opens name in parent as a directory, never through a link, and only when it
// is still what seen says; -1 with the reason listed otherwise.
int enter(int parent, const char* name, const std::string& path, const struct stat& seen, RemovalOutcome& out) {
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        out.errors.push_back(why(path, errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) {
        out.errors.push_back(path + ": changed while being removed, left alone");
        close(fd);
        return -1;
    }
    return fd;
}

// Empties and removes the directory open as fd (already checked), depth
// first with one descriptor per level.
void remove_tree(int parent, const std::string& name, int fd, const std::string& path, const Mount& m,
                 bool disk_usage, RemovalOutcome& out) {
    std::vector<Level> levels;
    std::vector<std::string> names{name};  // each level's name in the level above
    DIR* d = fdopendir(fd);
    if (!d) {
        out.errors.push_back(why(path, errno));
        close(fd);
        return;
    }
    levels.push_back(Level{d, path});
    while (!levels.empty()) {
        Level& top = levels.back();
        const int at = dirfd(top.dir);
        errno = 0;
        dirent* e = readdir(top.dir);
        if (!e) {
            if (errno) {
                out.errors.push_back(why(top.path, errno));
                top.kept = true;
            }
            const bool kept = top.kept;
            const std::string gone_path = top.path;
            closedir(top.dir);
            levels.pop_back();
            const std::string gone_name = names.back();
            names.pop_back();
            const int above = levels.empty() ? parent : dirfd(levels.back().dir);
            if (!kept && unlinkat(above, gone_name.c_str(), AT_REMOVEDIR) == 0) {
                out.touched = true;
                if (levels.empty()) out.gone = true;
                continue;
            }
            if (!kept) out.errors.push_back(why(gone_path, errno));
            if (!levels.empty()) levels.back().kept = true;
            continue;
        }
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        std::string sub = path_join(top.path, e->d_name);
        struct stat st;
        if (fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // gone meanwhile
            out.errors.push_back(why(sub, errno));
            top.kept = true;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!m.holds(st, mount_id(at, e->d_name))) {
                out.errors.push_back(sub + ": a mount point, not entered");
                top.kept = true;
                continue;
            }
            int cfd = enter(at, e->d_name, sub, st, out);
            DIR* cd = cfd < 0 ? nullptr : fdopendir(cfd);
            if (!cd) {
                if (cfd >= 0) {
                    out.errors.push_back(why(sub, errno));
                    close(cfd);
                }
                top.kept = true;
                continue;
            }
            names.push_back(e->d_name);
            levels.push_back(Level{cd, std::move(sub)});  // top is not used past here
            continue;
        }
        if (unlinkat(at, e->d_name, 0) != 0) {
            out.errors.push_back(why(sub, errno));
            top.kept = true;
            continue;
        }
        out.touched = true;
        count_file(st, disk_usage, out);
    }
}

}  // namespace

namespace {

bool entry_unchanged(int parent, const RemovalTarget& t, struct stat& st, std::string& reason) {
    const std::string path = removal_path(t);
    struct stat to;
    if (fstatat(parent, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        reason = why(path, errno);
        return false;
    }
    const bool now_link = S_ISLNK(st.st_mode);
    if (t.link ? !now_link || fstatat(parent, t.name.c_str(), &to, 0) != 0 || !same(to, t.id)
               : now_link || !same(st, t.id) || t.dir != S_ISDIR(st.st_mode)) {
        reason = path + (now_link && !t.link ? ": now a symbolic link" : ": changed since the scan") + ", left alone";
        return false;
    }
    return true;
}

}  // namespace

bool removal_entry_unchanged(intptr_t parent, const RemovalTarget& t, std::string& reason) {
    struct stat st;
    return entry_unchanged(static_cast<int>(parent), t, st, reason);
}

intptr_t open_removal_parent(const RemovalTarget& t, std::string& reason) {
    int fd = open(t.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = why(t.parent, errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !same(st, t.parent_id)) {
        reason = t.parent + ": not the directory scanned, left alone";
        close(fd);
        return -1;
    }
    return fd;
}

void close_removal_parent(intptr_t parent) {
    if (parent >= 0) close(static_cast<int>(parent));
}

RemovalOutcome remove_entry(const RemovalTarget& t, bool disk_usage) {
    RemovalOutcome out;
    const std::string path = removal_path(t);
    std::string reason;
    const int parent = static_cast<int>(open_removal_parent(t, reason));
    if (parent < 0) {
        out.errors.push_back(reason);
        return out;
    }
    struct stat st;
    const char* name = t.name.c_str();
    if (!entry_unchanged(parent, t, st, reason)) {
        out.errors.push_back(reason);
    } else if (!S_ISDIR(st.st_mode)) {
        if (unlinkat(parent, name, 0) == 0) {
            out.gone = out.touched = true;
            if (!t.link) count_file(st, disk_usage, out);
        } else {
            out.errors.push_back(why(path, errno));
        }
    } else {
        struct stat pst;
        fstat(parent, &pst);
        Mount m{static_cast<uint64_t>(pst.st_dev), mount_id(parent, ".")};
        if (!m.holds(st, mount_id(parent, name))) {
            out.errors.push_back(path + ": a mount point, not entered");
        } else {
            const int fd = enter(parent, name, path, st, out);
            if (fd >= 0) remove_tree(parent, t.name, fd, path, m, disk_usage, out);
        }
    }
    close(parent);
    return out;
}
