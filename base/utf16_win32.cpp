/*
 * Converts between UTF-8 and UTF-16 in two calls each, one to measure and one to fill; empty input
 * or a failed measurement gives an empty string.
 */
#include "base/utf16_win32.h"

#include <windows.h>

std::wstring utf8_to_wide(const char* s, size_t n) {
    std::wstring w;
    if (n == 0) return w;
    int len = MultiByteToWideChar(CP_UTF8, 0, s, static_cast<int>(n), nullptr, 0);
    if (len <= 0) return w;
    w.resize(static_cast<size_t>(len));
    MultiByteToWideChar(CP_UTF8, 0, s, static_cast<int>(n), &w[0], len);
    return w;
}

void wide_to_utf8(const wchar_t* w, int n, std::string& out) {
    out.clear();
    if (n == 0) return;
    int len = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
    if (len <= 0) return;
    out.resize(static_cast<size_t>(len));
    WideCharToMultiByte(CP_UTF8, 0, w, n, &out[0], len, nullptr, nullptr);
    // With n = -1, "ab" measures 3 bytes, and dropping the last leaves 2.
    if (n < 0) out.pop_back();  // the terminator was converted too
}
