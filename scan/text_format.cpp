#include "scan/text_format.h"

#include <cstdarg>
#include <cstdio>

std::string fmt(const char* format, ...) {
    char buf[8192];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return std::string();
    return std::string(buf);
}

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

void human(long long size, char* buf) {
    double x = static_cast<double>(size);
    if (x < 1024.0) {
        std::snprintf(buf, 32, "%lldB", size);
        return;
    }
    static const char* const units[] = {"K", "M", "G", "T"};
    x *= 0.0009765625;
    int u = 0;
    while (x >= 1024.0 && u < 3) {
        x *= 0.0009765625;
        ++u;
    }
    std::snprintf(buf, 32, "%.1f%s", x, units[u]);
}
