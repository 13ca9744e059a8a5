#include "base/display_name.h"

#include <cstdio>

namespace {

unsigned char byte_at(const std::string& s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

// The length of the valid UTF-8 character of two or more bytes starting at i; 0 when there is none.
size_t utf8_length(const std::string& s, size_t i) {
    const unsigned char c = byte_at(s, i), c1 = byte_at(s, i + 1);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c >= 0xe0 && c <= 0xef) n = 3, lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
    else if (c >= 0xf0 && c <= 0xf4) n = 4, lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
    if (n == 0 || c1 < lo || c1 > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if ((byte_at(s, i + k) & 0xc0) != 0x80) return 0;
    return n;
}

std::string escape_controls(const std::string& name, bool double_backslash) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        char buf[8];
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\\' && double_backslash) out += "\\\\";
        else if (c < 0x20 || c == 0x7f) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (c == 0xc2 && byte_at(name, i + 1) >= 0x80 && byte_at(name, i + 1) <= 0x9f) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(name[++i]));
            out += buf;
        } else if (size_t n = c >= 0x80 ? utf8_length(name, i) : 0) {
            out.append(name, i, n);
            i += n - 1;
        } else if (c >= 0x80 && c <= 0x9f) {
            // A lone one is a C1 control to a terminal that reads eight-bit bytes.
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string display_name(const std::string& name) { return escape_controls(name, true); }

std::string display_report_line(const std::string& line) {
#ifdef _WIN32
    // There a backslash is the path separator and no name can hold one, so a
    // doubled one could only garble every path on the console, never unmask
    // a forged escape.
    return escape_controls(line, false);
#else
    return escape_controls(line, true);
#endif
}
