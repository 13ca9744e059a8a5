#include "browse/browser.h"

#include <algorithm>
#include <cmath>

#include "scan/text_format.h"

namespace {

std::string size_text(int64_t bytes) {
    char s[32];
    human(bytes, s);
    return s;
}

// Why opening an entry leads nowhere.
std::string not_opened(const ListEntry& e) {
    switch (e.mark) {
        case EntryMark::excluded: return e.name + ": left out by a pattern";
        case EntryMark::other_fs: return e.name + ": on another file system, not entered";
        case EntryMark::unreadable: return e.name + ": could not be read";
        case EntryMark::several_names: if (e.dir) return e.name + ": read at another of its names"; break;
        default: break;
    }
    return e.dir ? e.name + ": not read" : e.name + ": not a directory";
}

size_t index_of(const Listing& l, const std::string& name, size_t fallback) {
    for (size_t i = 0; i < l.entries.size(); ++i)
        if (l.entries[i].name == name) return i;
    return l.entries.empty() ? 0 : std::min(fallback, l.entries.size() - 1);
}

// ASCII letters alone are folded: a name's other bytes may be any encoding.
// Index at moved by delta among n, clamped; counted as unsigned distances
// so that a huge delta (Home, End) cannot overflow.
size_t stepped(size_t at, long delta, size_t n) {
    const size_t step = delta < 0 ? 0 - static_cast<size_t>(delta) : static_cast<size_t>(delta);
    if (delta < 0) return step > at ? 0 : at - step;
    return step > n - 1 - at ? n - 1 : at + step;
}

bool starts_with_folded(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(prefix[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

std::string parent_directory(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/") return std::string();
    size_t slash = p.rfind('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last == "." || last == "..") return p == "." ? std::string("..") : p + "/..";
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

std::vector<std::string> BrowseView::lines(size_t from, size_t count) const {
    std::vector<std::string> out;
    if (!listing) return out;
    for (size_t i = from; i < listing->entries.size() && out.size() < count; ++i)
        out.push_back(listing_line(listing->entries[i], listing->bytes));
    return out;
}

Browser::Browser(std::shared_ptr<ScanTree> tree, const std::string& path, const ScanSwitches& switches,
                 BrowseScanner scanner, bool imported)
    : scanner_(std::move(scanner)), imported_(imported) {
    history_.add(Place{std::move(tree), path, switches, std::string(), 0});
    show();
}

bool Browser::ensure_tree(std::string& why) {
    Place& p = *history_.current();
    if (p.tree) return true;
    BrowseScan s = scanner_(p.path, p.switches);
    if (s.stopped || !s.error.empty() || s.tree.nodes.empty() || !s.tree.nodes[0].opened) {
        why = s.stopped ? "scan stopped: " + view_.listing->path + " shown as before"
                        : "cannot scan " + p.path + (s.error.empty() ? std::string() : ": " + s.error);
        return false;
    }
    p.tree = std::make_shared<ScanTree>(std::move(s.tree));
    return true;
}

void Browser::show(const std::string& status) {
    Place& p = *history_.current();
    const ScanTree& t = *p.tree;
    // A directory gone from the tree (scanned again without it): the nearest one above that is left.
    int64_t at = scan_tree_find(t, p.path);
    while (at < 0 && p.path.size() > t.nodes[0].name.size()) {
        p.path.resize(p.path.rfind('/'));
        at = scan_tree_find(t, p.path);
    }
    if (at < 0) {
        p.path = t.nodes[0].name;
        at = 0;
    }
    if (below_of_.lock() != p.tree) {
        below_ = unreadable_below(t);
        below_of_ = p.tree;
    }
    std::shared_ptr<const Listing> listing =
        listings_.get(p.tree, static_cast<uint32_t>(at), p.switches.disk_usage, p.path, sort_, [&] {
            return list_directory(t, static_cast<uint32_t>(at), p.path, p.switches.disk_usage, below_);
        });
    if (order_) {  // the face's own order, on a copy: the kept listing stays in the sort's
        auto ordered = std::make_shared<Listing>(*listing);
        order_(*ordered);
        listing = std::move(ordered);
    }
    view_.selected = index_of(*listing, p.selected, view_.selected);
    if (!listing->entries.empty()) p.selected = listing->entries[view_.selected].name;
    view_.top = listing->entries.empty() ? 0 : std::min(p.top, listing->entries.size() - 1);
    p.top = view_.top;
    view_.listing = std::move(listing);
    view_.sort = sort_;
    view_.can_back = history_.can_back();
    view_.can_forward = history_.can_forward();
    view_.status = status.empty() ? where(t) : status;
}

std::string place_status(const ScanTree& t, uint32_t node, const std::string& path) {
    const ScanNode& n = t.nodes[node];
    if (node == 0) return fmt("%s: %s in %ld files", path.c_str(), size_text(n.bytes).c_str(), n.files);
    const ScanNode& parent = t.nodes[n.parent];
    const double share = parent.bytes > 0 ? 100.0 * static_cast<double>(n.bytes) / static_cast<double>(parent.bytes) : 0;
    const std::string up = path.substr(0, path.size() - n.name.size() - 1);
    return fmt("%s: %s, %lld%% of %s", path.c_str(), size_text(n.bytes).c_str(), std::llround(share), up.c_str());
}

std::string Browser::where(const ScanTree& t) const { return place_status(t, view_.listing->node, view_.listing->path); }

std::shared_ptr<ScanTree> Browser::tree() const { return history_.current()->tree; }

const ScanSwitches& Browser::switches() const { return history_.current()->switches; }

BrowseView Browser::unchanged(const std::string& status) {
    view_.status = status;
    return view_;
}

BrowseView Browser::open(size_t entry) {
    const Listing& l = *view_.listing;
    if (entry >= l.entries.size()) return unchanged(l.path + ": no such entry");
    const ListEntry& e = l.entries[entry];
    select(entry);
    if (e.node < 0) return unchanged(not_opened(e));
    Place& cur = *history_.current();
    const ScanTree& t = *cur.tree;
    history_.add(Place{cur.tree, scan_tree_path(t, static_cast<uint32_t>(e.node), 0, t.nodes[0].name), cur.switches,
                       std::string(), 0});
    view_.selected = 0;
    show();
    return view_;
}

BrowseView Browser::up() {
    Place cur = *history_.current();
    const ScanTree& t = *cur.tree;
    const uint32_t at = view_.listing->node;
    if (at > 0) {
        const uint32_t parent = t.nodes[at].parent;
        history_.add(Place{cur.tree, scan_tree_path(t, parent, 0, t.nodes[0].name), cur.switches, t.nodes[at].name, 0});
        show();
        return view_;
    }
    if (imported_) return unchanged(cur.path + ": nothing above the root of an import");
    const std::string above = parent_directory(cur.path);
    if (above.empty()) return unchanged(cur.path + ": nothing above it");
    BrowseScan s = scanner_(above, cur.switches);
    if (s.stopped) return unchanged("scan stopped: " + cur.path + " shown as before");
    if (!s.error.empty() || s.tree.nodes.empty() || !s.tree.nodes[0].opened)
        return unchanged("cannot scan " + above + (s.error.empty() ? std::string() : ": " + s.error));
    auto tree = std::make_shared<ScanTree>(std::move(s.tree));
    // The directory we came from, known by its identity: "." has no name of its own.
    std::string from = cur.path.substr(cur.path.rfind('/') + 1);
    const ScanNode& root = tree->nodes[0];
    for (uint32_t c = root.first_child; c < root.first_child + root.nchildren; ++c)
        if (tree->nodes[c].id == t.nodes[0].id) from = tree->nodes[c].name;
    history_.add(Place{tree, above, cur.switches, from, 0});
    show();
    return view_;
}

BrowseView Browser::back() { return step(false); }

BrowseView Browser::forward() { return step(true); }

BrowseView Browser::step(bool ahead) {
    if (!(ahead ? history_.can_forward() : history_.can_back()))
        return unchanged(ahead ? "nothing to go forward to" : "nothing to go back to");
    ahead ? history_.forward() : history_.back();
    std::string why;
    if (!ensure_tree(why)) {  // the place stays where it was
        ahead ? history_.back() : history_.forward();
        return unchanged(why);
    }
    show();
    return view_;
}

BrowseView Browser::sort(SortOrder order) {
    sort_ = order;
    show();
    return view_;
}

BrowseView Browser::refresh() {
    Place& cur = *history_.current();
    if (imported_) return unchanged(cur.path + ": an import cannot be scanned again");
    ScanTree& t = *cur.tree;
    const uint32_t at = cur.switches.disk_usage ? 0 : view_.listing->node;
    const std::string path = at == 0 ? t.nodes[0].name : cur.path;
    BrowseScan s = scanner_(path, cur.switches);
    if (s.stopped) return unchanged("scan stopped: " + cur.path + " shown as before");
    if (!s.error.empty() || s.tree.nodes.empty() || !s.tree.nodes[0].opened)
        return unchanged("cannot scan " + path + (s.error.empty() ? std::string() : ": " + s.error));
    scan_tree_graft(t, at, std::move(s.tree));
    below_of_.reset();
    listings_.forget(cur.tree);
    show();
    return view_;
}

BrowseView Browser::change_switches(const ScanSwitches& switches) {
    Place cur = *history_.current();
    if (imported_) return unchanged(cur.path + ": an import cannot be scanned again");
    BrowseScan s = scanner_(cur.path, switches);
    if (s.stopped) return unchanged("scan stopped: " + cur.path + " shown as before");
    if (!s.error.empty() || s.tree.nodes.empty() || !s.tree.nodes[0].opened)
        return unchanged("cannot scan " + cur.path + (s.error.empty() ? std::string() : ": " + s.error));
    s.tree.nodes[0].name = cur.path;
    history_.add(Place{std::make_shared<ScanTree>(std::move(s.tree)), cur.path, switches, cur.selected, cur.top});
    show();
    return view_;
}

BrowseView Browser::select(size_t entry) {
    const Listing& l = *view_.listing;
    if (l.entries.empty()) return view_;
    view_.selected = std::min(entry, l.entries.size() - 1);
    history_.current()->selected = l.entries[view_.selected].name;
    return view_;
}

BrowseView Browser::scroll(size_t top) {
    const Listing& l = *view_.listing;
    view_.top = l.entries.empty() ? 0 : std::min(top, l.entries.size() - 1);
    history_.current()->top = view_.top;
    return view_;
}

BrowseView Browser::move(long delta, int64_t min_bytes) {
    const std::vector<ListEntry>& e = view_.listing->entries;
    if (min_bytes <= 0) return e.empty() ? view_ : select(stepped(view_.selected, delta, e.size()));
    std::vector<size_t> shown;  // the entries a move may land on
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].bytes >= min_bytes) shown.push_back(i);
    if (shown.empty()) return view_;
    // A selection among the hidden entries counts from the next one shown (the last, below them all).
    const size_t at = static_cast<size_t>(std::lower_bound(shown.begin(), shown.end(), view_.selected) - shown.begin());
    return select(shown[stepped(std::min(at, shown.size() - 1), delta, shown.size())]);
}

BrowseView Browser::select_prefix(const std::string& prefix, int64_t min_bytes) {
    const std::vector<ListEntry>& e = view_.listing->entries;
    if (prefix.empty() || e.empty()) return view_;
    for (size_t k = 0; k < e.size(); ++k) {
        const size_t i = (view_.selected + k) % e.size();
        if (e[i].bytes >= min_bytes && starts_with_folded(e[i].name, prefix)) return select(i);
    }
    return view_;
}

BrowseView Browser::keep_in_view(size_t rows) {
    if (rows == 0 || view_.listing->entries.empty()) return view_;
    if (view_.selected < view_.top) return scroll(view_.selected);
    if (view_.selected >= view_.top + rows) return scroll(view_.selected + 1 - rows);
    return view_;
}
