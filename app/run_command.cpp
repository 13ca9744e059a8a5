#include "app/run_command.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "app/console_check.h"
#include "scan/dir_list.h"
#include "app/selftest.h"
#include "scan/text_format.h"
#include "scan/scan_parallel.h"
#include "scan/walk.h"
#include "base/exit_status.h"

namespace {

const char* const kHelp[] = {
    "hoardix - largest directories in a tree, top-N, with a tree view",
    "Usage: hoardix [PATH] [-n N] [--tree] [--depth N] [--min-size SIZE]",
    "  PATH        tree to scan (default .)",
    "  -n N        show top N directories (default 10)",
    "  --tree      also print a size-sorted tree of the root (to --depth)",
    "  --depth N   tree depth (default 2)",
    "  --min-size  skip directories smaller than SIZE (e.g. 10M)",
    "  --selftest  run built-in checks on a temp tree",
    "common console options:",
    "  --help                 show this help and exit 0",
    "  --version              print app name + version and exit 0",
    "  --logging FILE.csv     not supported by this app: one-shot scan/report on a user-supplied path; no time series",
    "  --interval SECONDS     validated (default 5, must be > 0); no logging to sample",
    "  --verbose / --quiet    common-option diagnostics",
};

void table(Result& r, const std::string& path, long long total, long files, int top, int64_t min_size,
           ReportLines* lines) {
    char size[32];
    human(total, size);
    r.out.push_back(fmt("scanned %s: %lld bytes (%s) in %ld files, %zu dirs", path.c_str(), total, size, files, ndirs));
    r.out.push_back(fmt("%10s %8s  %s", "SIZE", "FILES", "DIRECTORY"));
    if (lines) {
        lines->add(std::string(), 0.0);
        lines->add(std::string(), 0.0);
    }
    if (ndirs == 0 || top <= 0) return;
    int shown = 0;
    for (size_t i = 0; i < ndirs && shown < top; ++i) {
        if (dirs[i].bytes < min_size) continue;
        human(dirs[i].bytes, size);
        r.out.push_back(fmt("%10s %8ld  %s", size, dirs[i].files, dirs[i].path));
        if (lines) lines->add(dirs[i].path, total > 0 ? static_cast<double>(dirs[i].bytes) / total : 0.0);
        ++shown;
    }
}

}  // namespace

int64_t parse_size(const char* s) {
    char* end = nullptr;
    intmax_t n = std::strtoimax(s, &end, 10);
    int64_t unit = 1;
    switch (*end) {
        case 'K': case 'k': unit = 1024; break;
        case 'M': case 'm': unit = 1048576; break;
        case 'G': case 'g': unit = 1073741824; break;
        default: break;
    }
    // A size past the 64-bit range means "larger than anything": saturate
    // instead of letting the product wrap into a small or negative limit.
    if (n > INT64_MAX / unit) return INT64_MAX;
    if (n < INT64_MIN / unit) return INT64_MIN;
    return static_cast<int64_t>(n) * unit;
}

bool run_parse(const std::vector<std::string>& args, RunOptions& o, Result& r) {
    std::vector<std::string> a = args;
    if (console_precheck_logic(a, r)) return true;
    dirs_clear();
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& s = a[i];
        bool has_value = i + 1 < a.size();
        if (s == "--help" || s == "-h") {
            for (const char* l : kHelp) r.out.push_back(l);
            return true;
        } else if (s == "--selftest") {
            r = selftest_result();
            return true;
        } else if (s == "-n" && has_value) {
            o.top = std::atoi(a[++i].c_str());
        } else if (s == "--tree") {
            o.tree = 1;
        } else if (s == "--depth" && has_value) {
            o.depth = std::atoi(a[++i].c_str());
        } else if (s == "--min-size" && has_value) {
            o.min_size = parse_size(a[++i].c_str());
        } else if (!s.empty() && s[0] == '-') {
            r.err.push_back(fmt("unknown option: %s (see --help)", s.c_str()));
            r.rc = kExitUsage;
            return true;
        } else {
            o.path = s;
        }
    }
    return false;
}

// The table as table() makes it from the sorted list, straight from the
// tree: only the rows shown get a path, so a report of a huge tree is quick.
void table_from_tree(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o,
                     ReportLines* lines) {
    std::vector<uint32_t> opened;
    if (t.nodes[node].opened) opened.push_back(node);
    for (size_t k = 0; k < opened.size(); ++k) {
        const ScanNode& n = t.nodes[opened[k]];
        for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c)
            if (t.nodes[c].opened) opened.push_back(c);
    }
    const long long total = opened.empty() ? 0 : t.nodes[node].bytes;
    const long files = opened.empty() ? 0 : t.nodes[node].files;
    char size[32];
    human(total, size);
    r.out.push_back(fmt("scanned %s: %lld bytes (%s) in %ld files, %zu dirs", path.c_str(), total, size, files,
                        opened.size()));
    r.out.push_back(fmt("%10s %8s  %s", "SIZE", "FILES", "DIRECTORY"));
    if (lines) {
        lines->add(std::string(), 0.0);
        lines->add(std::string(), 0.0);
    }
    if (opened.empty() || o.top <= 0) return;
    auto path_of = [&](uint32_t i) {
        std::vector<uint32_t> up;
        for (; i != node; i = t.nodes[i].parent) up.push_back(i);
        std::string p = path;
        for (size_t k = up.size(); k-- > 0;) p += "/" + t.nodes[up[k]].name;
        return p;
    };
    std::vector<uint32_t> rows;
    for (uint32_t i : opened)
        if (t.nodes[i].bytes >= o.min_size) rows.push_back(i);
    const size_t shown = std::min(rows.size(), static_cast<size_t>(o.top));
    // cmp_dir's order: larger first, equal sizes by path in byte order.
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown), rows.end(),
                      [&](uint32_t a, uint32_t b) {
                          const int64_t x = t.nodes[a].bytes, y = t.nodes[b].bytes;
                          return x != y ? x > y : path_of(a) < path_of(b);
                      });
    for (size_t k = 0; k < shown; ++k) {
        const ScanNode& n = t.nodes[rows[k]];
        const std::string p = path_of(rows[k]);
        human(n.bytes, size);
        r.out.push_back(fmt("%10s %8ld  %s", size, n.files, p.c_str()));
        if (lines) lines->add(p, total > 0 ? static_cast<double>(n.bytes) / total : 0.0);
    }
}

void run_report(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o,
                ReportLines* lines) {
    if (!o.tree && !o.fill_dir_list && !t.incomplete) {
        table_from_tree(r, t, node, path, o, lines);
        return;
    }
    if (o.tree && !o.fill_dir_list && !t.incomplete) {
        report_tree_lines(r, t, node, path, 0, o.depth, lines);
        return;
    }
    dirs_clear();
    long files = 0;
    long long total = report_scan(r, t, node, path, &files, 0, o.depth, o.tree, lines);
    if (r.rc != kExitOk) return;  // the scan fell short
    dirs_sort_by_size();
    if (!o.tree) table(r, path, total, files, o.top, o.min_size, lines);
}

Result logic_run(const std::vector<std::string>& args) {
    Result r;
    RunOptions o;
    if (run_parse(args, o, r)) return r;
    ScanOptions scan;
    scan.progress = scan_progress_hook();
    ScanTree t = scan_totalled(o.path.c_str(), scan_thread_count(), scan);
    run_report(r, t, 0, o.path, o);
    return r;
}
