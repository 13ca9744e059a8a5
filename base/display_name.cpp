#include "base/display_name.h"

#include <cstdio>

namespace {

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
        } else if (c == 0xc2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(name[i + 1]) <= 0x9f) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(name[++i]));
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
