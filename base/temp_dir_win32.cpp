/*
 * Makes a scratch directory by replacing the template's six X's with six digits and creating that
 * name, trying again only when it already exists. make_temp_dir first passes the template through
 * placed_temp_path, so both agree on where a /tmp/ path goes.
 */
#include "base/temp_dir.h"

#include <direct.h>
#include <process.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "base/utf16_win32.h"

// A real Windows machine has no \tmp: "/tmp/" stands for the system's temporary folder.
std::string placed_temp_path(const std::string& templ) {
    static const std::string kTmp = "/tmp/";
    if (templ.compare(0, kTmp.size(), kTmp) != 0) return templ;
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    // A result above MAX_PATH is the size needed, not a length written, so buf holds no path then.
    if (n == 0 || n > MAX_PATH) return templ;
    std::string dir = wide_to_utf8(std::wstring(buf, n));
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir + templ.substr(kTmp.size());
}

// No mkdtemp here: digits from the tick count and the process id, up to 100 tries.
bool make_temp_dir(const char* templ, std::string& out) {
    std::string base = placed_temp_path(templ);
    if (base.size() < 6 || base.compare(base.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return false;
    }
    base.resize(base.size() - 6);
    for (unsigned k = 0; k < 100; ++k) {
        unsigned tick = static_cast<unsigned>(GetTickCount());
        // The tick count may not move between tries; k still changes the number, and the modulus
        // keeps it to six digits.
        unsigned v = (tick * 2654435761u + static_cast<unsigned>(_getpid()) + k * 40503u) % 1000000u;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%06u", v);
        std::string candidate = base + digits;
        if (CreateDirectoryW(utf8_to_wide(candidate).c_str(), nullptr)) {
            out = candidate;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            errno = ENOENT;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}
