/*
 * Creates and removes directories through the wide-character calls. remove_tree resolves the path
 * once, then remove_all empties each directory depth first, since RemoveDirectoryW takes only an
 * empty one.
 */
#include "base/dir_ops.h"

#include <windows.h>

#include <cerrno>

#include "base/long_path_win32.h"
#include "base/utf16_win32.h"

bool make_dir(const std::string& path, int) {
    if (CreateDirectoryW(utf8_to_wide(path).c_str(), nullptr)) return true;
    // Only an existing name is told apart; every other failure is reported as ENOENT.
    errno = GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : ENOENT;
    return false;
}

void remove_empty_dir(const std::string& path) { RemoveDirectoryW(utf8_to_wide(path).c_str()); }

static void remove_all(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring child = dir + L"\\" + name;
            DWORD a = fd.dwFileAttributes;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);  // read-only entries too
            if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT))
                remove_all(child);
            else if (a & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(child.c_str());  // a link or junction: never followed
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(h, &fd));
        // The search handle is closed first, because an open one can keep the directory from being
        // removed.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// Trees deeper than 260 characters exist: every call goes through \\?\.
void remove_tree(const std::string& path) {
    std::wstring root = extended_path(path);
    // An empty root means the path could not be resolved. Going on would search "\*", the root of
    // the current drive.
    if (!root.empty()) remove_all(root);
}
