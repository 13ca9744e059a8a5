#include "scan/walk.h"

#include <algorithm>

#include "base/exit_status.h"
#include "scan/dir_list.h"
#include "scan/path_join.h"
#include "scan/scan_parallel.h"
#include "scan/scan_progress.h"
#include "scan/text_format.h"

namespace {

// Appends the list entries in post-order (children in reading order, top last).
void record_dirs(const ScanTree& t, uint32_t top, std::string path) {
    struct Frame {
        uint32_t node;
        uint32_t next;
        size_t path_len;
    };
    std::vector<Frame> stack{{top, 0, path.size()}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const ScanNode& n = t.nodes[f.node];
        if (f.next < n.nchildren) {
            uint32_t c = n.first_child + f.next++;
            if (!t.nodes[c].opened) continue;
            path.resize(f.path_len);
            path_join_to(path, t.nodes[c].name);
            stack.push_back(Frame{c, 0, path.size()});
            continue;
        }
        path.resize(f.path_len);
        dirs_append(path.data(), path.size(), n.bytes, n.files);
        stack.pop_back();
    }
}

// A part of 25 in a whole of 100 gives 0.25; an empty whole gives 0 instead of a division by zero.
double share(int64_t part, int64_t whole) { return whole > 0 ? static_cast<double>(part) / whole : 0.0; }

void tree_lines(Result& r, const ScanTree& t, uint32_t top, const std::string& top_path, int depth, int max_depth,
                ReportLines* lines) {
    char size[32];
    const ScanNode& root = t.nodes[top];
    human(root.bytes, size);
    r.out.push_back(fmt("%s  %s (%ld files)", size, top_path.c_str(), root.files));
    if (lines) lines->add(top_path, 1.0, root.read_error != 0);

    struct Frame {
        std::vector<uint32_t> kids;
        size_t next;
        int level;
        std::string path;  // of the directory listed, for the lines' paths
    };
    std::vector<Frame> stack;
    auto open_listing = [&](uint32_t node, int level, std::string path) {
        if (level > max_depth) return;
        const ScanNode& n = t.nodes[node];
        Frame f{{}, 0, level, lines ? std::move(path) : std::string()};
        for (uint32_t i = 0; i < n.nchildren; ++i) f.kids.push_back(n.first_child + i);
        order_siblings(t, f.kids);
        stack.push_back(std::move(f));
    };
    open_listing(top, depth, top_path);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.kids.size()) {
            stack.pop_back();
            continue;
        }
        uint32_t c = f.kids[f.next++];
        int level = f.level;
        const ScanNode& n = t.nodes[c];
        human(n.bytes, size);
        std::string line;
        line.reserve(static_cast<size_t>(level + 1) * 2 + 14 + n.name.size());
        line.append(static_cast<size_t>(level + 1) * 2, ' ');
        line += size;
        line += "  ";
        line += n.name;
        line += '/';
        r.out.push_back(std::move(line));
        std::string path;
        if (lines) {
            path = path_join(f.path, n.name);
            const double part = share(n.bytes, t.nodes[n.parent].bytes);
            const bool not_read = n.read_error && !n.met;
            if (level + 1 > max_depth)  // no listing below it wants the path
                lines->add(n.opened ? std::move(path) : std::string(), part, not_read);
            else
                lines->add(n.opened ? path : std::string(), part, not_read);
        }
        open_listing(c, level + 1, std::move(path));  // f may move with the stack from here
    }
}

}  // namespace

void order_siblings(const ScanTree& t, std::vector<uint32_t>& idx) {
    // std::sort keeps no order among equals, so the name settles equal sizes and the same tree is
    // printed the same way each time.
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
        const ScanNode &x = t.nodes[a], &y = t.nodes[b];
        return x.bytes != y.bytes ? x.bytes > y.bytes : x.name < y.name;  // names are unique among siblings
    });
}

// Returns the bytes of the subtree at node. *files_out is written only on the full path through:
// an incomplete scan or an unopened node returns 0 and leaves it alone, and only the incomplete
// scan sets r.rc and an error.
long long report_scan(Result& r, const ScanTree& t, uint32_t node, const std::string& path, long* files_out,
                      int depth, int max_depth, int tree, ReportLines* lines) {
    const ScanNode& top = t.nodes[node];
    if (t.incomplete) {
        // Counts that fall short would read as the whole truth: better none.
        const std::string& root = t.nodes[0].name;
        if (t.unopened == root)
            r.err.push_back(fmt("hoardix: error: cannot open %s: too many open files; no report", root.c_str()));
        else
            r.err.push_back(fmt("hoardix: error: cannot open %s below %s: too many open files; no report",
                                t.unopened.c_str(), root.c_str()));
        r.rc = kExitCannot;
        return 0;
    }
    // An unopened node adds no line, no entry and no error.
    if (!top.opened) return 0;
    if (tree) report_tree_lines(r, t, node, path, depth, max_depth, lines);
    record_dirs(t, node, path);
    *files_out = top.files;
    return top.bytes;
}

void report_tree_lines(Result& r, const ScanTree& t, uint32_t node, const std::string& path, int depth, int max_depth,
                       ReportLines* lines) {
    // A negative max_depth suppresses even the line for the top directory.
    if (t.nodes[node].opened && max_depth >= 0) tree_lines(r, t, node, path, depth, max_depth, lines);
}

long long report_scan(Result& r, const ScanTree& t, long* files_out, int depth, int max_depth, int tree) {
    return report_scan(r, t, 0, t.nodes[0].name, files_out, depth, max_depth, tree);
}

ScanTree scan_for_report(const char* path, const ScanSwitches& switches, bool keep_entries, size_t keep_largest,
                         bool keep_types) {
    ScanOptions opt;
    opt.progress = scan_progress_hook();
    opt.switches = switches;
    opt.keep_entries = keep_entries;
    opt.keep_largest = keep_largest;
    opt.keep_types = keep_types;
    return scan_totalled(path, scan_thread_count(), opt);
}

long long walk(Result& r, const char* path, long* files_out, int depth, int max_depth, int tree) {
    ScanTree t = scan_for_report(path, ScanSwitches(), false);
    return report_scan(r, t, files_out, depth, max_depth, tree);
}
