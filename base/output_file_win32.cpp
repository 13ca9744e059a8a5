#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "base/output_file.h"
#include "base/utf16_win32.h"

namespace {

std::wstring part_name(const std::string& out, unsigned attempt) {
    char suffix[16];
    unsigned long v = GetTickCount() ^ (GetCurrentProcessId() << 8) ^ attempt * 7919u;
    std::snprintf(suffix, sizeof suffix, "%06lu", v % 1000000ul);
    size_t slash = out.find_last_of("/\\");
    std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
    // C:\out\r.csv with suffix 012345 becomes C:\out/.r.csv.part-012345; Win32 takes both
    // separators.
    return utf8_to_wide(parent_dir(out) + "/." + name + ".part-" + suffix);
}

// A new file that was not there before (CREATE_NEW never opens an existing
// name, a link included), filled with the bytes and flushed. 0 or the Win32 error.
DWORD write_new(const std::wstring& part, const char* data, size_t n) {
    HANDLE h = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Returned before the delete below: the name may belong to a file that is not ours.
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD err = 0;
    while (n > 0 && !err) {
        // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes 1, 1 and 0.5.
        DWORD step = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n), done = 0;
        if (!WriteFile(h, data, step, &done, nullptr) || done == 0) err = done == 0 && !GetLastError() ? ERROR_DISK_FULL : GetLastError();
        data += done;
        n -= done;
    }
    if (!err && !FlushFileBuffers(h)) err = GetLastError();
    if (!CloseHandle(h) && !err) err = GetLastError();
    // Only after the close, since the handle was opened with no sharing and would block the
    // delete.
    if (err) DeleteFileW(part.c_str());
    return err;
}

// Renames part over out; 0 or the Win32 error, with part removed.
DWORD put_in_place(const std::wstring& part, const std::string& out) {
    std::wstring to = utf8_to_wide(out);
    if (MoveFileExW(part.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    // Read before DeleteFileW, which may overwrite the last error.
    DWORD err = GetLastError();
    DeleteFileW(part.c_str());
    return err;
}

}  // namespace

std::string parent_dir(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Without MOVEFILE_REPLACE_EXISTING a move never replaces anything, so the new
// name beside out is created exclusively; across volumes it is a copy.
int output_deliver_file(const std::string& built, const std::string& out, int (*interrupted)()) {
    std::wstring from = utf8_to_wide(built);
    DWORD attr = GetFileAttributesW(from.c_str());
    // A symbolic link shows here as a reparse point, so it is refused rather than followed.
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return kOutputNoSource;
    std::wstring part;
    DWORD err = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && err == ERROR_FILE_EXISTS; ++attempt) {
        part = part_name(out, attempt);
        const DWORD how = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
        err = MoveFileExW(from.c_str(), part.c_str(), how) ? 0 : GetLastError();
        if (err && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) DeleteFileW(part.c_str());
        // Both codes mean a taken name; folding them into one lets the loop test a single value.
        if (err == ERROR_ALREADY_EXISTS) err = ERROR_FILE_EXISTS;
    }
    if (interrupted && interrupted()) {
        if (!err) DeleteFileW(part.c_str());
        return kOutputInterrupted;
    }
    if (!err) err = put_in_place(part, out);
    return static_cast<int>(err);
}

int output_deliver_bytes(const void* data, size_t n, const std::string& out) {
    std::wstring part;
    DWORD err = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS); ++attempt) {
        part = part_name(out, attempt);
        err = write_new(part, static_cast<const char*>(data), n);
    }
    if (!err) err = put_in_place(part, out);
    return static_cast<int>(err);
}

int output_part_begin(const std::string& out, OutputPart& part) {
    DWORD err = ERROR_FILE_EXISTS;
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring wide;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        wide = part_name(out, attempt);
        h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        err = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(err);
    part.path = wide_to_utf8(wide);
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    part.file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (part.file) return 0;
    if (fd < 0) CloseHandle(h);
    else _close(fd);
    DeleteFileW(wide.c_str());
    return ERROR_NOT_ENOUGH_MEMORY;
}

int output_part_finish(OutputPart& part, const std::string& out, int (*interrupted)()) {
    FILE* f = part.file;
    part.file = nullptr;
    std::wstring wide = utf8_to_wide(part.path);
    DWORD err = 0;
    if (std::fflush(f) != 0 || std::ferror(f)) err = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    if (!err && !FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))))) err = GetLastError();
    if (std::fclose(f) != 0 && !err) err = ERROR_WRITE_FAULT;
    if (!err && interrupted && interrupted()) {
        DeleteFileW(wide.c_str());
        return kOutputInterrupted;
    }
    if (err) {
        DeleteFileW(wide.c_str());
        return static_cast<int>(err);
    }
    return static_cast<int>(put_in_place(wide, out));
}

void output_part_abandon(OutputPart& part) {
    if (part.file) std::fclose(part.file);
    part.file = nullptr;
    DeleteFileW(utf8_to_wide(part.path).c_str());
}

std::string output_error_text(int err) { return "Windows error " + std::to_string(static_cast<unsigned long>(err)); }
