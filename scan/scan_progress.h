// How far a scan has got, for whoever wants to show it while the scan runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct ScanProgress {
    long dirs = 0;      // directories read so far
    int64_t bytes = 0;  // bytes of the regular files found in them
    std::string reading;  // a directory read lately, as the report names it (empty before the first)
};

using ScanProgressFn = std::function<void(const ScanProgress&)>;

// The scan calls this (when set) on the thread that started the scan, at most
// once per kScanProgressInterval and once more with the final figures. Set and
// cleared by that thread only.
ScanProgressFn& scan_progress_hook();

constexpr std::chrono::milliseconds kScanProgressInterval(200);

// The tests' way to see a scan while it runs, on trees of any size: when
// HOARDIX_TEST_DIR_DELAY_MS names a positive number, every directory read
// waits that long first. Unset in every real use.
void scan_test_delay();

// Running totals the readers add to; several threads may add at once.
struct ScanCounters {
    std::atomic<long> dirs{0};
    std::atomic<int64_t> bytes{0};
    // The path of a directory is worked out only when someone will show it:
    // the next reader to enter a directory after a snapshot leaves its path.
    std::atomic<bool> reading_wanted{true};
    std::mutex reading_mu;
    std::string reading;

    // The totals so far, and the path left since the last one; asks for the next.
    ScanProgress snapshot() {
        ScanProgress p{dirs.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed), std::string()};
        {
            std::lock_guard<std::mutex> lk(reading_mu);
            p.reading = reading;
        }
        reading_wanted.store(true, std::memory_order_relaxed);
        return p;
    }
    // Called by a reader entering the directory at path.
    void entering(const std::string& path) {
        if (!reading_wanted.load(std::memory_order_relaxed) || !reading_wanted.exchange(false)) return;
        std::lock_guard<std::mutex> lk(reading_mu);
        reading = path;
    }
};
