#include "scan/result.h"

#include <cstdio>

void print_result(const Result& r) {
    for (const std::string& l : r.out) {
        std::fwrite(l.data(), 1, l.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    for (const std::string& l : r.err) {
        std::fwrite(l.data(), 1, l.size(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}
