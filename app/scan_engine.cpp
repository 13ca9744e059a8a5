#include "app/scan_engine.h"

#include <unordered_set>

#include "app/dir_reader.h"

namespace {

struct DirIdHash {
    size_t operator()(const DirId& id) const { return std::hash<uint64_t>()(id.ino * 0x9e3779b97f4a7c15ULL ^ id.dev); }
};

// One directory on the current path of the walk.
struct Level {
    DirHandle dir;  // may be closed to respect the descriptor budget
    DirId id;
    uint32_t node;
    uint32_t next_child;
    uint32_t end_child;
};

class SequentialWalk {
public:
    SequentialWalk(ScanTree& t, const ScanOptions& opt) : tree_(t), budget_(opt.max_open_dirs < 2 ? 2 : opt.max_open_dirs) {}

    void run(const char* root) {
        tree_.nodes.emplace_back();
        tree_.nodes[0].name = root;
        DirHandle d;
        DirId id;
        if (!dir_open_root(root, d, id)) return;
        enter(0, d, id);
        while (!path_.empty()) step();
    }

private:
    ScanTree& tree_;
    int budget_;
    int open_ = 0;
    std::vector<Level> path_;
    std::unordered_set<DirId, DirIdHash> on_path_;
    DirListing listing_;

    void enter(uint32_t node, DirHandle d, DirId id) {
        dir_read(d, listing_);
        ScanNode& n = tree_.nodes[node];
        n.opened = true;
        n.files = listing_.files;
        n.bytes = listing_.bytes;
        n.first_child = static_cast<uint32_t>(tree_.nodes.size());
        n.nchildren = static_cast<uint32_t>(listing_.subdirs.size());
        for (std::string& name : listing_.subdirs) {
            tree_.nodes.emplace_back();
            ScanNode& c = tree_.nodes.back();
            c.name = std::move(name);
            c.parent = node;
        }
        const ScanNode& m = tree_.nodes[node];
        path_.push_back(Level{d, id, node, m.first_child, m.first_child + m.nchildren});
        on_path_.insert(id);
        ++open_;
        enforce_budget();
    }

    void step() {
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
        if (!dir_open_child(path_.back().dir, tree_.nodes[child].name, d, id)) return;
        if (on_path_.count(id)) {  // a link back to an ancestor: counting it would never end
            dir_close(d);
            return;
        }
        enter(child, d, id);
    }

    void leave() {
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
                } else {
                    dir_close(up);
                }
            }
        }
        if (dir_is_open(top.dir)) {
            dir_close(top.dir);
            --open_;
        }
        on_path_.erase(top.id);
        path_.pop_back();
    }

    // Makes sure level k is open, reopening it by name from its nearest open ancestor.
    bool reopen(size_t k) {
        if (dir_is_open(path_[k].dir)) return true;
        size_t j = k;
        while (!dir_is_open(path_[j].dir)) --j;  // the root level is never closed
        for (size_t m = j + 1; m <= k; ++m) {
            DirHandle d;
            DirId id;
            if (!dir_open_child(path_[m - 1].dir, tree_.nodes[path_[m].node].name, d, id)) return false;
            if (!(id == path_[m].id)) {
                dir_close(d);
                return false;
            }
            path_[m].dir = d;
            ++open_;
            enforce_budget(m);
        }
        return true;
    }

    // Closes the shallowest open levels (never the root, never `keep` or deeper).
    void enforce_budget(size_t keep = static_cast<size_t>(-1)) {
        if (keep == static_cast<size_t>(-1)) keep = path_.size() - 1;
        for (size_t s = 1; open_ > budget_ && s < keep; ++s) {
            if (dir_is_open(path_[s].dir)) {
                dir_close(path_[s].dir);
                --open_;
            }
        }
    }
};

}  // namespace

ScanTree scan_sequential(const char* root, const ScanOptions& opt) {
    ScanTree t;
    SequentialWalk(t, opt).run(root);
    return t;
}
