#include "scan/result.h"

#include <unistd.h>

#include <cerrno>

#include "base/display_name.h"

int print_lines(const std::vector<std::string>& lines, FILE* to) {
    const bool terminal = isatty(fileno(to)) != 0;
    int failed = 0;
    for (const std::string& l : lines) {
        const std::string shown = terminal ? display_report_line(l) : std::string();
        const std::string& s = terminal ? shown : l;
        errno = 0;
        bool ok = std::fwrite(s.data(), 1, s.size(), to) == s.size();
        ok = std::fputc('\n', to) != EOF && ok;
        if (!ok && !failed) failed = errno ? errno : EIO;
    }
    errno = 0;
    if (std::fflush(to) != 0 && !failed) failed = errno ? errno : EIO;
    return failed;
}

int print_result(const Result& r) {
    int failed = print_lines(r.out, stdout);
    print_lines(r.err, stderr);
    return failed;
}
