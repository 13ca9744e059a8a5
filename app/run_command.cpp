#include "app/run_command.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/compare_report.h"
#include "app/console_check.h"
#include "app/export_file.h"
#include "app/list_report.h"
#include "scan/dir_list.h"
#include "scan/exclude_patterns.h"
#include "scan/json_export.h"
#include "scan/json_import.h"
#include "scan/read_failures.h"
#include "scan/root_entries.h"
#include "app/selftest.h"
#include "scan/text_format.h"
#include "scan/scan_parallel.h"
#include "scan/scan_switches.h"
#include "scan/walk.h"
#include "base/exit_status.h"

namespace {

// Goes into the metadata of every export as progver.
const char* const kVersion = "1.0.0";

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
    "scan switches:",
    "  --disk-usage           count space on disk; a file with several links once",
    "  --no-follow            do not follow symbolic links",
    "  -x, --one-file-system  do not enter other file systems than the root's",
    "  --exclude PATTERN      leave out entries matching PATTERN (repeatable; with / over the path)",
    "  --exclude-from FILE    read exclude patterns from FILE, one a line",
    "  --export FILE          write the scan in ncdu/gdu JSON to FILE (- : standard output, no report)",
    "  --import FILE          report from such an export instead of scanning",
    "window:",
    "  --window [OPTIONS]     (first) open the window, its form set from the options after it",
    "  --tui [OPTIONS]        (first) browse the scan in this terminal (? lists its keys; --print-on-exit)",
};

// A table's summary and column heads (lines that name no directory).
void table_head(Result& r, const std::string& path, long long total, long files, size_t dir_count,
                ReportLines* lines) {
    char size[32];
    human(total, size);
    r.out.push_back(
        fmt("scanned %s: %lld bytes (%s) in %ld files, %zu dirs", path.c_str(), total, size, files, dir_count));
    r.out.push_back(fmt("%10s %8s  %s", "SIZE", "FILES", "DIRECTORY"));
    // One entry for each of the two rows pushed above, so that lines keeps step with the output.
    if (lines) {
        lines->add(std::string(), 0.0);
        lines->add(std::string(), 0.0);
    }
}

// One row, its bar the directory's share of the table's total.
void table_row(Result& r, int64_t bytes, long files, const std::string& path, long long total, ReportLines* lines,
               bool not_read = false) {
    char size[32];
    human(bytes, size);
    r.out.push_back(fmt("%10s %8ld  %s", size, files, path.c_str()));
    if (lines) lines->add(path, total > 0 ? static_cast<double>(bytes) / total : 0.0, not_read);
}

// Reads the process-wide list in its present order, so the caller sorts it largest first
// beforehand.
void table(Result& r, const std::string& path, long long total, long files, int top, int64_t min_size,
           ReportLines* lines) {
    table_head(r, path, total, files, ndirs, lines);
    if (ndirs == 0 || top <= 0) return;
    int shown = 0;
    for (size_t i = 0; i < ndirs && shown < top; ++i) {
        // A directory of exactly min_size is kept, and a skipped one does not use up a place among
        // the top rows.
        if (dirs[i].bytes < min_size) continue;
        table_row(r, dirs[i].bytes, dirs[i].files, dirs[i].path, total, lines);
        ++shown;
    }
}

// SOURCE_DATE_EPOCH, the convention of reproducible builds, pins the one
// field that differs between two exports of the same tree.
int64_t export_timestamp() {
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    // A variable that is set but empty counts as not set, and the clock is used.
    if (fixed && *fixed) return std::strtoll(fixed, nullptr, 10);
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

int64_t parse_size(const char* s) {
    char* end = nullptr;
    intmax_t n = std::strtoimax(s, &end, 10);
    int64_t unit = 1;
    // Only the first character after the number is looked at: "10MB" is read like "10M", and with
    // any other character the number is taken as bytes. Text without digits leaves n at 0.
    switch (*end) {
        case 'K': case 'k': unit = 1024; break;
        case 'M': case 'm': unit = 1048576; break;
        case 'G': case 'g': unit = 1073741824; break;
        default: break;
    }
    // A size past the 64-bit range means "larger than anything": saturate
    // instead of letting the product wrap into a small or negative limit.
    if (n > INT64_MAX / unit) return INT64_MAX;
    // Comparing with the quotient keeps the test itself from overflowing. For G the upper quotient
    // is 8589934591, so 8589934591G is still multiplied while 8589934592G, which would be 2^63,
    // becomes INT64_MAX.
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
            r.out.insert(r.out.end(), kListHelp, kListHelp + kListHelpLines);
            r.out.insert(r.out.end(), kCompareHelp, kCompareHelp + kCompareHelpLines);
            return true;
        } else if (s == "--selftest") {
            r = selftest_result();
            return true;
        } else if (s == "-n" && has_value) {
            o.top_text = a[++i];
            o.top = std::atoi(o.top_text.c_str());
        } else if (s == "--tree") {
            o.tree = 1;
        } else if (s == "--depth" && has_value) {
            o.depth_text = a[++i];
            o.depth = std::atoi(o.depth_text.c_str());
        } else if (s == "--min-size" && has_value) {
            o.min_size_text = a[++i];
            o.min_size = parse_size(o.min_size_text.c_str());
        } else if (s == "--disk-usage") {
            o.switches.disk_usage = true;
        } else if (s == "--no-follow") {
            o.switches.no_follow = true;
        } else if (s == "-x" || s == "--one-file-system") {
            o.switches.one_file_system = true;
        } else if (s == "--exclude" && has_value) {
            o.switches.excludes.push_back(a[++i]);
        } else if (s == "--exclude-from" && has_value) {
            o.exclude_files.push_back(a[++i]);
        } else if (s == "--export" && has_value) {
            o.export_to = a[++i];
        } else if (s == "--import" && has_value) {
            o.import_from = a[++i];
        } else if (s == "--compare" && has_value) {
            o.compare_from = a[++i];
        } else if (bool rejected = false; list_parse(a, i, o, r, rejected)) {
            if (rejected) return true;
        } else if (!s.empty() && s[0] == '-') {
            r.err.push_back(fmt("unknown option: %s (see --help)", s.c_str()));
            r.rc = kExitUsage;
            return true;
        } else {
            o.path = s;
            o.path_given = true;
        }
    }
    return list_conflict(o, r) || compare_conflict(o, r);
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
    table_head(r, path, total, files, opened.size(), lines);
    if (opened.empty() || o.top <= 0) return;
    std::vector<uint32_t> rows;
    for (uint32_t i : opened)
        if (t.nodes[i].bytes >= o.min_size) rows.push_back(i);
    const size_t shown = std::min(rows.size(), static_cast<size_t>(o.top));
    // cmp_dir's order: larger first, equal sizes by path in byte order. The
    // paths' order comes from the names, worked out at the first tie: a
    // path built for each comparison would take the square of the depth.
    std::vector<uint32_t> rank;
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown), rows.end(),
                      [&](uint32_t a, uint32_t b) {
                          const int64_t x = t.nodes[a].bytes, y = t.nodes[b].bytes;
                          if (x != y) return x > y;
                          if (rank.empty()) rank = scan_tree_path_ranks(t, node);
                          return rank[a] < rank[b];
                      });
    for (size_t k = 0; k < shown; ++k)
        table_row(r, t.nodes[rows[k]].bytes, t.nodes[rows[k]].files, scan_tree_path(t, rows[k], node, path), total,
                  lines, t.nodes[rows[k]].read_error != 0);
}

// Takes one of three routes. When the directory list is not wanted and the tree is complete, the
// table or the tree view comes directly from the nodes. Otherwise report_scan fills the list, and
// an incomplete tree goes that way whatever fill_dir_list says, because only there is a status
// checked before the table is printed.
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
    // Done in tree mode too, so the list is left sorted even when no table is printed from it.
    dirs_sort_by_size();
    if (!o.tree) table(r, path, total, files, o.top, o.min_size, lines);
}

bool run_read_exclude_files(RunOptions& o, Result& r) {
    for (const std::string& f : o.exclude_files) {
        std::string why;
        if (!read_exclude_file(f, o.switches.excludes, &why)) {
            r.err.push_back(fmt("hoardix: error: cannot read --exclude-from %s: %s", f.c_str(), why.c_str()));
            r.rc = kExitUsage;
            return false;
        }
    }
    // The patterns now sit in the switches, so a second call with the same options does not add
    // them twice. After a failure the names stay, along with the patterns of the files read before
    // it.
    o.exclude_files.clear();
    return true;
}

Result run_scan_report(const RunOptions& opts, Result r) {
    dirs_clear();
    RunOptions o = opts;
    if (!run_read_exclude_files(o, r)) return r;
    if (!o.export_to.empty() && !o.import_from.empty()) {
        r.err.push_back("hoardix: error: --export writes a scan and --import reads one: give one of them");
        r.rc = kExitUsage;
        return r;
    }
    // The export's place is checked first: when it cannot be written, nothing is scanned.
    ExportFile out;
    const bool exporting = !o.export_to.empty();
    const bool to_stdout = o.export_to == "-";
    std::string export_error;
    if (exporting && !out.open(o.export_to, export_error)) {
        r.err.push_back(export_error);
        r.rc = kExitCannot;
        return r;
    }
    // The earlier scan first: an export it cannot read, or one counted
    // otherwise than this scan would be, is known before the long part.
    const bool comparing = !o.compare_from.empty();
    EarlierScan then;
    if (comparing && !compare_load(o, then, r, o.list)) return r;
    if (comparing && o.import_from.empty() && !compare_alike(then, o, nullptr, r)) return r;
    ScanTree t;
    if (!o.import_from.empty()) {
        ImportError e;
        ImportMeta now_meta;
        if (!import_counted_file(o.import_from, o.switches.disk_usage, t, e, o.listing(), &now_meta)) {
            r.err.push_back("hoardix: error: " + import_failure(o.import_from, e));
            r.rc = kExitInvalidImport;
            return r;
        }
        if (comparing && !compare_alike(then, o, &now_meta, r)) return r;
    } else {
        // The largest files need no more than what may be among them, the
        // types no more than their counts; an export needs all.
        const size_t largest = o.files && !exporting ? static_cast<size_t>(std::max(o.top, 1)) : 0;
        t = scan_for_report(o.path.c_str(), o.switches, exporting || o.files || o.types, largest,
                            o.types && !exporting);
        if (o.list && !exporting) keep_root_entries(t, o.switches);  // all a listing of the root needs
    }
    // A root that cannot be scanned is a failure, not an empty report; nothing is exported.
    const std::string root_error = o.import_from.empty() ? scan_root_error(t, o.path) : std::string();
    if (!root_error.empty()) {
        r.err.push_back(root_error);
        r.rc = kExitCannot;
        return r;
    }
    // A scan that fell short is not saved: the export's place keeps what it held.
    if (exporting && !t.incomplete) {
        ExportMeta meta;
        meta.progver = kVersion;
        meta.timestamp = export_timestamp();
        meta.switches = switches_words(o.switches);
        out.write(t, meta, export_error);
    }
    // With the export on standard output the report is left out; the list is filled all the same.
    Result unseen;
    // An import reports the root under the name it was saved with.
    const std::string top = o.import_from.empty() ? o.path : t.nodes[0].name;
    if (comparing && !t.incomplete)
        compare_report(to_stdout ? unseen : r, then, t, top, o);
    else if (o.listing())
        list_report(to_stdout ? unseen : r, t, o, !o.import_from.empty());
    else
        run_report(to_stdout ? unseen : r, t, 0, top, o);
    if (to_stdout) {
        r.err.insert(r.err.end(), unseen.err.begin(), unseen.err.end());
        if (unseen.rc != kExitOk) r.rc = unseen.rc;
    }
    if (r.rc != kExitOk) return r;  // the scan fell short
    // Named after the report, whose lines scripts read as they always were.
    name_unread_dirs(r, unread_dirs(t, 0, top));
    // The report stands; the export that could not be written is the failure.
    if (!export_error.empty()) {
        r.err.push_back(export_error);
        r.rc = kExitCannot;
    }
    return r;
}

Result logic_run(const std::vector<std::string>& args) {
    Result r;
    RunOptions o;
    if (run_parse(args, o, r)) return r;
    return run_scan_report(o, std::move(r));
}
