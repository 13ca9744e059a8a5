#include "app/compare_report.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

#include "app/list_report.h"
#include "base/exit_status.h"
#include "browse/listing_change.h"
#include "scan/scan_switches.h"
#include "scan/text_format.h"
#include "scan/tree_change.h"

const char* const kCompareHelp[] = {
    "comparing:",
    "  --compare OLD          what changed since OLD, an earlier export of the tree (hoardix, ncdu, gdu): the",
    "                         directories that changed most, largest growth first: THEN, NOW, CHANGE, MARK (new,",
    "                         removed); --min-size on the change; --tree, --list: each line's change too",
    "  --sort growth|shrink|change  --compare's order: the largest growth, shrinkage, or change either way first",
};
const size_t kCompareHelpLines = sizeof kCompareHelp / sizeof kCompareHelp[0];

namespace {

bool refuse(Result& r, const std::string& why) {
    r.err.push_back(why);
    r.rc = kExitUsage;
    return true;
}

}  // namespace

bool compare_conflict(const RunOptions& o, Result& r) {
    if (o.compare_from.empty())
        return o.change_order_given && refuse(r, "hoardix: error: --sort growth, shrink and change need --compare OLD");
    if (o.files) return refuse(r, "hoardix: error: --compare sets directories side by side: not with --files");
    if (o.types) return refuse(r, "hoardix: error: --compare sets directories side by side: not with --types");
    if (o.sort_given) return refuse(r, "hoardix: error: with --compare, --sort takes growth, shrink or change");
    return false;
}

bool compare_load(const RunOptions& o, EarlierScan& then, Result& r, bool keep_entries) {
    ImportError e;
    if (import_counted_file(o.compare_from, o.switches.disk_usage, then.tree, e, keep_entries, &then.meta))
        return true;
    r.err.push_back("hoardix: error: " + import_failure(o.compare_from, e));
    r.rc = kExitInvalidImport;
    return false;
}

std::string compared_with(const RunOptions& o, const EarlierScan& then) {
    return o.compare_from + " of " + utc_date_text(then.meta.timestamp);
}

namespace {

// Why an export's files cannot be counted as the run counts them, or empty.
std::string sizes_missing(const ImportMeta& m, const std::string& file, bool disk_usage) {
    if (disk_usage && m.any_length && !m.any_size_on_disk)
        return fmt("hoardix: error: cannot compare: %s holds lengths only, no sizes on disk (--disk-usage)",
                   file.c_str());
    if (!disk_usage && m.any_size_on_disk && !m.any_length)
        return fmt("hoardix: error: cannot compare: %s holds sizes on disk only, no lengths: add --disk-usage",
                   file.c_str());
    return std::string();
}

// The switches an export says it was made under; false when it says nothing
// of them (hoardix's own exports leave them out only when there were none).
bool stated_switches(const ImportMeta& m, std::string& text) {
    if (m.has_switches) text = m.switches;
    else if (m.progname == "hoardix") text.clear();
    else return false;
    return true;
}

const char* named(const std::string& switches) { return switches.empty() ? "no switches" : switches.c_str(); }

}  // namespace

bool compare_alike(const EarlierScan& then, const RunOptions& o, const ImportMeta* now_meta, Result& r) {
    for (const std::string& why :
         {sizes_missing(then.meta, o.compare_from, o.switches.disk_usage),
          now_meta ? sizes_missing(*now_meta, o.import_from, o.switches.disk_usage) : std::string()})
        if (!why.empty()) return !refuse(r, why);
    std::string was, is = switches_words(o.switches);
    const bool now_known = !now_meta || stated_switches(*now_meta, is);
    if (!stated_switches(then.meta, was) || !now_known || was == is) return true;
    const std::string now_side = now_meta ? o.import_from : std::string("this scan");
    return !refuse(r, fmt("hoardix: error: cannot compare: %s was made with %s, %s with %s", o.compare_from.c_str(),
                          named(was), now_side.c_str(), named(is)));
}

namespace {

std::string summary(const char* verb, const std::string& path, const RunOptions& o, const EarlierScan& then,
                    int64_t before, int64_t after) {
    char a[32], b[32];
    human(before, a);
    human(after, b);
    const int64_t change = after - before;
    return fmt("%s %s with %s: then %lld bytes (%s), now %lld bytes (%s), change %s%lld bytes (%s)", verb,
               path.c_str(), compared_with(o, then).c_str(),
               static_cast<long long>(before), a, static_cast<long long>(after), b, change > 0 ? "+" : "", static_cast<long long>(change),
               human_change(change).c_str());
}

void table(Result& r, const TreeChange& c, const std::string& path, const EarlierScan& then, const RunOptions& o) {
    r.out.push_back(summary("compared", path, o, then, c.bytes_then(0), c.bytes_now(0)));
    r.out.push_back(change_columns_header("DIRECTORY"));
    if (o.top <= 0) return;
    for (uint32_t i : changed_dirs(c, o.change_order, o.sort.reverse, o.min_size, static_cast<size_t>(o.top)))
        r.out.push_back(change_columns(c.bytes_then(i), !c.is_new(i), c.bytes_now(i), !c.is_removed(i)) +
                        change_path(c, i, path));
}

// The size tree as --tree prints it, each line's change after its size: by
// the size now, largest first, the removed after the rest by their size then.
void tree(Result& r, const TreeChange& c, const std::string& path, int depth) {
    if (depth < 0) return;
    auto mark = [&](uint32_t i) { return c.is_new(i) ? " (new)" : c.is_removed(i) ? " (removed)" : ""; };
    auto size = [&](uint32_t i) {
        char b[32];
        human(c.bytes_now(i), b);
        return c.is_removed(i) ? std::string("-") : std::string(b);
    };
    r.out.push_back(fmt("%s  %s  %s (%ld files)%s", size(0).c_str(), human_change(c.change(0)).c_str(), path.c_str(),
                        c.files_now(0), mark(0)));
    struct Place {
        uint32_t node;
        int level;  // of the directory whose line this is, the root's children being 1
    };
    std::vector<Place> stack;
    auto push_children = [&](uint32_t i, int level) {
        const ChangeNode& n = c.nodes[i];
        std::vector<uint32_t> kids;
        for (uint32_t k = n.first_child; k < n.first_child + n.nchildren; ++k) kids.push_back(k);
        std::stable_sort(kids.begin(), kids.end(), [&](uint32_t a, uint32_t b) {
            if (c.is_removed(a) != c.is_removed(b)) return c.is_removed(b);
            return c.is_removed(a) ? c.bytes_then(a) > c.bytes_then(b) : c.bytes_now(a) > c.bytes_now(b);
        });
        for (size_t k = kids.size(); k-- > 0;) stack.push_back(Place{kids[k], level});
    };
    push_children(0, 1);
    while (!stack.empty()) {
        const Place p = stack.back();
        stack.pop_back();
        r.out.push_back(std::string(2 * static_cast<size_t>(p.level), ' ') +
                        fmt("%s  %s  ", size(p.node).c_str(), human_change(c.change(p.node)).c_str()) +
                        c.name(p.node) + "/" + mark(p.node));
        if (p.level <= depth) push_children(p.node, p.level + 1);
    }
}

void listing(Result& r, const TreeChange& c, const EarlierScan& then, const ScanTree& now, const RunOptions& o) {
    std::string path;
    const int64_t at = listed_node(now, o, !o.import_from.empty(), path, r);
    if (at < 0) return;
    const bool du = o.switches.disk_usage;
    const Listing is = list_directory(now, static_cast<uint32_t>(at), path, du, unreadable_below(now));
    const uint32_t was_at = at == 0 ? 0 : then_node_of(c, static_cast<uint32_t>(at));
    const Listing was = was_at == kNoNode ? Listing()
                                          : list_directory(then.tree, was_at, path, du, unreadable_below(then.tree));
    std::vector<ChangeEntry> entries = listing_changes(was, is);
    sort_changes(entries, o.change_order, o.sort.reverse);
    r.out.push_back(summary("listed", path, o, then, was.bytes, is.bytes));
    r.out.push_back(change_columns_header("NAME"));
    const size_t most = listing_most(o);
    size_t shown = 0;
    for (const ChangeEntry& e : entries) {
        if (shown == most) break;
        if (!change_at_least(e.change(), o.min_size)) continue;
        r.out.push_back(change_line(e));
        ++shown;
    }
}

}  // namespace

void compare_report(Result& r, const EarlierScan& then, const ScanTree& now, const std::string& path,
                    const RunOptions& o) {
    const TreeChange c = compare_trees(then.tree, now);
    if (o.list)
        listing(r, c, then, now, o);
    else if (o.tree)
        tree(r, c, path, o.depth);
    else
        table(r, c, path, then, o);
}
