// The browser a face owns: one directory of a scan tree shown at a time, its
// entries sorted, one of them selected, and the way there kept for Back and
// Forward. Every operation returns what the face draws; none draws or prints,
// and a scan it needs goes through the scanner the face hands in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browse/browse_history.h"
#include "browse/listing.h"
#include "browse/listing_cache.h"
#include "browse/removal_plan.h"
#include "scan/scan_switches.h"
#include "scan/scan_tree.h"

// What the face's scanner gives back for a path.
struct BrowseScan {
    ScanTree tree;        // totalled, with its entries kept (ScanOptions::keep_entries)
    bool stopped = false; // stopped before the end: tree means nothing
    std::string error;    // why the path could not be scanned, when it could not
};
using BrowseScanner = std::function<BrowseScan(const std::string& path, const ScanSwitches& switches)>;

struct BrowseView {
    std::shared_ptr<const Listing> listing;  // the directory shown, its entries in the sort's order
    size_t selected = 0;                     // index of the selected entry (0 when there is none)
    size_t top = 0;                          // index of the first entry in view
    SortOrder sort;
    std::string status;  // where we are, or why the last operation did nothing
    bool can_back = false, can_forward = false;

    // The lines of the entries from `from` on, at most count of them, as
    // the console's listing writes them.
    std::vector<std::string> lines(size_t from, size_t count) const;
};

class Browser {
public:
    // tree: the totalled scan of path under switches, or an import (which has
    // no disk to scan again: refresh, a switch change and up above its root
    // are refused).
    Browser(std::shared_ptr<ScanTree> tree, const std::string& path, const ScanSwitches& switches,
            BrowseScanner scanner, bool imported = false);

    const BrowseView& view() const { return view_; }
    // The tree of the directory shown and what its scan counted.
    std::shared_ptr<ScanTree> tree() const;
    const ScanSwitches& switches() const;

    // Shows the directory of entry, selecting its first entry; an entry that
    // is not a directory read in the tree changes nothing but the status.
    BrowseView open(size_t entry);
    // The directory above, with the one we came from selected; above the
    // tree's root, a scan of its parent.
    BrowseView up();
    BrowseView back();
    BrowseView forward();
    // Keeps the selected entry selected.
    BrowseView sort(SortOrder order);
    // Scans the directory shown again, in place in the tree (under disk usage
    // the whole tree, since a file linked from both sides of its edge would
    // count twice).
    BrowseView refresh();
    // A scan of the directory shown under other switches, as a new place.
    BrowseView change_switches(const ScanSwitches& switches);
    BrowseView select(size_t entry);
    BrowseView scroll(size_t top);
    // Moves the selection by delta entries (negative: up), clamped to the
    // listing: a step is 1, a page the rows in view, Home/End a large delta.
    // Entries of fewer than min_bytes are hidden from the face: passed over, never landed on.
    BrowseView move(long delta, int64_t min_bytes = 0);
    // Type-ahead: selects the first entry, from the selected one on and then
    // from the top, whose name starts with prefix (bytes compared with ASCII
    // letters case-folded) and that holds at least min_bytes; nothing
    // changes when none does.
    BrowseView select_prefix(const std::string& prefix, int64_t min_bytes = 0);
    // Scrolls as little as needed so that the selected entry is among the
    // `rows` entries from the top of the view.
    BrowseView keep_in_view(size_t rows);
    // Called on every listing shown, after the sort: a face's change column
    // may put the entries in its own order. The first of them is selected.
    BrowseView set_listing_order(std::function<void(Listing&)> order) {
        order_ = std::move(order);
        show();
        return select(0);
    }

    // Marks, for a removal of several entries: held by name for the directory
    // shown, kept through a sort, dropped by a removal.
    BrowseView toggle_mark(size_t entry);
    bool marked(size_t entry) const;
    size_t marked_count() const;
    void clear_marks();
    // What removing the marked entries, else the selected one, would take
    // away: the confirmation's text. Not offered for an import, nor for an
    // entry the scan left out or did not count.
    RemovalPlan plan_removal(RemovalAction action) const;
    // Carries the plan out, entry by entry, the rest going on after an error;
    // the tree loses what went and the totals above it what it counted, a
    // directory only partly removed is read again. The view's status says
    // what was done.
    RemovalReport carry_out(const RemovalPlan& plan);

private:
    // The tree after a removal: what went out of it, what was partly removed read again.
    void take_out(const RemovalPlan& plan, const std::vector<char>& gone, const std::vector<char>& touched,
                  bool rescan_all, std::vector<std::string>& errors);
    // Lists the current place afresh; status replaces the where-we-are line when given.
    void show(const std::string& status = std::string());
    // Gives the current place a tree again when its own was let go; false when the scan did not give one.
    bool ensure_tree(std::string& why);
    // "PATH: SIZE, P% of PARENT" (at the root "PATH: SIZE in N files").
    std::string where(const ScanTree& t) const;
    BrowseView unchanged(const std::string& status);
    // Back (ahead false) or forward one place; a place whose tree cannot be had again is not gone to.
    BrowseView step(bool ahead);

    BrowseHistory history_;
    BrowseScanner scanner_;
    bool imported_;
    SortOrder sort_;
    BrowseView view_;
    std::weak_ptr<ScanTree> below_of_;  // the tree below_ was worked out for (reset when it changes)
    std::vector<bool> below_;
    std::function<void(Listing&)> order_;
    ListingCache listings_;
    std::string marks_at_;  // the directory the marks are in
    std::vector<std::string> marks_;
};

// Where the directory at node of t, named path, lies: "PATH: SIZE, P% of
// PARENT", at the root "PATH: SIZE in N files".
std::string place_status(const ScanTree& t, uint32_t node, const std::string& path);

// Lexically, the directory above path: "" when there is none.
std::string parent_directory(std::string path);
