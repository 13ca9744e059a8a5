/*
 * Both public functions pack their arguments into a va_list for vrefuse, which writes the line and
 * hands the status back.
 */
#include "archive/refuse.h"

#include <cstdarg>

namespace kelvowrap {

static int vrefuse(FILE* err, int status, const char* fmt, va_list ap) {
    std::fputs("kelvo-wrap: ", err);
    std::vfprintf(err, fmt, ap);
    std::fputc('\n', err);
    return status;
}

int refuse_to(FILE* err, int status, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int rc = vrefuse(err, status, fmt, ap);
    // va_end belongs in the function that called va_start, so the status waits in rc.
    va_end(ap);
    return rc;
}

int refuse(int status, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int rc = vrefuse(stderr, status, fmt, ap);
    va_end(ap);
    return rc;
}

}  // namespace kelvowrap
