#include "browse/treemap_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "scan/file_type.h"
#include "scan/path_join.h"

namespace {

// Pixel edges round half away from zero, as every other measure of the window.
int edge(double v) { return static_cast<int>(std::lround(v)); }

struct Area {
    double x0, y0, x1, y1;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};

// The worst aspect ratio of a row of areas summing to sum, largest big and
// smallest small, laid along a side of length side.
double row_worst(double big, double small, double sum, double side) {
    const double s2 = side * side, sum2 = sum * sum;
    return std::max(s2 * big / sum2, sum2 / (s2 * small));
}

// Bruls, Huizing and van Wijk's squarified rows: a row along the shorter
// side grows while its worst rectangle gets no worse. areas: pixels each,
// largest first. emit(i, left, top, right, bottom) per rectangle laid out.
template <class Emit>
void squarify_areas(const std::vector<double>& areas, Area r, Emit emit) {
    size_t i = 0;
    while (i < areas.size() && areas[i] >= 1.0 && r.w() > 0 && r.h() > 0) {
        const bool vertical = r.w() >= r.h();  // the row stands along the left edge
        const double side = vertical ? r.h() : r.w();
        size_t j = i + 1;
        double sum = areas[i];
        double worst = row_worst(areas[i], areas[i], sum, side);
        while (j < areas.size() && areas[j] >= 1.0) {
            const double next = row_worst(areas[i], areas[j], sum + areas[j], side);
            if (next > worst) break;
            worst = next;
            sum += areas[j++];
        }
        const double thick = sum / side;
        // The row's far edge and each rectangle's end are the next one's start.
        double far = (vertical ? r.x0 : r.y0) + thick;
        if (j == areas.size() || far > (vertical ? r.x1 : r.y1)) far = vertical ? r.x1 : r.y1;
        double at = vertical ? r.y0 : r.x0, cum = 0;
        for (size_t k = i; k < j; ++k) {
            cum += areas[k];
            const double end = k + 1 == j ? (vertical ? r.y1 : r.x1) : (vertical ? r.y0 : r.x0) + side * cum / sum;
            if (vertical)
                emit(k, r.x0, at, far, end);
            else
                emit(k, at, r.y0, end, far);
            at = end;
        }
        (vertical ? r.x0 : r.y0) = far;
        i = j;
    }
}

struct Item {
    int64_t bytes;
    long files;
    TreemapKind kind;
    uint32_t node, entry;
    std::string_view name;
    uint32_t type;
};

const DirRecords* kept(const ScanTree& t, const ScanNode& n) {
    auto it = t.records.find(n.id);
    return it == t.records.end() || it->second.entries.empty() ? nullptr : &it->second;
}

// The place of each type in the map's list of types.
class TypeIndex {
public:
    explicit TypeIndex(std::vector<TypeRow>& rows) : rows_(rows) {}
    uint32_t add(std::string_view name, int64_t bytes) {
        std::string type = file_type_of(name.data(), name.size());
        auto it = at_.find(type);
        if (it == at_.end()) {
            it = at_.emplace(type, static_cast<uint32_t>(rows_.size())).first;
            rows_.push_back(TypeRow{std::move(type), 0, 0});
        }
        rows_[it->second].files += 1;
        rows_[it->second].bytes += bytes;
        return it->second;
    }

private:
    std::vector<TypeRow>& rows_;
    std::unordered_map<std::string, uint32_t> at_;
};

// The entries of the directory at node with a size, largest first, equal ones by name.
void entries_of(const ScanTree& t, uint32_t node, const TreemapOptions& opt, TypeIndex& types,
                std::vector<Item>& out) {
    out.clear();
    const ScanNode& n = t.nodes[node];
    int64_t dir_bytes = 0;
    long dir_files = 0;
    for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c) {
        const ScanNode& d = t.nodes[c];
        if (!d.opened) continue;
        dir_bytes += d.bytes;
        dir_files += d.files;
        if (d.bytes > 0) out.push_back(Item{d.bytes, d.files, TreemapKind::dir, c, 0, d.name, 0});
    }
    if (const DirRecords* r = kept(t, n)) {
        for (size_t k = 0; k < r->entries.size(); ++k) {
            if (r->entries.kind(k) != EntryKind::file) continue;
            const EntryRecord e = r->entries[k];
            const int64_t bytes = opt.disk_usage ? e.dsize : e.asize;
            if (bytes <= 0) continue;
            const std::string_view name = r->entries.name(k);
            out.push_back(Item{bytes, 1, TreemapKind::file, node, static_cast<uint32_t>(k), name, types.add(name, bytes)});
        }
    } else if (n.bytes > dir_bytes) {
        out.push_back(Item{n.bytes - dir_bytes, n.files - dir_files, TreemapKind::files_here, node, 0, {}, 0});
    }
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    });
}

// Where a directory's entries go inside its rectangle: within its frame,
// below its title where it is large enough for one.
TreemapRect inside(TreemapRect r, const TreemapOptions& opt) {
    if (r.width() > 2 * opt.frame && r.height() > 2 * opt.frame) {
        r.x0 += opt.frame, r.y0 += opt.frame, r.x1 -= opt.frame, r.y1 -= opt.frame;
    }
    if (opt.title > 0 && r.height() >= 3 * opt.title && r.width() >= 3 * opt.title) r.y0 += opt.title;
    return r;
}

class Layout {
public:
    Layout(const ScanTree& t, const TreemapOptions& opt, Treemap& m) : t_(t), opt_(opt), m_(m), types_(m.types) {}

    // Lays out the entries of the directory at node in r as cells whose
    // parent is parent, then the directories among them large enough.
    void directory(uint32_t node, TreemapRect r, uint32_t parent, uint16_t depth) {
        entries_of(t_, node, opt_, types_, items_);
        int64_t total = 0;
        for (const Item& i : items_) total += i.bytes;
        const double px = static_cast<double>(r.width()) * r.height();
        if (total <= 0 || px <= 0) return;
        areas_.clear();
        for (const Item& i : items_) areas_.push_back(px * static_cast<double>(i.bytes) / static_cast<double>(total));
        const uint32_t first = static_cast<uint32_t>(m_.cells.size());
        squarify_areas(areas_, Area{double(r.x0), double(r.y0), double(r.x1), double(r.y1)},
                       [&](size_t k, double x0, double y0, double x1, double y1) {
                           TreemapCell c;
                           c.r = TreemapRect{edge(x0), edge(y0), edge(x1), edge(y1)};
                           if (c.r.width() <= 0 || c.r.height() <= 0) return;
                           const Item& i = items_[k];
                           c.parent = parent, c.depth = depth, c.kind = i.kind;
                           c.node = i.node, c.entry = i.entry, c.bytes = i.bytes, c.files = i.files;
                           c.type = i.type;
                           c.inner = c.kind == TreemapKind::dir ? inside(c.r, opt_) : c.r;
                           m_.cells.push_back(c);
                       });
        const uint32_t end = static_cast<uint32_t>(m_.cells.size());
        if (parent != kTreemapNone) {
            m_.cells[parent].first_child = first;
            m_.cells[parent].nchildren = end - first;
        }
        for (uint32_t k = first; k < end; ++k) {
            const TreemapCell& c = m_.cells[k];
            if (c.kind != TreemapKind::dir) continue;
            const ScanNode& n = t_.nodes[c.node];
            const DirRecords* r = kept(t_, n);
            const size_t count = r ? r->entries.size() : n.nchildren + 1;
            const double room = static_cast<double>(c.inner.width()) * c.inner.height();
            if (room >= static_cast<double>(opt_.min_cell_area) * static_cast<double>(count))
                directory(c.node, c.inner, k, static_cast<uint16_t>(depth + 1));
        }
    }

private:
    const ScanTree& t_;
    const TreemapOptions& opt_;
    Treemap& m_;
    TypeIndex types_;
    std::vector<Item> items_;  // the directory being laid out: reused, as each is done before the next
    std::vector<double> areas_;
};

}  // namespace

std::vector<TreemapRect> squarify(const std::vector<int64_t>& sizes, TreemapRect area) {
    std::vector<TreemapRect> out(sizes.size());
    int64_t total = 0;
    for (int64_t s : sizes) total += s;
    const double px = static_cast<double>(area.width()) * area.height();
    if (total <= 0 || px <= 0) return out;
    std::vector<double> areas;
    for (int64_t s : sizes) areas.push_back(px * static_cast<double>(s) / static_cast<double>(total));
    squarify_areas(areas, Area{double(area.x0), double(area.y0), double(area.x1), double(area.y1)},
                   [&](size_t k, double x0, double y0, double x1, double y1) {
                       out[k] = TreemapRect{edge(x0), edge(y0), edge(x1), edge(y1)};
                   });
    return out;
}

Treemap treemap_layout(const ScanTree& t, uint32_t node, int width, int height, const TreemapOptions& opt) {
    Treemap m;
    m.node = node;
    m.width = width;
    m.height = height;
    if (node >= t.nodes.size() || !t.nodes[node].opened || width <= 0 || height <= 0) return m;
    Layout(t, opt, m).directory(node, TreemapRect{0, 0, width, height}, kTreemapNone, 0);
    for (const TreemapCell& c : m.cells) {
        if (c.depth != 0) break;
        ++m.top_count;
    }
    return m;
}

uint32_t treemap_cell_at(const Treemap& m, int x, int y) {
    uint32_t found = kTreemapNone;
    uint32_t from = 0, count = m.top_count;
    for (;;) {
        uint32_t hit = kTreemapNone;
        for (uint32_t k = from; k < from + count; ++k)
            if (m.cells[k].r.contains(x, y)) {
                hit = k;
                break;
            }
        if (hit == kTreemapNone) return found;
        found = hit;
        from = m.cells[hit].first_child;
        count = m.cells[hit].nchildren;
    }
}

uint32_t treemap_top_of(const Treemap& m, uint32_t cell) {
    while (cell != kTreemapNone && m.cells[cell].parent != kTreemapNone) cell = m.cells[cell].parent;
    return cell;
}

std::string treemap_cell_name(const ScanTree& t, const TreemapCell& c) {
    switch (c.kind) {
        case TreemapKind::dir: return t.nodes[c.node].name;
        case TreemapKind::file: {
            const DirRecords& r = t.records.find(t.nodes[c.node].id)->second;
            return std::string(r.entries.name(c.entry));
        }
        case TreemapKind::files_here: break;
    }
    return std::string();
}

std::string treemap_cell_path(const ScanTree& t, const Treemap& m, const TreemapCell& c, const std::string& top_path) {
    std::string p = scan_tree_path(t, c.node, m.node, top_path);
    if (c.kind == TreemapKind::file) {
        const std::string name = treemap_cell_name(t, c);
        path_join_to(p, name.c_str(), name.size());
    }
    return p;
}

const Treemap& TreemapCache::get(const ScanTree& t, uint64_t tree_version, uint32_t node, int width, int height,
                                 const TreemapOptions& opt) {
    const bool same = valid_ && tree_ == &t && version_ == tree_version && map_.node == node && map_.width == width &&
                      map_.height == height && opt_.disk_usage == opt.disk_usage &&
                      opt_.min_cell_area == opt.min_cell_area && opt_.frame == opt.frame && opt_.title == opt.title;
    if (same) return map_;
    map_ = treemap_layout(t, node, width, height, opt);
    tree_ = &t;
    version_ = tree_version;
    opt_ = opt;
    valid_ = true;
    ++made_;
    return map_;
}
