/*
 * Writes lines to a stream by byte count, deciding once per stream whether they are escaped for
 * display.
 */
#include "scan/result.h"

#include <unistd.h>

#include "base/display_name.h"

void print_lines(const std::vector<std::string>& lines, FILE* to) {
    const bool terminal = isatty(fileno(to)) != 0;
    for (const std::string& l : lines) {
        const std::string shown = terminal ? display_report_line(l) : std::string();
        const std::string& s = terminal ? shown : l;
        // Written with its length, so a NUL inside a line does not cut it short.
        std::fwrite(s.data(), 1, s.size(), to);
        std::fputc('\n', to);
    }
    std::fflush(to);
}

void print_result(const Result& r) {
    print_lines(r.out, stdout);
    print_lines(r.err, stderr);
}
