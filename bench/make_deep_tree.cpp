// Makes or removes the deep benchmark tree, a chain of directories far past
// PATH_MAX with one 5-byte file in the deepest:
//   make_deep_tree ROOT LEVELS     (ROOT must not exist)
//   make_deep_tree --remove ROOT
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/deep_chain.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--remove") == 0) {
        bool ok = remove_deep_chain(argv[2], "d") && rmdir(argv[2]) == 0;
        if (!ok) std::fprintf(stderr, "make_deep_tree: cannot remove all of %s\n", argv[2]);
        return ok ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_deep_tree ROOT LEVELS | --remove ROOT\n");
        return 2;
    }
    if (mkdir(argv[1], 0755) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (!make_deep_chain(argv[1], std::strtoul(argv[2], nullptr, 10), "d", "f", 5)) {
        std::fprintf(stderr, "make_deep_tree: cannot make %s\n", argv[1]);
        return 1;
    }
    return 0;
}
