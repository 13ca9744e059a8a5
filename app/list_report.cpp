#include "app/list_report.h"

#include <cstdint>

#include "base/exit_status.h"
#include "browse/file_types.h"
#include "browse/largest_files.h"
#include "browse/listing.h"
#include "scan/text_format.h"

const char* const kListHelp[] = {
    "listings:",
    "  --list                 the entries of PATH, files too, largest first: SIZE, SHARE of PATH, FILES, mark, NAME",
    "                         (\"/\" ends a directory's name; marks: < excluded, ! unreadable, . unreadable below,",
    "                         > another file system, H several names, @ a link or not a file, e empty;",
    "                         -n N: at most N, default all; --min-size hides smaller entries)",
    "  --files                the N largest files under PATH (-n, default 10), one a line: SIZE, PATH as the table prints them",
    "  --types                the N largest file types under PATH (-n, default 10): SIZE, SHARE of PATH, FILES, TYPE",
    "                         (TYPE: the extension, case-folded, as .jpg; (none) for a name without a dot, with",
    "                         dots only in front, or ending in one); --min-size hides smaller types; --import likewise",
    "  --sort KEY             --list's order: size, count, mtime (largest, newest first) or name",
    "  --reverse              --list's order the other way round (equal keys still by name)",
    "  --import FILE --list [DIR]  DIR: a directory inside the import, named as its table names it or from its",
    "                         root (\"a/b\" for ROOT/a/b); by default its root. --files likewise",
};
const size_t kListHelpLines = sizeof kListHelp / sizeof kListHelp[0];

bool list_parse(const std::vector<std::string>& a, size_t& i, RunOptions& o, Result& r, bool& rejected) {
    const std::string& s = a[i];
    rejected = false;
    if (s == "--list") {
        o.list = true;
    } else if (s == "--files") {
        o.files = true;
    } else if (s == "--types") {
        o.types = true;
    } else if (s == "--reverse") {
        o.sort.reverse = true;
    } else if (s == "--sort" && i + 1 < a.size()) {
        const std::string& key = a[++i];
        if (change_order_named(key, o.change_order)) {
            o.change_order_given = true;
        } else if (!sort_key_named(key, o.sort.key)) {
            r.err.push_back(fmt("hoardix: error: --sort takes size, name, count or mtime, not %s", key.c_str()));
            r.rc = kExitUsage;
            rejected = true;
        } else {
            o.sort_given = true;
        }
    } else {
        return false;
    }
    return true;
}

bool list_conflict(const RunOptions& o, Result& r) {
    if (o.types && (o.list || o.files || o.tree)) {
        r.err.push_back(o.tree ? "hoardix: error: --tree is a report of its own: give it or --types"
                               : "hoardix: error: --types is a report of its own: give it or --list or --files");
        r.rc = kExitUsage;
        return true;
    }
    if (!(o.list || o.files) || (!(o.list && o.files) && !o.tree)) return false;
    r.err.push_back(o.tree ? "hoardix: error: --tree is a report of its own: give it or --list or --files"
                           : "hoardix: error: --list lists a directory, --files the largest files: give one of them");
    r.rc = kExitUsage;
    return true;
}

namespace {

void entries_report(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o) {
    Listing l = list_directory(t, node, path, o.switches.disk_usage, unreadable_below(t));
    sort_entries(l.entries, o.sort);
    char size[32];
    human(l.bytes, size);
    r.out.push_back(fmt("listed %s: %lld bytes (%s) in %ld files, %zu entries", path.c_str(),
                        static_cast<long long>(l.bytes), size, l.files, l.entries.size()));
    r.out.push_back(listing_header());
    const size_t most = listing_most(o);
    size_t shown = 0;
    for (const ListEntry& e : l.entries) {
        if (shown == most) break;
        if (e.bytes < o.min_size) continue;
        r.out.push_back(listing_line(e, l.bytes));
        ++shown;
    }
}

// The table's own summary line, so that the reports of one scan agree.
void table_summary(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o) {
    RunOptions head = o;
    head.top = 0;
    head.fill_dir_list = false;
    Result h;
    run_report(h, t, node, path, head);
    r.out.push_back(h.out.front());
}

void files_report(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o) {
    table_summary(r, t, node, path, o);
    r.out.push_back(fmt("%10s  %s", "SIZE", "FILE"));
    const size_t most = o.top > 0 ? static_cast<size_t>(o.top) : 0;
    char size[32];
    for (const FileRow& f : largest_files(t, node, path, o.switches.disk_usage, most, o.min_size)) {
        human(f.bytes, size);
        r.out.push_back(fmt("%10s  ", size) + f.path);
    }
}

void types_report(Result& r, const ScanTree& t, uint32_t node, const std::string& path, const RunOptions& o) {
    table_summary(r, t, node, path, o);
    r.out.push_back(types_header());
    const size_t most = o.top > 0 ? static_cast<size_t>(o.top) : 0;
    size_t shown = 0;
    for (const TypeRow& row : file_types(t, node, o.switches.disk_usage)) {
        if (shown == most) break;
        if (row.bytes < o.min_size) continue;
        r.out.push_back(types_line(row, t.nodes[node].bytes));
        ++shown;
    }
}

}  // namespace

size_t listing_most(const RunOptions& o) {
    return o.top_text.empty() ? SIZE_MAX : o.top > 0 ? static_cast<size_t>(o.top) : 0;
}

int64_t listed_node(const ScanTree& t, const RunOptions& o, bool imported, std::string& path, Result& r) {
    path = imported && !o.path_given ? t.nodes[0].name : o.path;
    int64_t at = imported ? scan_tree_find(t, path) : 0;
    if (at < 0 && scan_tree_find(t, t.nodes[0].name + "/" + path) >= 0) {  // named from the import's root
        path = t.nodes[0].name + "/" + path;
        at = scan_tree_find(t, path);
    }
    if (at < 0) {
        r.err.push_back(fmt("hoardix: error: the import %s holds no directory %s", o.import_from.c_str(), path.c_str()));
        r.rc = kExitUsage;
    }
    return at;
}

void list_report(Result& r, const ScanTree& t, const RunOptions& o, bool imported) {
    if (t.incomplete) {  // counts that fall short: the table's message, and no listing
        run_report(r, t, 0, t.nodes[0].name, o);
        return;
    }
    std::string path;
    const int64_t at = listed_node(t, o, imported, path, r);
    if (at < 0) return;
    if (o.files)
        files_report(r, t, static_cast<uint32_t>(at), path, o);
    else if (o.types)
        types_report(r, t, static_cast<uint32_t>(at), path, o);
    else
        entries_report(r, t, static_cast<uint32_t>(at), path, o);
}
