#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <sys/resource.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "base/saturating.h"
#include "scan/dir_reader.h"

namespace {

// O_DIRECTORY makes the open fail on anything but a directory. O_NOFOLLOW is absent, so links to
// directories are followed.
const int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

bool finish_open(int fd, DirHandle& d, DirId& id) {
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int why = errno;
        close(fd);
        errno = why;
        return false;
    }
    d.fd = fd;
    id = DirId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}

// An entry that could not be examined: one that vanished since it was
// listed, or a link that leads nowhere, is simply not there; any other
// reason (a directory that may be listed but not searched) is the listing's.
void note_unexamined(DirListing& out) {
    if (out.error == 0 && errno != ENOENT && errno != ELOOP) out.error = errno;
}

bool dot_or_dotdot(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

// Where the one name of the file a link leads to is: its directory (by
// identity) and its name there, following a chain of links a bounded way.
bool find_link_target(int dirfd, const char* name, const DirId& file, EntryStat& e) {
    std::string at = name;
    int dir = dirfd;
    bool own = false;
    bool found = false;
    for (int hop = 0; hop < 40 && !found; ++hop) {
        char target[4096];
        // readlinkat writes no terminator, so one byte of the buffer is kept free for it.
        ssize_t n = readlinkat(dir, at.c_str(), target, sizeof target - 1);
        if (n <= 0) break;
        target[n] = '\0';
        std::string t(target, static_cast<size_t>(n));
        size_t slash = t.find_last_of('/');
        // Splits the target into directory and name: "x" gives "." and "x", "/x" gives "/" and
        // "x", "../a/x" gives "../a" and "x".
        std::string up = slash == std::string::npos ? "." : slash == 0 ? "/" : t.substr(0, slash);
        std::string base = slash == std::string::npos ? t : t.substr(slash + 1);
        // O_PATH is enough to start further lookups from and needs no read permission on the
        // directory.
        int next = openat(dir, up.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_PATH);
        // Closed only after the open that was relative to it, and only if opened here: dirfd
        // belongs to the caller.
        if (own) close(dir);
        if (next < 0) return false;
        dir = next;
        own = true;
        at = base;
        struct stat l;
        if (fstatat(dir, at.c_str(), &l, AT_SYMLINK_NOFOLLOW) != 0) break;
        // Another link: the next round reads it relative to the directory just opened.
        if (S_ISLNK(l.st_mode)) continue;
        struct stat d;
        // Only the very file the caller examined counts; if something else lies there, no target
        // is reported.
        if (static_cast<uint64_t>(l.st_ino) != file.ino || static_cast<uint64_t>(l.st_dev) != file.dev || fstat(dir, &d) != 0) break;
        e.target_dir = DirId{static_cast<uint64_t>(d.st_dev), static_cast<uint64_t>(d.st_ino)};
        e.target_name = at;
        found = true;
    }
    if (own) close(dir);
    return found;
}

// Under the switches: links looked at or not, sizes on disk, identities kept.
void classify_switched(int dirfd, const char* name, unsigned char type, DirListing& out) {
    const ReadMode& m = *out.mode;
    if (!m.excludes.empty() && listing_excludes(out, name)) return;
    struct stat st;
    bool via_link = false;
    if (m.switches.no_follow) {
        if (type == DT_LNK && !m.keep_entries) return;
        if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return note_unexamined(out);
    } else {
        if (fstatat(dirfd, name, &st, 0) != 0) return note_unexamined(out);
        via_link = type == DT_LNK;
        struct stat l;
        if (type == DT_UNKNOWN && fstatat(dirfd, name, &l, AT_SYMLINK_NOFOLLOW) == 0) via_link = S_ISLNK(l.st_mode);
    }
    EntryStat e;
    e.kind = S_ISREG(st.st_mode) ? EntryKind::file : S_ISDIR(st.st_mode) ? EntryKind::dir : EntryKind::other;
    e.via_link = via_link;
    e.nlink = static_cast<uint32_t>(st.st_nlink);
    e.asize = st.st_size;
    e.dsize = static_cast<int64_t>(st.st_blocks) * 512;
    e.mtime = static_cast<int64_t>(st.st_mtime);
    e.id = DirId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (via_link && m.switches.disk_usage && e.kind == EntryKind::file && e.nlink == 1)
        e.target_known = find_link_target(dirfd, name, e.id, e);
    listing_add(out, name, e);
}

void classify(int dirfd, const char* name, unsigned char type, DirListing& out) {
    if (out.mode) {
        classify_switched(dirfd, name, type, out);
        return;
    }
    struct stat st;
    if (fstatat(dirfd, name, &st, 0) != 0) return note_unexamined(out);
    if (S_ISREG(st.st_mode)) {
        out.files += 1;
        out.bytes = saturating_add(out.bytes, st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
        out.subdirs.emplace_back(name);
    }
}

}  // namespace

bool dir_open_root(const char* path, DirHandle& d, DirId& id) {
    return finish_open(open(path, kOpenFlags), d, id);
}

bool dir_open_child(const DirHandle& parent, const std::string& name, DirHandle& d, DirId& id) {
    return finish_open(openat(parent.fd, name.c_str(), kOpenFlags), d, id);
}

bool dir_open_dotdot(const DirHandle& child, DirHandle& d, DirId& id) {
    return finish_open(openat(child.fd, "..", kOpenFlags), d, id);
}

// Opening "." gives the new handle a read position of its own, which dup would share with the
// first.
bool dir_open_again(const DirHandle& d, DirHandle& out) {
    DirId id;
    return finish_open(openat(d.fd, ".", kOpenFlags), out, id);
}

bool dir_is_open(const DirHandle& d) { return d.fd >= 0; }

// Holds only while errno is still the failed open's, so ask before another call can overwrite it.
bool dir_out_of_handles() { return errno == EMFILE || errno == ENFILE; }

int dir_open_error() { return errno; }

namespace {

// Past this many the count is of no interest: the scan holds far fewer.
const int kCountedHandles = 1 << 16;

// Where the listing in /proc cannot be had, each number below limit is probed instead; fcntl fails
// on one that is not open.
int handles_in_use(int limit) {
#ifdef __linux__
    if (DIR* d = opendir("/proc/self/fd")) {
        int n = 0;
        while (struct dirent* e = readdir(d))
            if (!dot_or_dotdot(e->d_name)) ++n;
        closedir(d);
        return n - 1;  // the listing's own
    }
#endif
    int n = 0;
    for (int fd = 0; fd < limit; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++n;
    return n;
}

}  // namespace

// The soft limit is capped at 65536, which also bounds the probing. A limit of 1024 with 24 in use
// gives 1000; a limit lowered beneath what is already open gives 0.
int dir_handles_free() {
    struct rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return kCountedHandles;
    int limit = rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur > static_cast<rlim_t>(kCountedHandles)
                    ? kCountedHandles
                    : static_cast<int>(rl.rlim_cur);
    int used = handles_in_use(limit);
    return used < limit ? limit - used : 0;
}

void dir_close(DirHandle& d) {
    if (d.fd >= 0) close(d.fd);
    d.fd = -1;
}

#ifdef __linux__
// getdents64 straight into one reused buffer: no DIR allocation per directory.
void dir_read(const DirHandle& d, DirListing& out) {
    listing_reset(out);
    if (out.buf.size() < 64 * 1024) out.buf.resize(64 * 1024);
    for (;;) {
        ssize_t n = getdents64(d.fd, out.buf.data(), out.buf.size());
        if (n < 0 && out.error == 0) out.error = errno;
        if (n <= 0) break;
        for (ssize_t off = 0; off < n;) {
            const struct dirent64* e = reinterpret_cast<const struct dirent64*>(out.buf.data() + off);
            off += e->d_reclen;
            if (!dot_or_dotdot(e->d_name)) classify(d.fd, e->d_name, e->d_type, out);
        }
    }
}
#else
void dir_read(const DirHandle& d, DirListing& out) {
    listing_reset(out);
    int fd = dup(d.fd);
    if (fd < 0) {
        out.error = errno;
        return;
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
        out.error = errno;
        close(fd);
        return;
    }
    rewinddir(dir);
    errno = 0;
    while (struct dirent* e = readdir(dir)) {
        if (!dot_or_dotdot(e->d_name)) classify(d.fd, e->d_name, e->d_type, out);
        errno = 0;
    }
    if (errno != 0 && out.error == 0) out.error = errno;
    closedir(dir);
}
#endif

bool dir_own_sizes(const DirHandle& d, int64_t& asize, int64_t& dsize, int64_t& mtime) {
    struct stat st;
    if (fstat(d.fd, &st) != 0) return false;
    asize = st.st_size;
    dsize = static_cast<int64_t>(st.st_blocks) * 512;
    mtime = static_cast<int64_t>(st.st_mtime);
    return true;
}

#ifdef __linux__
namespace {

// statfs f_type values of the kernel's own file systems that hold no data.
const uint32_t kNoDataFileSystems[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x1cd1,      // devpts
    0x19800202,  // mqueue
    0x65735543,  // fusectl
    0xde5e81e4,  // efivarfs
    0x42494e4d,  // binfmt_misc
    0x6e736673,  // nsfs
};

}  // namespace

bool dir_holds_no_data(const DirHandle& d) {
    struct statfs s;
    // When the type cannot be read, the directory is treated as one that stores data.
    if (fstatfs(d.fd, &s) != 0) return false;
    uint32_t type = static_cast<uint32_t>(s.f_type);  // a signed word on some machines
    // Both sides are unsigned 32-bit values, so 0xcafe4a11, whose top bit is set, matches even
    // where f_type holds it as a negative number.
    for (uint32_t t : kNoDataFileSystems)
        if (t == type) return true;
    return false;
}
#else
bool dir_holds_no_data(const DirHandle&) { return false; }
#endif
