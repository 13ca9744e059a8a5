// The program's text is UTF-8; Win32's wide calls take UTF-16.
#pragma once

#include <string>

std::wstring utf8_to_wide(const char* s, size_t n);
inline std::wstring utf8_to_wide(const std::string& s) { return utf8_to_wide(s.data(), s.size()); }

// Into a reused string, for the directory reader's hot path; n < 0 means up to the terminator.
void wide_to_utf8(const wchar_t* w, int n, std::string& out);
inline std::string wide_to_utf8(const std::wstring& w) {
    std::string s;
    wide_to_utf8(w.data(), static_cast<int>(w.size()), s);
    return s;
}
