#include "act/trash.h"

#include <windows.h>
#include <shellapi.h>

#include "base/utf16_win32.h"

// The shell moves the entry to the Recycle Bin by its path: checked to be the
// entry scanned just before, as close to the move as the shell lets us.
TrashOutcome move_to_trash(const RemovalTarget& t) {
    TrashOutcome out;
    const intptr_t parent = open_removal_parent(t, out.error);
    if (parent == -1) return out;
    if (!removal_entry_unchanged(parent, t, out.error)) {
        close_removal_parent(parent);
        return out;
    }
    const std::wstring given = utf8_to_wide(removal_path(t));
    wchar_t full[32768];
    DWORD n = GetFullPathNameW(given.c_str(), 32768, full, nullptr);
    close_removal_parent(parent);  // the shell needs the parent unheld to move out of it
    if (n == 0 || n >= 32768) {
        out.error = removal_path(t) + ": its full path cannot be had";
        return out;
    }
    std::wstring from(full, n);
    from.push_back(L'\0');  // the list ends with two
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NO_UI;
    const int rc = SHFileOperationW(&op);
    if (rc == 0 && !op.fAnyOperationsAborted) {
        out.moved = true;
        return out;
    }
    out.no_trash = true;
    out.error = removal_path(t) + ": the Recycle Bin did not take it (code " + std::to_string(rc) + ")";
    return out;
}
