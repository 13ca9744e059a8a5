#include "archive/kelvo_commands.h"

#include <cstdio>

namespace kelvowrap {

int main_dispatch(int, char**) {
    std::fputs("kelvo-wrap: the archive front end is not part of this build yet\n", stderr);
    return 2;
}

}  // namespace kelvowrap
