#include "scan/subtree_reader.h"

#include <chrono>
#include <thread>

#include "base/saturating.h"
#include "scan/file_type.h"
#include "scan/path_join.h"

namespace {

// How long a reader that cannot get a descriptor waits for the other readers
// to give some back, in steps, before the scan is given up.
const int kHandleWaits = 2000;
const std::chrono::microseconds kHandleWait(500);
const size_t kRecordsHandedInAtOnce = 64;

}  // namespace

void note_out_of_handles(ScanTree& t, const ScanShared& shared) {
    if (!shared.out_of_handles.load()) return;
    t.incomplete = true;
    t.unopened = shared.unopened;
}

void SubtreeReader::begin(uint32_t node, DirHandle d, DirId id) { enter(node, d, id); }

void SubtreeReader::begin_range(SiblingRange& r) {
    uint32_t end = static_cast<uint32_t>(1 + r.names.size());
    listing_.path = std::move(r.parent_path);
    path_.push_back(Level{r.parent, r.parent_id, 0, 1, end, listing_.path.size()});
    ++open_;
}

void SubtreeReader::enter(uint32_t node, DirHandle d, DirId id) {
    scan_test_delay();
    // Kept whether or not patterns need it: the progress shown asks for it now and then.
    if (path_.empty()) {
        listing_.path = nodes_[node].name;
    } else {
        listing_.path.resize(path_.back().path_len);
        path_join_to(listing_.path, nodes_[node].name);
    }
    shared_.counters.entering(listing_.path);
    dir_read(d, listing_);
    if (listing_.mode) keep_records(id);
    shared_.counters.dirs.fetch_add(1, std::memory_order_relaxed);
    saturating_add_to(shared_.counters.bytes, listing_.bytes, std::memory_order_relaxed);
    ScanNode& n = nodes_[node];
    n.opened = true;
    n.read_error = static_cast<uint16_t>(listing_.error);
    n.id = id;
    n.files = listing_.files;
    n.bytes = listing_.bytes;
    n.first_child = static_cast<uint32_t>(nodes_.size());
    n.nchildren = static_cast<uint32_t>(listing_.subdirs.size());
    for (std::string& name : listing_.subdirs) {
        nodes_.emplace_back();
        ScanNode& c = nodes_.back();
        c.name = std::move(name);
        c.parent = node;
    }
    const ScanNode& m = nodes_[node];
    path_.push_back(Level{d, id, node, m.first_child, m.first_child + m.nchildren, listing_.path.size()});
    ++open_;
    opened_level(path_.size() - 1);
    enforce_budget();
}

void SubtreeReader::step() {
    if (shared_.out_of_handles.load(std::memory_order_relaxed)) {
        abandon();
        return;
    }
    Level& top = path_.back();
    if (top.next_child == top.end_child) {
        leave();
        return;
    }
    uint32_t child = top.next_child++;
    if (!reopen(path_.size() - 1)) {
        path_.back().next_child = path_.back().end_child;  // the directory moved away under us
        return;
    }
    DirHandle d;
    DirId id;
    if (!open_child(path_.size() - 1, nodes_[child].name, d, id)) {
        if (!dir_out_of_handles()) nodes_[child].read_error = static_cast<uint16_t>(dir_open_error());
        return;
    }
    if (left_out(d, id, path_.back().id)) {
        dir_close(d);
        return;
    }
    if (!shared_.claims.claim(id)) {  // entered before, or by another reader
        nodes_[child].met = true;
        nodes_[child].id = id;
        dir_close(d);
        return;
    }
    enter(child, d, id);
}

// Only a change of device can lead onto another file system, and the root's
// own file system is scanned whatever it is.
bool SubtreeReader::left_out(const DirHandle& d, const DirId& id, const DirId& parent) const {
    return id.dev != parent.dev && id.dev != shared_.root_dev && dir_holds_no_data(d);
}

void SubtreeReader::leave() {
    Level& top = path_.back();
    size_t depth = path_.size() - 1;
    // A parent closed for the budget is cheapest to reach again through "..",
    // as long as ".." is really the directory we came from.
    if (depth > 0 && !dir_is_open(path_[depth - 1].dir) && dir_is_open(top.dir) &&
        path_[depth - 1].next_child != path_[depth - 1].end_child) {
        DirHandle up;
        DirId id;
        if (dir_open_dotdot(top.dir, up, id)) {
            if (id == path_[depth - 1].id) {
                path_[depth - 1].dir = up;
                ++open_;
                opened_level(depth - 1);
            } else {
                dir_close(up);
            }
        }
    }
    if (dir_is_open(top.dir)) {
        dir_close(top.dir);
        --open_;
    }
    path_.pop_back();
    if (spent_levels_ > path_.size()) spent_levels_ = path_.size();
    if (path_.empty()) hand_in_records();
}

// A few dozen directories at a time: the lock is taken seldom, and what
// waits here stays small.
void SubtreeReader::hand_in_records() {
    if (records_.empty() && listing_.types.empty()) return;
    std::lock_guard<std::mutex> lk(shared_.records_mu);
    for (auto& r : records_) shared_.records.emplace(r.first, std::move(r.second));
    records_.clear();
    add_type_totals(shared_.types, listing_.types);
    listing_.types.clear();
}

void SubtreeReader::keep_records(const DirId& id) {
    DirRecords& r = listing_.rec;
    // Counted by type, a directory leaves records only where files count later.
    const ReadMode& m = *shared_.mode;
    if (r.shared.empty() && (!m.keep_entries || (m.keep_types && r.entries.empty()))) return;
    // Copies in the room each part needs, where the listing's, grown entry by
    // entry, hold up to twice that; the listing keeps its own for the next
    // directory.
    DirRecords kept;
    kept.shared.assign(r.shared.begin(), r.shared.end());
    kept.link_targets = std::move(r.link_targets);
    kept.entries = r.entries.exact();
    records_.emplace_back(id, std::move(kept));
    if (records_.size() == kRecordsHandedInAtOnce) hand_in_records();
}

// Makes sure level k is open, reopening it by name from its nearest open ancestor.
bool SubtreeReader::reopen(size_t k) {
    if (dir_is_open(path_[k].dir)) return true;
    size_t j = k;
    while (!dir_is_open(path_[j].dir)) --j;  // the root level is never closed
    for (size_t m = j + 1; m <= k; ++m) {
        DirHandle d;
        DirId id;
        if (!open_child(m - 1, nodes_[path_[m].node].name, d, id)) return false;
        if (!(id == path_[m].id)) {
            dir_close(d);
            return false;
        }
        path_[m].dir = d;
        ++open_;
        opened_level(m);
        enforce_budget(m);
    }
    return true;
}

// Running out of descriptors says nothing about the directory: close a level
// of our own, or wait for another reader to close one, and try again. Only
// when none comes back is the scan given up (it would be short).
bool SubtreeReader::open_child(size_t level, const std::string& name, DirHandle& d, DirId& id) {
    for (int waits = 0;;) {
        if (dir_open_child(path_[level].dir, name, d, id)) return true;
        if (!dir_out_of_handles()) return false;
        if (shed(level)) continue;
        if (shared_.readers > 1 && waits++ < kHandleWaits && !shared_.out_of_handles.load()) {
            std::this_thread::sleep_for(kHandleWait);
            continue;
        }
        give_up(name);
        return false;
    }
}

// Closes the shallowest open level above `below` (never the root); false when none is open.
bool SubtreeReader::shed(size_t below) {
    for (size_t s = closed_below_; s < below; ++s) {
        if (dir_is_open(path_[s].dir)) {
            close_level(s);
            return true;
        }
        if (s == closed_below_) ++closed_below_;
    }
    return false;
}

void SubtreeReader::close_level(size_t k) {
    dir_close(path_[k].dir);
    --open_;
    if (k == closed_below_) ++closed_below_;
}

void SubtreeReader::give_up(const std::string& name) {
    std::lock_guard<std::mutex> lk(shared_.unopened_mu);
    if (shared_.out_of_handles.load()) return;
    shared_.unopened = name;
    shared_.out_of_handles.store(true);
}

void SubtreeReader::abandon() {
    for (Level& l : path_) dir_close(l.dir);
    path_.clear();
    open_ = 0;
    spent_levels_ = 0;
    closed_below_ = 1;
}

// Closes the shallowest open levels (never the root, never `keep` or deeper).
void SubtreeReader::enforce_budget(size_t keep) {
    if (keep == static_cast<size_t>(-1)) keep = path_.size() - 1;
    for (size_t s = closed_below_; open_ > budget_ && s < keep; ++s) {
        if (dir_is_open(path_[s].dir))
            close_level(s);
        else if (s == closed_below_)
            ++closed_below_;
    }
}

bool SubtreeReader::give_away(SiblingRange& out) {
    for (size_t k = spent_levels_; k < path_.size(); ++k) {
        Level& level = path_[k];
        uint32_t left = level.end_child - level.next_child;
        if (left == 0) {
            if (k == spent_levels_) ++spent_levels_;  // stays spent: its range only shrinks
            continue;
        }
        bool current = k + 1 == path_.size();
        if ((current && left < 2) || !dir_is_open(level.dir) || !dir_open_again(level.dir, out.parent)) continue;
        uint32_t give = current ? left / 2 : (left + 1) / 2;
        level.end_child -= give;
        out.parent_id = level.id;
        out.parent_node = level.node;
        out.first_node = level.end_child;
        out.names.clear();
        out.parent_path.assign(listing_.path, 0, level.path_len);
        // This reader never visits them, so their names go with them.
        for (uint32_t i = 0; i < give; ++i) out.names.push_back(std::move(nodes_[level.end_child + i].name));
        return true;
    }
    return false;
}
