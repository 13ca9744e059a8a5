// The platform's side of the scan: open a directory relative to an open parent,
// read it once, and name it by device and inode so that a directory met again
// through another link can be told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/dir_id.h"
#include "scan/entry_records.h"
#include "scan/read_mode.h"

#ifdef _WIN32
struct DirHandle {
    std::wstring path;  // absolute, with the \\?\ prefix; empty when closed
};
#else
struct DirHandle {
    int fd = -1;
};
#endif

// What one read of a directory yields: its regular files and its subdirectories.
// Reused between directories so that its buffers are allocated once.
struct DirListing {
    long files = 0;
    int64_t bytes = 0;
    std::vector<std::string> subdirs;
    std::vector<char> buf;  // platform scratch space
    const ReadMode* mode = nullptr;  // null: the plain count, with none of what follows
    std::string path;  // the directory's path as the report writes it, when patterns need it
    DirRecords rec;
    // The first reason, as an errno value, why the listing or an entry of it
    // could not be read (0: everything was); an entry that vanished or a
    // dangling link is no such reason.
    int error = 0;
    // Under ReadMode::keep_largest, the sizes of the largest files this
    // reader has met, as a heap with the smallest first.
    std::vector<int64_t> largest;
    // Under ReadMode::keep_types, the files this reader has counted by type.
    TypeTotals types;
};

// What the platform found out about one entry, for a read under a ReadMode.
struct EntryStat {
    EntryKind kind = EntryKind::other;
    bool via_link = false;
    // Another entry may lead to the same file though neither says so (wine
    // shows a link to a file as a plain file): counted once by its identity.
    bool may_repeat = false;
    uint32_t nlink = 1;
    int64_t asize = 0, dsize = 0;
    int64_t mtime = 0;
    DirId id;
    // For a followed link to a file of one link, when found: the directory
    // holding the file's own name, and that name.
    bool target_known = false;
    DirId target_dir;
    std::string target_name;
};

void listing_reset(DirListing& out);
// True when a pattern leaves the entry out (and then notes it for an export).
bool listing_excludes(DirListing& out, const char* name);
void listing_add(DirListing& out, const char* name, const EntryStat& e);

bool dir_open_root(const char* path, DirHandle& d, DirId& id);
// Follows symbolic links, like the classification of entries does.
bool dir_open_child(const DirHandle& parent, const std::string& name, DirHandle& d, DirId& id);
// The directory's own parent as the file system sees it (after a link it may not be ours).
bool dir_open_dotdot(const DirHandle& child, DirHandle& d, DirId& id);
// Another handle on a directory already open, for a reader that outlives the first.
bool dir_open_again(const DirHandle& d, DirHandle& out);
bool dir_is_open(const DirHandle& d);
// After a failed open on this thread: true when it failed for want of a free
// descriptor (the process's or the system's), not because of the directory.
bool dir_out_of_handles();
// After a failed open on this thread: why, as an errno value (ENOENT, ENOTDIR, EACCES...).
int dir_open_error();
// How many more descriptors this process may open now (a large number where
// a handle holds none).
int dir_handles_free();
void dir_close(DirHandle& d);

// Reads every entry once, from a handle fresh from one of the opens above;
// entries that cannot be examined are skipped, and out.error says why.
// Other kinds than regular files and directories are ignored.
void dir_read(const DirHandle& d, DirListing& out);

// True for a directory on a file system the kernel makes up as it is read
// (proc, sysfs, cgroup, debugfs and the like): it stores no data, and its web
// of links leads everywhere. Known by the file system's type, not by its path.
bool dir_holds_no_data(const DirHandle& d);

// The directory's own length, space on disk and modification time, for the root's line of an export.
bool dir_own_sizes(const DirHandle& d, int64_t& asize, int64_t& dsize, int64_t& mtime);
