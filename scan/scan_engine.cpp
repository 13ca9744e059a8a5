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
    // A quarter of the free handles is set aside, but at least 2 and at most 8: 100 free leave 92,
    // 12 leave 9, and 1 leaves -1.
    return free - std::min(8, std::max(2, free / 4));
}

int scan_dir_budget(int wanted) { return std::max(2, std::min(wanted, scan_handle_room())); }

bool read_mode_for(const ScanOptions& opt, uint64_t root_dev, ReadMode& mode) {
    const ScanSwitches& s = opt.switches;
    if (!s.disk_usage && !s.no_follow && !s.one_file_system && s.excludes.empty() && !opt.keep_entries) return false;
    mode.switches = s;
    mode.excludes = compile_excludes(s.excludes);
    mode.root_dev = root_dev;
    mode.keep_entries = opt.keep_entries;
    mode.keep_largest = opt.keep_largest;
    mode.keep_types = opt.keep_types;
    return true;
}

RootSizes root_sizes(const ReadMode* mode, const DirHandle& root) {
    RootSizes s;
    if (mode && mode->keep_entries) dir_own_sizes(root, s.asize, s.dsize, s.mtime);
    return s;
}

void collect_records(ScanTree& t, RecordTable& kept, TypeTotals& types, const ReadMode* mode,
                     const RootSizes& root) {
    t.records = std::move(kept);
    if (!mode || !mode->keep_entries) return;
    t.files_by_type = mode->keep_types;
    t.types = std::move(types);
    DirRecords& r = t.records[t.nodes[0].id];
    r.own_asize = root.asize;
    r.own_dsize = root.dsize;
    r.own_mtime = root.mtime;
}

bool open_scan_root(const char* root, ScanTree& t, DirHandle& d, DirId& id) {
    t = stopped_scan(root);
    if (dir_open_root(root, d, id)) return true;
    t.incomplete = dir_out_of_handles();
    if (t.incomplete)
        t.unopened = root;
    else
        t.nodes[0].read_error = static_cast<uint16_t>(dir_open_error());
    return false;
}

ScanTree scan_sequential(const char* root, const ScanOptions& opt) {
    ScanTree t;
    DirHandle d;
    DirId id;
    if (!open_scan_root(root, t, d, id)) return t;
    ScanShared shared;
    shared.root_dev = id.dev;
    ReadMode mode;
    if (read_mode_for(opt, id.dev, mode)) shared.mode = &mode;
    shared.claims.claim(id);
    RootSizes own = root_sizes(shared.mode, d);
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
    collect_records(t, shared.records, shared.types, shared.mode, own);
    note_out_of_handles(t, shared);
    return t;
}
