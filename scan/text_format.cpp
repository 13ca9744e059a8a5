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
    if (size >= (1LL << 53)) {  // beyond the doubles that hold every integer
        std::snprintf(buf, 32, "%.1f%s", x, units[u]);
        return;
    }
    // x is size / 1024^(u+1) exactly: "%.1f" rounds its exact tenths to the
    // nearest, ties to even, and so does this, without the cost of printf
    // that a report of a hundred thousand lines would pay per line.
    const int shift = 10 * (u + 1);
    const unsigned long long tenths_scaled = static_cast<unsigned long long>(size) * 10u;  // < 2^57
    unsigned long long tenths = tenths_scaled >> shift;
    const unsigned long long rest = tenths_scaled & ((1ULL << shift) - 1), half = 1ULL << (shift - 1);
    if (rest > half || (rest == half && (tenths & 1))) ++tenths;
    char digits[24];
    int n = 0;
    for (unsigned long long whole = tenths / 10; n == 0 || whole; whole /= 10) digits[n++] = static_cast<char>('0' + whole % 10);
    char* out = buf;
    while (n) *out++ = digits[--n];
    *out++ = '.';
    *out++ = static_cast<char>('0' + tenths % 10);
    *out++ = units[u][0];
    *out = '\0';
}

std::string utc_date_text(int64_t seconds) {
    if (seconds < 0) return "an unknown date";
    // The proleptic Gregorian calendar from a count of days, without the C
    // library's time zone state (and the same on every platform).
    const int64_t days = seconds / 86400, in_day = seconds % 86400;
    const int64_t z = days + 719468, era = z / 146097, doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    return fmt("%04lld-%02lld-%02lld %02lld:%02lld:%02lld UTC", static_cast<long long>(year),
               static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(in_day / 3600),
               static_cast<long long>(in_day / 60 % 60), static_cast<long long>(in_day % 60));
}
