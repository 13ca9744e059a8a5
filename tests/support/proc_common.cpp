/*
 * Holds the helpers that need no system calls of their own; running the binary is left to
 * run_program.
 */
#include "tests/support/proc.h"

ProcOutput run_hoardix(const std::vector<std::string>& args, const ProcOptions& opt) {
    return run_program(HOARDIX_BIN, args, opt);
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // A last line without a newline still counts: "a\nb" gives "a" and "b", and "a\n" gives
        // just "a".
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

ProcOptions threads_env(const char* n) {
    ProcOptions o;
    o.set_env = {{"HOARDIX_THREADS", n}};
    o.unset_env = {"DISPLAY"};
    return o;
}
