// A scan whose free descriptors are all taken by someone else while it runs,
// as the window's own connection, a log or a child's pipes may take them:
// at the scan's first progress report every descriptor left is opened on
// /dev/null and held until the scan ends.
//
//   descriptor_probe ROOT THREADS
//
// Prints "taken N at D dirs" (what was taken, and how far the scan was then)
// and "read R dirs, F files, B bytes" with "complete" or "incomplete".
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "scan/scan_parallel.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // Every directory read waits a little, so that the first report comes while the scan is deep in the tree.
    setenv("HOARDIX_TEST_DIR_DELAY_MS", "5", 1);
    struct rlimit lim = {1024, 1024};
    if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return 77;
    std::vector<int> taken;
    long taken_at = -1;
    ScanOptions opt;
    opt.progress = [&](const ScanProgress& p) {
        if (taken_at >= 0) return;
        taken_at = p.dirs;
        for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
    };
    ScanTree t = scan_parallel(argv[1], std::atoi(argv[2]), opt);
    for (int fd : taken) close(fd);
    long read = 0;
    for (const ScanNode& n : t.nodes) read += n.opened;
    scan_tree_totals(t);
    std::printf("taken %zu at %ld dirs\nread %ld dirs, %ld files, %lld bytes, %s\n", taken.size(), taken_at, read,
                static_cast<long>(t.nodes[0].files), static_cast<long long>(t.nodes[0].bytes),
                t.incomplete ? "incomplete" : "complete");
    return 0;
}
