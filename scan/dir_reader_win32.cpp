// Directories are named by absolute \\?\ paths, so that no depth runs into the
// old 260-character limit, and each is listed once with FindFirstFileExW: the
// listing carries every file's size, so a plain file costs no call of its own.
#include <windows.h>

#include <cerrno>

#include "scan/dir_reader.h"
#include "base/long_path_win32.h"
#include "base/saturating.h"
#include "base/utf16_win32.h"

namespace {

bool ends_with_separator(const std::wstring& p) { return !p.empty() && p.back() == L'\\'; }

// What a path leads to, through any link or junction; directories need the
// backup-semantics flag to be opened at all.
bool follow(const std::wstring& path, DWORD access, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok;
}

// A directory is named by its path; the volume and file index identify it.
// Asking for the right to list it makes one we may not read fail here, as its
// open does on POSIX, instead of counting as an empty directory.
bool finish_open(std::wstring path, DirHandle& d, DirId& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!follow(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, info)) return false;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    id = DirId{info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    d.path = std::move(path);
    return true;
}

std::wstring child_path(const std::wstring& parent, const wchar_t* name, size_t n) {
    std::wstring p;
    p.reserve(parent.size() + 1 + n);
    p = parent;
    if (!ends_with_separator(p)) p += L'\\';
    p.append(name, n);
    return p;
}

bool dot_or_dotdot(const wchar_t* n) { return n[0] == L'.' && (n[1] == L'\0' || (n[1] == L'.' && n[2] == L'\0')); }

void add_file(DirListing& out, DWORD high, DWORD low) {
    out.files += 1;
    // A size past the signed range (only a damaged volume reports one) counts as the largest.
    uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
    out.bytes = saturating_add(out.bytes, size > INT64_MAX ? INT64_MAX : static_cast<int64_t>(size));
}

void add_subdir(DirListing& out, const wchar_t* name) {
    out.subdirs.emplace_back();
    wide_to_utf8(name, -1, out.subdirs.back());
}

// A link or junction counts as what it leads to, as a followed link does on
// POSIX, and one that leads nowhere is skipped. Other reparse points (cloud
// placeholders, compressed system files) are what the listing says they are.
bool leads_elsewhere(const WIN32_FIND_DATAW& fd) {
    return fd.dwReserved0 == 0 || IsReparseTagNameSurrogate(fd.dwReserved0);  // wine reports no tag
}

void classify_link(const DirHandle& d, const WIN32_FIND_DATAW& fd, DirListing& out) {
    BY_HANDLE_FILE_INFORMATION target;
    if (!follow(child_path(d.path, fd.cFileName, wcslen(fd.cFileName)), FILE_READ_ATTRIBUTES, target)) return;
    if (target.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        add_subdir(out, fd.cFileName);
    else if (!(target.dwFileAttributes & FILE_ATTRIBUTE_DEVICE))
        add_file(out, target.nFileSizeHigh, target.nFileSizeLow);
}

// A FILETIME (100 ns steps since 1601) as POSIX counts time.
int64_t unix_seconds(const FILETIME& t) {
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    return (ticks - 116444736000000000LL) / 10000000;
}

// What the file system says about the entry itself, through any link: its
// identity, its links, and the space it was given.
bool examine(const std::wstring& path, EntryStat& e) {
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_STANDARD_INFO standard;
    bool ok = GetFileInformationByHandle(h, &info);
    bool sized = ok && GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard);
    CloseHandle(h);
    if (!ok) return false;
    DWORD a = info.dwFileAttributes;
    e.kind = (a & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::dir : (a & FILE_ATTRIBUTE_DEVICE) ? EntryKind::other : EntryKind::file;
    e.nlink = info.nNumberOfLinks ? info.nNumberOfLinks : 1;
    e.asize = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    e.dsize = sized ? standard.AllocationSize.QuadPart : e.asize;
    e.mtime = unix_seconds(info.ftLastWriteTime);
    e.id = DirId{info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

// Under the switches: links looked at or not, sizes on disk, identities kept.
// Only what the listing does not tell costs a call of its own.
void classify_switched(const DirHandle& d, const WIN32_FIND_DATAW& fd, DirListing& out) {
    const ReadMode& m = *out.mode;
    std::string name;
    wide_to_utf8(fd.cFileName, -1, name);
    if (!m.excludes.empty() && listing_excludes(out, name.c_str())) return;
    DWORD a = fd.dwFileAttributes;
    bool link = (a & FILE_ATTRIBUTE_REPARSE_POINT) && leads_elsewhere(fd);
    EntryStat e;
    if (link && m.switches.no_follow) {
        if (m.keep_entries) listing_add(out, name.c_str(), e);  // noted as neither file nor directory
        return;
    }
    bool dir = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool ask = link || m.switches.disk_usage || m.keep_entries || (dir && m.switches.one_file_system);
    if (ask) {
        if (!examine(child_path(d.path, fd.cFileName, wcslen(fd.cFileName)), e)) return;
        e.via_link = link;
        e.may_repeat = true;  // a link to a file may look like the file itself
    } else {
        e.kind = dir ? EntryKind::dir : (a & FILE_ATTRIBUTE_DEVICE) ? EntryKind::other : EntryKind::file;
        e.asize = static_cast<int64_t>((static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow);
        e.dsize = e.asize;
        e.mtime = unix_seconds(fd.ftLastWriteTime);
    }
    listing_add(out, name.c_str(), e);
}

void classify(const DirHandle& d, const WIN32_FIND_DATAW& fd, DirListing& out) {
    if (out.mode) {
        classify_switched(d, fd, out);
        return;
    }
    DWORD a = fd.dwFileAttributes;
    if ((a & FILE_ATTRIBUTE_REPARSE_POINT) && leads_elsewhere(fd)) {
        classify_link(d, fd, out);
    } else if (a & FILE_ATTRIBUTE_DIRECTORY) {
        add_subdir(out, fd.cFileName);
    } else if (!(a & FILE_ATTRIBUTE_DEVICE)) {
        add_file(out, fd.nFileSizeHigh, fd.nFileSizeLow);
    }
}

}  // namespace

bool dir_open_root(const char* path, DirHandle& d, DirId& id) { return finish_open(extended_path(path), d, id); }

bool dir_open_child(const DirHandle& parent, const std::string& name, DirHandle& d, DirId& id) {
    std::wstring wname = utf8_to_wide(name);
    if (wname.empty()) return false;
    return finish_open(child_path(parent.path, wname.data(), wname.size()), d, id);
}

// \\?\ paths are not normalised, so ".." cannot be appended; the parent by name
// is what the caller checks against the directory it came from.
bool dir_open_dotdot(const DirHandle& child, DirHandle& d, DirId& id) {
    size_t cut = child.path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut < 4) return false;
    std::wstring up = child.path.substr(0, cut);
    if (up.size() == 6 && up[5] == L':') up += L'\\';  // \\?\C: -> \\?\C:\ (the drive's root)
    return finish_open(std::move(up), d, id);
}

// A path holds nothing open, so a copy is as good as a second open.
bool dir_open_again(const DirHandle& d, DirHandle& out) {
    out = d;
    return true;
}

bool dir_is_open(const DirHandle& d) { return !d.path.empty(); }

// A handle is a path: opening one holds nothing.
bool dir_out_of_handles() { return false; }

// The reports print strerror's text, the same words on every platform.
int dir_open_error() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        default:
            return EIO;
    }
}

int dir_handles_free() { return 1 << 16; }

void dir_close(DirHandle& d) { d.path.clear(); }

void dir_read(const DirHandle& d, DirListing& out) {
    listing_reset(out);
    std::wstring pattern = child_path(d.path, L"*", 1);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) out.error = dir_open_error();
        return;
    }
    do {
        if (!dot_or_dotdot(fd.cFileName)) classify(d, fd, out);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// Windows has no file systems made up by the kernel under a directory tree.
bool dir_holds_no_data(const DirHandle&) { return false; }

bool dir_own_sizes(const DirHandle& d, int64_t& asize, int64_t& dsize, int64_t& mtime) {
    EntryStat e;
    if (!examine(d.path, e)) return false;
    asize = e.asize;
    dsize = e.dsize;
    mtime = e.mtime;
    return true;
}
