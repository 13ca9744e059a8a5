#include "app/file_manager.h"

#include <windows.h>

#include "base/utf16_win32.h"

std::string file_manager_program() {
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemWindowsDirectoryW(dir, MAX_PATH);
    // Without the folder nothing is run: a bare name is what must not be tried.
    if (n == 0 || n >= MAX_PATH) return std::string();
    std::wstring path(dir, n);
    if (path.back() != L'\\') path += L'\\';
    return wide_to_utf8(path + L"explorer.exe");
}
