/*
 * Holds the one progress hook of the process and the tests' delay before each directory read.
 */
#include "scan/scan_progress.h"

#include <cstdlib>
#include <thread>

ScanProgressFn& scan_progress_hook() {
    static ScanProgressFn hook;
    return hook;
}

void scan_test_delay() {
    // Read from the environment once, at the first call; text that is no number gives 0, thus no
    // wait.
    static const int ms = [] {
        const char* v = std::getenv("HOARDIX_TEST_DIR_DELAY_MS");
        return v ? std::atoi(v) : 0;
    }();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
