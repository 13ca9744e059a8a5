#include "act/removal.h"

#include <windows.h>

#include <vector>

#include "base/long_path_win32.h"
#include "base/utf16_win32.h"
#include "scan/path_join.h"

// Windows has no directory descriptors to walk from: every entry is opened as
// itself (a reparse point as the point, never what it leads to), checked by
// its file id against what was seen, and deleted through that same handle.

namespace {

struct Seen {
    DWORD attributes = 0;
    DirId id;
    DWORD links = 1;
    int64_t asize = 0, dsize = 0;
};

std::string why(const std::string& path, DWORD err) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string s = text ? wide_to_utf8(text) : "error " + std::to_string(err);
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) s.pop_back();
    return path + ": " + s;
}

// Opens the entry itself, never through a reparse point, with the right to delete it.
HANDLE open_itself(const std::wstring& path, bool del) {
    return CreateFileW(path.c_str(), (del ? DELETE : 0) | FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool look(HANDLE h, Seen& s) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    FILE_STANDARD_INFO standard;
    s.attributes = info.dwFileAttributes;
    s.id = DirId{info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    s.links = info.nNumberOfLinks ? info.nNumberOfLinks : 1;
    s.asize = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    s.dsize = GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)
                  ? standard.AllocationSize.QuadPart
                  : s.asize;
    return true;
}

bool is_dir(const Seen& s) { return (s.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool is_point(const Seen& s) { return (s.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// Deletes what h is open on; a read-only file loses that attribute first.
bool delete_open(HANDLE h, const Seen& s) {
    if (s.attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO b = {};
        b.FileAttributes = (s.attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(h, FileBasicInfo, &b, sizeof b);
    }
    FILE_DISPOSITION_INFO d = {TRUE};
    return SetFileInformationByHandle(h, FileDispositionInfo, &d, sizeof d) != 0;
}

void count_file(const Seen& s, bool disk_usage, RemovalOutcome& out) {
    if (is_dir(s) || is_point(s)) return;
    out.files += 1;
    if (!disk_usage) out.bytes += s.asize;
    else if (s.links > 1) out.shared_left = true;
    else out.bytes += s.dsize;
}

struct Child {
    std::wstring name;
    uint64_t id;  // its file index, as the directory lists it
};

// The entries of the directory open as h, read through that handle: a path
// opened again could lead elsewhere.
std::vector<Child> children(HANDLE h, DWORD& err) {
    std::vector<Child> out;
    std::vector<unsigned char> buf(64 * 1024);
    err = 0;
    for (FILE_INFO_BY_HANDLE_CLASS c = FileIdBothDirectoryRestartInfo;; c = FileIdBothDirectoryInfo) {
        if (!GetFileInformationByHandleEx(h, c, buf.data(), static_cast<DWORD>(buf.size()))) {
            err = GetLastError();
            if (err == ERROR_NO_MORE_FILES) err = 0;
            return out;
        }
        for (size_t at = 0;;) {
            const auto* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buf.data() + at);
            std::wstring n(e->FileName, e->FileNameLength / sizeof(wchar_t));
            if (n != L"." && n != L"..") out.push_back(Child{std::move(n), static_cast<uint64_t>(e->FileId.QuadPart)});
            if (!e->NextEntryOffset) break;
            at += e->NextEntryOffset;
        }
    }
}

// Removes the entry open as h (seen as s) and, for a directory, what it holds
// first; a reparse point or another volume below is not entered. True when
// the entry went.
bool remove_open(HANDLE h, const Seen& s, const std::wstring& wpath, const std::string& path, DWORD volume,
                 bool disk_usage, RemovalOutcome& out) {
    if (is_dir(s) && !is_point(s)) {
        DWORD err;
        bool kept = false;
        for (const Child& ch : children(h, err)) {
            const std::wstring wsub = wpath + L"\\" + ch.name;
            const std::string sub = path_join(path, wide_to_utf8(ch.name));
            HANDLE c = open_itself(wsub, true);
            Seen cs;
            if (c == INVALID_HANDLE_VALUE || !look(c, cs)) {
                out.errors.push_back(why(sub, GetLastError()));
                if (c != INVALID_HANDLE_VALUE) CloseHandle(c);
                kept = true;
                continue;
            }
            if (ch.id != 0 && cs.id.ino != ch.id) {
                out.errors.push_back(sub + ": changed while being removed, left alone");
                kept = true;
            } else if (is_dir(cs) && cs.id.dev != volume) {
                out.errors.push_back(sub + ": a mount point, not entered");
                kept = true;
            } else if (!remove_open(c, cs, wsub, sub, volume, disk_usage, out)) {
                kept = true;
            }
            CloseHandle(c);
        }
        if (err) {
            out.errors.push_back(why(path, err));
            kept = true;
        }
        if (kept) return false;
    }
    if (!delete_open(h, s)) {
        out.errors.push_back(why(path, GetLastError()));
        return false;
    }
    out.touched = true;
    count_file(s, disk_usage, out);
    return true;
}

// h: the entry opened as itself (or not at all).
bool entry_unchanged(HANDLE h, const RemovalTarget& t, Seen& s, std::string& reason) {
    const std::string path = removal_path(t);
    if (h == INVALID_HANDLE_VALUE || !look(h, s)) {
        reason = why(path, GetLastError());
        return false;
    }
    if (t.link ? !is_point(s) : is_point(s) || !(s.id == t.id) || t.dir != is_dir(s)) {
        reason = path + (is_point(s) && !t.link ? ": now a link" : ": changed since the scan") + ", left alone";
        return false;
    }
    return true;
}

}  // namespace

bool removal_entry_unchanged(intptr_t, const RemovalTarget& t, std::string& reason) {
    HANDLE h = open_itself(extended_path(removal_path(t)), false);
    Seen s;
    const bool same = entry_unchanged(h, t, s, reason);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return same;
}

intptr_t open_removal_parent(const RemovalTarget& t, std::string& reason) {
    HANDLE h = CreateFileW(extended_path(t.parent).c_str(), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    Seen s;
    if (h == INVALID_HANDLE_VALUE || !look(h, s)) {
        reason = why(t.parent, GetLastError());
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return -1;
    }
    if (!(s.id == t.parent_id)) {
        reason = t.parent + ": not the directory scanned, left alone";
        CloseHandle(h);
        return -1;
    }
    return reinterpret_cast<intptr_t>(h);
}

void close_removal_parent(intptr_t parent) {
    if (parent != -1) CloseHandle(reinterpret_cast<HANDLE>(parent));
}

RemovalOutcome remove_entry(const RemovalTarget& t, bool disk_usage) {
    RemovalOutcome out;
    const std::string path = removal_path(t);
    std::string reason;
    // Held open while the entry goes, so that its parent cannot be swapped meanwhile.
    const intptr_t parent = open_removal_parent(t, reason);
    if (parent == -1) {
        out.errors.push_back(reason);
        return out;
    }
    const std::wstring wpath = extended_path(path);
    HANDLE h = open_itself(wpath, true);
    Seen s;
    if (!entry_unchanged(h, t, s, reason)) {
        out.errors.push_back(reason);
    } else if (is_dir(s) && !is_point(s) && s.id.dev != t.parent_id.dev) {
        out.errors.push_back(path + ": a mount point, not entered");
    } else {
        out.gone = remove_open(h, s, wpath, path, s.id.dev, disk_usage, out);
        if (t.link) out.files = 0, out.bytes = 0;
    }
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    close_removal_parent(parent);
    return out;
}
