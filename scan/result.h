// The outcome of every command of the scan-and-report family.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Result {
    std::vector<std::string> out;  // standard output lines, no terminators
    std::vector<std::string> err;  // standard error lines
    int rc = 0;
};

// Standard output is always written and flushed completely before standard
// error. 0, or the error that writing standard output met.
int print_result(const Result& r);

// Each line and a line feed, then a flush. On a terminal the lines' control
// bytes are escaped (display_name), so that a directory's name can neither
// act on the terminal nor forge a line; into a pipe or a file they go as they
// are, for the scripts that read paths from them. 0, or the first error met.
int print_lines(const std::vector<std::string>& lines, FILE* to);
