/*
 * Converts each path to UTF-16 and asks the wide C runtime about its status, size and type, with
 * 64-bit sizes and offsets. Comparing two paths needs the Win32 API instead, through a handle to
 * each file.
 */
#include <sys/stat.h>
#include <windows.h>

#include "archive/file_status.h"
#include "base/utf16_win32.h"

namespace kelvowrap {

const char kPathListSeparator = ';';
const char* const kNameSeparators = "/\\:";

// st is filled only on success, so callers test the result before they read it.
static bool stat_path(const std::string& path, struct _stati64& st) {
    return _wstati64(utf8_to_wide(path).c_str(), &st) == 0;
}

long long file_size(const std::string& path) {
    struct _stati64 st;
    return stat_path(path, st) ? static_cast<long long>(st.st_size) : -1;
}

bool path_exists(const std::string& path) {
    struct _stati64 st;
    return stat_path(path, st);
}

bool is_regular_file(const std::string& path) {
    struct _stati64 st;
    return stat_path(path, st) && (st.st_mode & _S_IFMT) == _S_IFREG;
}

// Windows has no execute bit.
bool is_executable_file(const std::string& path) { return is_regular_file(path); }

bool same_file(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    bool ok[2] = {false, false};
    BY_HANDLE_FILE_INFORMATION* info[2] = {&ia, &ib};
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        // Full sharing lets a file be examined while another program has it open for writing.
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        // An access of 0 is enough to query the file, and without FILE_FLAG_BACKUP_SEMANTICS a
        // directory could not be opened.
        HANDLE h = CreateFileW(utf8_to_wide(*paths[i]).c_str(), 0, share, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        ok[i] = GetFileInformationByHandle(h, info[i]) != 0;
        CloseHandle(h);
    }
    return ok[0] && ok[1] && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

FILE* open_regular_file(const std::string& path, bool& not_regular) {
    not_regular = false;
    struct _stati64 st;
    // A path whose status cannot be read goes on to _wfopen, which sets errno for the caller.
    if (stat_path(path, st) && (st.st_mode & _S_IFMT) != _S_IFREG) {
        not_regular = true;
        return nullptr;
    }
    return _wfopen(utf8_to_wide(path).c_str(), L"rb");
}

int64_t tell_file(FILE* f) { return _ftelli64(f); }

bool seek_file(FILE* f, int64_t pos) { return _fseeki64(f, pos, SEEK_SET) == 0; }

}  // namespace kelvowrap
