#include "base/long_path_win32.h"

#include <windows.h>

#include "base/utf16_win32.h"

static bool ends_with_separator(const std::wstring& p) { return !p.empty() && p.back() == L'\\'; }

std::wstring extended_path(const char* path) {
    std::wstring given = utf8_to_wide(path, std::char_traits<char>::length(path));
    if (given.compare(0, 4, L"\\\\?\\") == 0) return given;
    DWORD need = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (need == 0) return std::wstring();
    std::wstring full(need, L'\0');
    DWORD got = GetFullPathNameW(given.c_str(), need, &full[0], nullptr);
    // need counts the terminating null and got does not, so got >= need means the buffer was too
    // small.
    if (got == 0 || got >= need) return std::wstring();
    full.resize(got);
    // A drive's root keeps its separator: "\\?\C:" would name the volume itself.
    while (full.size() > 3 && ends_with_separator(full)) full.pop_back();
    // A network path changes its start: \\server\share becomes \\?\UNC\server\share here.
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
