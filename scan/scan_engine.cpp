#include "scan/scan_engine.h"

#include <algorithm>

#include "scan/dir_reader.h"
#include "scan/subtree_reader.h"

ScanTree stopped_scan(const char* root) {
    ScanTree t;
    t.nodes.emplace_back();
    t.nodes[0].name = root;
    return t;
}

// Left to the rest of the process while a scan runs: the window's connection,
// the log, a screenshot file, a child's pipes.
int scan_handle_room() {
    int free = dir_handles_free();
    return free - std::min(8, std::max(2, free / 4));
}

int scan_dir_budget(int wanted) { return std::max(2, std::min(wanted, scan_handle_room())); }

ScanTree scan_sequential(const char* root, const ScanOptions& opt) {
    ScanTree t;
    t.nodes.emplace_back();
    t.nodes[0].name = root;
    DirHandle d;
    DirId id;
    if (!dir_open_root(root, d, id)) {
        t.incomplete = dir_out_of_handles();
        if (t.incomplete) t.unopened = root;
        return t;
    }
    ScanShared shared;
    shared.root_dev = id.dev;
    shared.claims.claim(id);
    SubtreeReader w(t.nodes, scan_dir_budget(opt.max_open_dirs), shared);
    w.begin(0, d, id);
    auto next_report = std::chrono::steady_clock::now() + kScanProgressInterval;
    for (unsigned n = 0; !w.done(); ++n) {
        if (scan_cancelled(opt)) return stopped_scan(root);
        w.step();
        // The clock is read only now and then: a step can be very short.
        if (!opt.progress || n % 64 != 0) continue;
        auto now = std::chrono::steady_clock::now();
        if (now < next_report) continue;
        next_report = now + kScanProgressInterval;
        opt.progress(shared.counters.snapshot());
    }
    if (opt.progress) opt.progress(shared.counters.snapshot());
    note_out_of_handles(t, shared);
    return t;
}
