/*
 * Delivers by two moves: the built file goes to an unused hidden name beside the target, then
 * replaces the target. err holds 0 or the Windows error code throughout, and a signal or a failed
 * second move deletes the temporary file.
 */
#include <windows.h>

#include <cstdio>

#include "archive/child_process.h"
#include "archive/output_file.h"
#include "archive/path_text.h"
#include "archive/refuse.h"
#include "base/exit_status.h"
#include "base/utf16_win32.h"

namespace kelvowrap {

std::string parent_dir(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // The separator found is kept, whichever of the two it is.
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Without MOVEFILE_REPLACE_EXISTING a move never replaces anything, so the new
// name beside out is created exclusively; across volumes it is a copy.
int deliver_output(const std::string& built, const std::string& out) {
    std::wstring from = utf8_to_wide(built), to = utf8_to_wide(out);
    std::wstring part;
    // This starting value lets the loop begin; if all 100 names are taken, it is also the error
    // reported.
    DWORD err = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && err == ERROR_FILE_EXISTS; ++attempt) {
        char suffix[16];
        unsigned long v = GetTickCount() ^ (GetCurrentProcessId() << 8) ^ attempt * 7919u;
        std::snprintf(suffix, sizeof suffix, "%06lu", v % 1000000ul);
        part = utf8_to_wide(parent_dir(out) + "/." + base_name(out) + ".part-" + suffix);
        const DWORD how = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
        err = MoveFileExW(from.c_str(), part.c_str(), how) ? 0 : GetLastError();
        // A failed copy across volumes may leave a partial file. A name that already existed is
        // not ours, so it stays.
        if (err && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) DeleteFileW(part.c_str());
        // Both codes mean a taken name; the loop condition tests just one.
        if (err == ERROR_ALREADY_EXISTS) err = ERROR_FILE_EXISTS;
    }
    if (int sig = interrupt_signal()) {
        if (!err) DeleteFileW(part.c_str());
        return kRunSignalBase + sig;
    }
    if (!err && !MoveFileExW(part.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        err = GetLastError();
        DeleteFileW(part.c_str());
    }
    if (err)
        return refuse(kExitCannot, "cannot write %s: Windows error %lu", out.c_str(), static_cast<unsigned long>(err));
    return kExitOk;
}

}  // namespace kelvowrap
