#include "app/run_command.h"

#include <cinttypes>
#include <cstdlib>

#include "app/console_check.h"
#include "scan/dir_list.h"
#include "app/selftest.h"
#include "scan/text_format.h"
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

void table(Result& r, const std::string& path, long long total, long files, int top, int64_t min_size) {
    char size[32];
    human(total, size);
    r.out.push_back(fmt("scanned %s: %lld bytes (%s) in %ld files, %zu dirs", path.c_str(), total, size, files, ndirs));
    r.out.push_back(fmt("%10s %8s  %s", "SIZE", "FILES", "DIRECTORY"));
    if (ndirs == 0 || top <= 0) return;
    int shown = 0;
    for (size_t i = 0; i < ndirs && shown < top; ++i) {
        if (dirs[i].bytes < min_size) continue;
        human(dirs[i].bytes, size);
        r.out.push_back(fmt("%10s %8ld  %s", size, dirs[i].files, dirs[i].path));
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

Result logic_run(const std::vector<std::string>& args) {
    std::vector<std::string> a = args;
    Result r;
    if (console_precheck_logic(a, r)) return r;
    dirs_clear();

    std::string path = ".";
    int top = 10, depth = 2, tree = 0;
    int64_t min_size = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& s = a[i];
        bool has_value = i + 1 < a.size();
        if (s == "--help" || s == "-h") {
            for (const char* l : kHelp) r.out.push_back(l);
            return r;
        } else if (s == "--selftest") {
            return selftest_result();
        } else if (s == "-n" && has_value) {
            top = std::atoi(a[++i].c_str());
        } else if (s == "--tree") {
            tree = 1;
        } else if (s == "--depth" && has_value) {
            depth = std::atoi(a[++i].c_str());
        } else if (s == "--min-size" && has_value) {
            min_size = parse_size(a[++i].c_str());
        } else if (!s.empty() && s[0] == '-') {
            r.err.push_back(fmt("unknown option: %s (see --help)", s.c_str()));
            r.rc = kExitUsage;
            return r;
        } else {
            path = s;
        }
    }

    long files = 0;
    long long total = walk(r, path.c_str(), &files, 0, depth, tree);
    if (r.rc != kExitOk) return r;  // the scan fell short
    dirs_sort_by_size();
    if (!tree) table(r, path, total, files, top, min_size);
    return r;
}
