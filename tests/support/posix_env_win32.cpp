/*
 * Builds both calls on _putenv_s, turning its error codes into the 0 or -1 of POSIX.
 */
#include <cstdlib>

#include "tests/support/posix_env.h"

int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
