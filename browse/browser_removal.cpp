// The browser's marks and removals (see browser.h).
#include <algorithm>

#include "act/entry_access.h"
#include "act/tree_removal.h"
#include "act/trash.h"
#include "browse/browser.h"
#include "scan/path_join.h"

namespace {

// Why an entry cannot be removed from here; empty when it can.
std::string not_removable(const ListEntry& e) {
    switch (e.mark) {
        case EntryMark::excluded: return e.name + ": left out by a pattern, not removed";
        case EntryMark::other_fs: return e.name + ": on another file system, not removed";
        default: return std::string();
    }
}

// The node of the directory entry named name below dir; 0 when there is none.
uint32_t child_named(const ScanTree& t, uint32_t dir, const std::string& name) {
    const ScanNode& n = t.nodes[dir];
    for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c)
        if (t.nodes[c].name == name) return c;
    return 0;
}

}  // namespace

BrowseView Browser::toggle_mark(size_t entry) {
    const Listing& l = *view_.listing;
    if (entry >= l.entries.size()) return view_;
    if (marks_at_ != l.path) {
        marks_.clear();
        marks_at_ = l.path;
    }
    const std::string& name = l.entries[entry].name;
    auto it = std::find(marks_.begin(), marks_.end(), name);
    if (it == marks_.end())
        marks_.push_back(name);
    else
        marks_.erase(it);
    return view_;
}

bool Browser::marked(size_t entry) const {
    const Listing& l = *view_.listing;
    return entry < l.entries.size() && marks_at_ == l.path &&
           std::find(marks_.begin(), marks_.end(), l.entries[entry].name) != marks_.end();
}

size_t Browser::marked_count() const {
    size_t n = 0;
    for (size_t i = 0; i < view_.listing->entries.size(); ++i) n += marked(i);
    return n;
}

void Browser::clear_marks() {
    marks_.clear();
    marks_at_.clear();
}

RemovalPlan Browser::plan_removal(RemovalAction action) const {
    RemovalPlan p;
    p.action = action;
    const Listing& l = *view_.listing;
    if (imported_) {
        p.why_not = "an import offers no removal: it may not be this machine's";
        return p;
    }
    std::vector<size_t> chosen;
    for (size_t i = 0; i < l.entries.size(); ++i)
        if (marked(i)) chosen.push_back(i);
    if (chosen.empty() && !l.entries.empty()) chosen.push_back(view_.selected);
    if (chosen.empty()) {
        p.why_not = l.path + ": nothing to remove";
        return p;
    }
    const ScanTree& t = *history_.current()->tree;
    auto kept = t.records.find(t.nodes[l.node].id);
    for (size_t i : chosen) {
        const ListEntry& e = l.entries[i];
        std::string why = not_removable(e);
        const std::optional<EntryRecord> r =
            kept == t.records.end() ? std::nullopt : kept_entry_named(kept->second, e.name);
        if (why.empty() && !r) why = e.name + ": not kept by the scan, not removed";
        if (why.empty() && !kept_entry_is_dir(*r) && !kept_entry_is_file(*r))
            why = e.name + ": neither a file nor a directory the scan counted, not removed";
        if (!why.empty()) {
            p.why_not = why;
            return p;
        }
        PlannedRemoval pr;
        pr.target.parent = l.path;
        pr.target.parent_id = t.nodes[l.node].id;
        pr.target.name = e.name;
        pr.target.id = kept_entry_id(*r);
        pr.target.dir = kept_entry_is_dir(*r);
        pr.target.link = kept_entry_via_link(*r);
        pr.bytes = e.bytes;
        pr.files = e.files;
        p.entries.push_back(std::move(pr));
    }
    p.offered = true;
    finish_plan(p);
    return p;
}

RemovalReport Browser::carry_out(const RemovalPlan& plan) {
    RemovalReport rep;
    if (!plan.offered || imported_) {
        rep.status = plan.why_not.empty() ? "nothing removed" : plan.why_not;
        view_.status = rep.status;
        return rep;
    }
    Place& cur = *history_.current();
    const bool disk_usage = cur.switches.disk_usage;
    bool rescan_all = !removal_counts_local(*cur.tree, disk_usage);
    std::vector<char> gone(plan.entries.size(), 0), touched(plan.entries.size(), 0);
    rep.erase_instead.action = RemovalAction::erase;
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const PlannedRemoval& e = plan.entries[i];
        if (plan.action == RemovalAction::trash) {
            TrashOutcome o = move_to_trash(e.target);
            gone[i] = touched[i] = o.moved;
            if (o.moved) {
                rep.files += e.files;
                rep.bytes += e.bytes;
            } else {
                rep.errors.push_back(o.error);
                if (o.no_trash) rep.erase_instead.entries.push_back(e);
            }
        } else {
            RemovalOutcome o = remove_entry(e.target, disk_usage);
            gone[i] = o.gone;
            touched[i] = o.touched;
            rep.files += o.files;
            rep.bytes += o.bytes;
            rep.errors.insert(rep.errors.end(), o.errors.begin(), o.errors.end());
        }
        rep.removed += gone[i];
    }
    if (!rep.erase_instead.entries.empty()) {
        rep.erase_instead.offered = true;
        finish_plan(rep.erase_instead);
    }
    if (rep.removed || std::count(touched.begin(), touched.end(), 1))
        take_out(plan, gone, touched, rescan_all, rep.errors);
    clear_marks();
    rep.status = removal_status(plan, rep);
    show(rep.status);
    return rep;
}

void Browser::take_out(const RemovalPlan& plan, const std::vector<char>& gone, const std::vector<char>& touched,
                       bool rescan_all, std::vector<std::string>& errors) {
    Place& cur = *history_.current();
    ScanTree& t = *cur.tree;
    below_of_.reset();
    listings_.forget(cur.tree);  // the kept listings name entries that go now
    auto read_again = [&](uint32_t at, const std::string& path) {
        BrowseScan s = scanner_(path, cur.switches);
        if (s.stopped || !s.error.empty() || s.tree.nodes.empty() || !s.tree.nodes[0].opened) {
            errors.push_back(path + ": could not be read again; its totals are as scanned before");
            return;
        }
        scan_tree_graft(t, at, std::move(s.tree));
    };
    if (rescan_all) {  // a count moves elsewhere: the whole tree read again
        read_again(0, t.nodes[0].name);
        return;
    }
    const uint32_t dir = view_.listing->node;
    std::vector<uint32_t> pruned;
    std::vector<std::string> partly;
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const PlannedRemoval& e = plan.entries[i];
        const uint32_t node = e.target.dir ? child_named(t, dir, e.target.name) : 0;
        if (gone[i] && node)
            pruned.push_back(node);
        else if (gone[i])
            scan_tree_drop_entry(t, dir, e.target.name, e.bytes, e.files);
        else if (touched[i] && node)
            partly.push_back(e.target.name);
    }
    // Siblings, none below another: from the last, each leaves the others' indices as they were.
    std::sort(pruned.rbegin(), pruned.rend());
    for (uint32_t n : pruned) scan_tree_prune(t, n);
    const std::string here = scan_tree_path(t, dir, 0, t.nodes[0].name);
    // Under disk usage a file linked from both sides of the directory's edge would count twice.
    if (!partly.empty() && cur.switches.disk_usage) {
        read_again(0, t.nodes[0].name);
        return;
    }
    for (const std::string& name : partly) {
        const int64_t at = scan_tree_find(t, path_join(here, name));
        if (at > 0) read_again(static_cast<uint32_t>(at), path_join(here, name));
    }
}
