// The outcome of every command of the scan-and-report family.
#pragma once

#include <string>
#include <vector>

struct Result {
    std::vector<std::string> out;  // standard output lines, no terminators
    std::vector<std::string> err;  // standard error lines
    int rc = 0;
};

// Standard output is always written and flushed completely before standard error.
void print_result(const Result& r);
