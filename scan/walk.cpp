#include "scan/walk.h"

#include <algorithm>

#include "base/exit_status.h"
#include "scan/dir_list.h"
#include "scan/disk_usage.h"
#include "scan/exclude_patterns.h"
#include "scan/scan_parallel.h"
#include "scan/scan_progress.h"
#include "scan/text_format.h"

namespace {

// Appends the list entries in post-order (children in reading order, root last).
void record_dirs(const ScanTree& t) {
    struct Frame {
        uint32_t node;
        uint32_t next;
        size_t path_len;
    };
    std::string path = t.nodes[0].name;
    std::vector<Frame> stack{{0, 0, path.size()}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const ScanNode& n = t.nodes[f.node];
        if (f.next < n.nchildren) {
            uint32_t c = n.first_child + f.next++;
            if (!t.nodes[c].opened) continue;
            path.resize(f.path_len);
            path += '/';
            path += t.nodes[c].name;
            stack.push_back(Frame{c, 0, path.size()});
            continue;
        }
        path.resize(f.path_len);
        dirs_append(path.data(), path.size(), n.bytes, n.files);
        stack.pop_back();
    }
}

void tree_lines(Result& r, const ScanTree& t, int depth, int max_depth) {
    char size[32];
    const ScanNode& root = t.nodes[0];
    human(root.bytes, size);
    r.out.push_back(fmt("%s  %s (%ld files)", size, root.name.c_str(), root.files));

    struct Frame {
        std::vector<uint32_t> kids;
        size_t next;
        int level;
    };
    std::vector<Frame> stack;
    auto open_listing = [&](uint32_t node, int level) {
        if (level > max_depth) return;
        const ScanNode& n = t.nodes[node];
        Frame f{{}, 0, level};
        for (uint32_t i = 0; i < n.nchildren; ++i) f.kids.push_back(n.first_child + i);
        order_siblings(t, f.kids);
        stack.push_back(std::move(f));
    };
    open_listing(0, depth);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.kids.size()) {
            stack.pop_back();
            continue;
        }
        uint32_t c = f.kids[f.next++];
        int level = f.level;
        human(t.nodes[c].bytes, size);
        std::string line(static_cast<size_t>(level + 1) * 2, ' ');
        line += fmt("%s  %s/", size, t.nodes[c].name.c_str());
        r.out.push_back(std::move(line));
        open_listing(c, level + 1);
    }
}

}  // namespace

void order_siblings(const ScanTree& t, std::vector<uint32_t>& idx) {
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
        const ScanNode &x = t.nodes[a], &y = t.nodes[b];
        return x.bytes != y.bytes ? x.bytes > y.bytes : x.name < y.name;  // names are unique among siblings
    });
}

long long report_scan(Result& r, const ScanTree& t, long* files_out, int depth, int max_depth, int tree) {
    const ScanNode& root = t.nodes[0];
    if (t.incomplete) {
        // Counts that fall short would read as the whole truth: better none.
        if (t.unopened == root.name)
            r.err.push_back(fmt("hoardix: error: cannot open %s: too many open files; no report", root.name.c_str()));
        else
            r.err.push_back(fmt("hoardix: error: cannot open %s below %s: too many open files; no report",
                                t.unopened.c_str(), root.name.c_str()));
        r.rc = kExitCannot;
        return 0;
    }
    if (!root.opened) return 0;
    if (tree && max_depth >= 0) tree_lines(r, t, depth, max_depth);
    record_dirs(t);
    *files_out = root.files;
    return root.bytes;
}

ScanTree scan_for_report(const char* path, const ScanSwitches& switches, bool keep_entries) {
    ScanOptions opt;
    opt.progress = scan_progress_hook();
    opt.switches = switches;
    opt.keep_entries = keep_entries;
    ScanTree t = scan_parallel(path, scan_thread_count(), opt);
    if (switches.disk_usage) {
        ExcludePatterns excludes = compile_excludes(switches.excludes);
        count_first_file_meetings(t, &excludes);
    }
    scan_tree_totals(t);
    return t;
}

long long walk(Result& r, const char* path, long* files_out, int depth, int max_depth, int tree) {
    ScanTree t = scan_for_report(path, ScanSwitches(), false);
    return report_scan(r, t, files_out, depth, max_depth, tree);
}
