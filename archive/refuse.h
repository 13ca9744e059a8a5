// The archive front end's one way of saying no: a "kelvo-wrap: " message and a status.
#pragma once

#include <cstdio>

namespace kelvowrap {

// Prints "kelvo-wrap: ", the formatted message and a newline to err (stderr for
// refuse) and returns status, so that a refusal reads "return refuse(...)".
__attribute__((format(printf, 3, 4))) int refuse_to(FILE* err, int status, const char* fmt, ...);
__attribute__((format(printf, 2, 3))) int refuse(int status, const char* fmt, ...);

}  // namespace kelvowrap
