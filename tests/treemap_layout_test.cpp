// The treemap's layout without a display: rectangles worked out by hand for
// a known table, and for tables of sizes and trees built in memory the rules
// any layout must keep (inside the parent, no overlaps, areas in proportion
// within a pixel per edge, squarer than slice-and-dice, the same every time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "browse/treemap_layout.h"

namespace {

bool overlap(const TreemapRect& a, const TreemapRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool within(const TreemapRect& in, const TreemapRect& out) {
    return in.x0 >= out.x0 && in.y0 >= out.y0 && in.x1 <= out.x1 && in.y1 <= out.y1;
}
double aspect(int w, int h) { return w > h ? double(w) / h : double(h) / w; }
std::string show(const TreemapRect& r) {
    return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," + std::to_string(r.y1);
}

// Each rectangle of a non-empty share within a pixel per edge of the area
// it is owed: a w x h rectangle for an exact area A has |w h - A| < w + h + 1.
void expect_proportional(const std::vector<int64_t>& sizes, const std::vector<TreemapRect>& rects, TreemapRect area,
                         const std::string& what) {
    double total = 0;
    for (int64_t s : sizes) total += static_cast<double>(s);
    const double px = double(area.width()) * area.height();
    for (size_t k = 0; k < sizes.size(); ++k) {
        const double owed = px * static_cast<double>(sizes[k]) / total;
        const TreemapRect& r = rects[k];
        if (r.width() <= 0 || r.height() <= 0) {  // below a pixel, or a strip thinner than one
            EXPECT_LT(owed, std::max(area.width(), area.height())) << what << " item " << k << " left out";
            continue;
        }
        EXPECT_LE(std::fabs(double(r.width()) * r.height() - owed), r.width() + r.height() + 1.0)
            << what << " item " << k << " " << show(r) << " owed " << owed;
    }
}

// Slice-and-dice's worst ratio: strips across the longer side, each its share of it.
double slice_worst(const std::vector<int64_t>& sizes, TreemapRect area) {
    double total = 0, cum = 0, worst = 1;
    for (int64_t s : sizes) total += static_cast<double>(s);
    const bool across_x = area.width() >= area.height();
    const int len = across_x ? area.width() : area.height(), thick = across_x ? area.height() : area.width();
    int at = 0;
    for (int64_t s : sizes) {
        cum += static_cast<double>(s);
        const int end = static_cast<int>(std::lround(len * cum / total));
        if (end > at) worst = std::max(worst, aspect(end - at, thick));
        at = end;
    }
    return worst;
}

// The squarified paper's own example (sizes 6 6 4 3 2 2 1 in a 6 x 4
// rectangle), 100 pixels a unit: its rows worked by hand. Columns: the two 6s
// at the left (thickness 3); 4 and 3 along the top of the rest (thickness
// 7/3); then 2, 2 and 1 as columns of thickness 1.2, 1.2 and 0.6 below them.
TEST(Squarify, PaperExampleByHand) {
    const std::vector<int64_t> sizes{6, 6, 4, 3, 2, 2, 1};
    const std::vector<std::string> want{"0,0,300,200",   "0,200,300,400",   "300,0,471,233",  "471,0,600,233",
                                        "300,233,420,400", "420,233,540,400", "540,233,600,400"};
    const std::vector<TreemapRect> got = squarify(sizes, TreemapRect{0, 0, 600, 400});
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(show(got[k]), want[k]) << "item " << k;
}

struct Table {
    const char* what;
    std::vector<int64_t> sizes;  // largest first
    TreemapRect area;
};

const Table kTables[] = {
    {"one", {5000}, {0, 0, 760, 600}},
    {"two equal, wide", {1, 1}, {0, 0, 100, 10}},
    {"a giant and dust", {1000000, 10, 9, 8, 1}, {0, 0, 300, 200}},
    {"powers of two", {4096, 2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1}, {10, 20, 810, 620}},
    {"forty near equal", {}, {0, 0, 1600, 1000}},
    {"tall", {90, 50, 40, 30, 20, 10, 5}, {0, 0, 40, 700}},
    {"odd offset", {7, 7, 7, 3, 3, 1}, {13, 29, 130, 71}},
    {"many small behind one", {}, {0, 0, 200, 100}},
};

std::vector<int64_t> sizes_of(const Table& t) {
    if (!t.sizes.empty()) return t.sizes;
    std::vector<int64_t> s;
    if (std::string(t.what) == "forty near equal") {
        for (int k = 0; k < 40; ++k) s.push_back(1000 - k);
    } else {
        s.push_back(1000000);
        for (int k = 0; k < 500; ++k) s.push_back(3);
    }
    return s;
}

TEST(Squarify, TablesKeepTheRules) {
    for (const Table& t : kTables) {
        const std::vector<int64_t> sizes = sizes_of(t);
        const std::vector<TreemapRect> rects = squarify(sizes, t.area);
        ASSERT_EQ(rects.size(), sizes.size()) << t.what;
        long covered = 0;
        bool all_laid = true;
        double worst = 1;
        for (size_t a = 0; a < rects.size(); ++a) {
            if (rects[a].width() <= 0 || rects[a].height() <= 0) {
                all_laid = false;
                continue;
            }
            EXPECT_TRUE(within(rects[a], t.area)) << t.what << " item " << a << " " << show(rects[a]);
            covered += long(rects[a].width()) * rects[a].height();
            worst = std::max(worst, aspect(rects[a].width(), rects[a].height()));
            for (size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_FALSE(overlap(rects[a], rects[b])) << t.what << " items " << a << " and " << b;
        }
        expect_proportional(sizes, rects, t.area, t.what);
        // Nothing left out: the rectangles fill the area exactly.
        if (all_laid) {
            EXPECT_EQ(covered, long(t.area.width()) * t.area.height()) << t.what;
        }
        EXPECT_LE(worst, slice_worst(sizes, t.area) + 1e-9) << t.what;
        EXPECT_EQ(show(squarify(sizes, t.area)[0]), show(rects[0])) << t.what << ": the same every time";
    }
}

// Shares below a pixel are not laid out, and neither is anything after them.
TEST(Squarify, BelowAPixelLeftOut) {
    const std::vector<int64_t> sizes{1000000, 200000, 30, 29, 1};  // in 100 x 100: 8333, 1667, 0.25, 0.24, 0.01 px
    const std::vector<TreemapRect> r = squarify(sizes, TreemapRect{0, 0, 100, 100});
    EXPECT_GT(r[1].width() * r[1].height(), 0);
    for (size_t k = 2; k < sizes.size(); ++k) EXPECT_EQ(r[k].width() * r[k].height(), 0) << k;
    EXPECT_TRUE(squarify({0, 0}, TreemapRect{0, 0, 10, 10})[0].width() == 0);
    EXPECT_TRUE(squarify({5}, TreemapRect{0, 0, 0, 10})[0].width() == 0);
}

// A tree in memory: directories with files (name, size) and subdirectories.
struct Dir {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> files;
    std::vector<Dir> dirs;
};

// The nodes breadth first, so that every directory's subdirectories form one
// block; each directory's entries kept as a scan keeps them (files and
// directories mixed in reading order), unless keep is false.
ScanTree build(const Dir& root, bool keep = true) {
    ScanTree t;
    std::vector<const Dir*> of{&root};
    t.nodes.push_back(ScanNode());
    t.nodes[0].name = root.name;
    for (size_t i = 0; i < of.size(); ++i) {
        const Dir& d = *of[i];
        ScanNode& n = t.nodes[i];
        n.opened = true;
        n.id = DirId{1, i + 1};
        n.first_child = static_cast<uint32_t>(t.nodes.size());
        n.nchildren = static_cast<uint32_t>(d.dirs.size());
        for (const auto& f : d.files) {
            n.bytes += f.second;
            n.files += 1;
        }
        DirRecords r;
        auto note = [&r](const std::string& name, EntryKind kind, int64_t size) {
            EntryRecord e;
            e.kind = kind;
            e.asize = e.dsize = size;
            r.entries.add(e, name);
        };
        // Reading order: a directory between the files, the way a disk lists them.
        size_t fi = 0;
        for (const Dir& c : d.dirs) {
            if (fi < d.files.size()) note(d.files[fi].first, EntryKind::file, d.files[fi].second), ++fi;
            note(c.name, EntryKind::dir, 0);
        }
        for (; fi < d.files.size(); ++fi) note(d.files[fi].first, EntryKind::file, d.files[fi].second);
        if (keep && !r.entries.empty()) t.records.emplace(n.id, std::move(r));
        for (const Dir& c : d.dirs) {
            ScanNode cn;
            cn.name = c.name;
            cn.parent = static_cast<uint32_t>(i);
            t.nodes.push_back(cn);
            of.push_back(&c);
        }
    }
    scan_tree_totals(t);
    return t;
}

// R: src/ (main.c 40000, util.c 20000, lib/ (a.o 9000, b.o 9000, c.o 1000)),
// media/ (film.mkv 500000, song.mp3 60000, 400 thumbnails of 25 bytes),
// notes.txt 30000, dust 3: 679003 bytes.
Dir sample() {
    Dir lib{"lib", {{"a.o", 9000}, {"b.o", 9000}, {"c.o", 1000}}, {}};
    Dir src{"src", {{"main.c", 40000}, {"util.c", 20000}}, {lib}};
    Dir media{"media", {{"film.mkv", 500000}, {"song.mp3", 60000}}, {}};
    for (int k = 0; k < 400; ++k) media.files.push_back({"t" + std::to_string(k) + ".png", 25});
    return Dir{"R", {{"notes.txt", 30000}, {"dust", 3}}, {src, media}};
}

std::string cell_key(const ScanTree& t, const Treemap& m, const TreemapCell& c) {
    return treemap_cell_path(t, m, c, "R") + " " + show(c.r);
}

// Every cell inside the inner rectangle of its parent (the whole area at the
// top), siblings apart, each in proportion to its share of its siblings.
void expect_nested_rules(const ScanTree& t, const Treemap& m, const std::string& what) {
    const TreemapRect all{0, 0, m.width, m.height};
    // total: the parent's bytes, which its entries (those left out too) add up to.
    auto check_siblings = [&](uint32_t from, uint32_t count, TreemapRect in, int64_t total, const std::string& where) {
        for (uint32_t k = from; k < from + count; ++k) {
            const TreemapCell& c = m.cells[k];
            EXPECT_TRUE(within(c.r, in)) << what << where << ": " << cell_key(t, m, c);
            const double owed = double(in.width()) * in.height() * double(c.bytes) / double(total);
            EXPECT_LE(std::fabs(double(c.r.width()) * c.r.height() - owed), c.r.width() + c.r.height() + 1.0)
                << what << where << ": " << cell_key(t, m, c) << " owed " << owed;
            EXPECT_TRUE(within(c.inner, c.r)) << what << ": " << cell_key(t, m, c);
            for (uint32_t j = k + 1; j < from + count; ++j)
                EXPECT_FALSE(overlap(c.r, m.cells[j].r)) << what << ": " << cell_key(t, m, c) << " and "
                                                         << cell_key(t, m, m.cells[j]);
        }
    };
    check_siblings(0, m.top_count, all, t.nodes[m.node].bytes, " top");
    for (uint32_t k = 0; k < m.cells.size(); ++k) {
        const TreemapCell& c = m.cells[k];
        if (c.nchildren == 0) continue;
        check_siblings(c.first_child, c.nchildren, c.inner, c.bytes, " in " + cell_key(t, m, c));
        for (uint32_t j = c.first_child; j < c.first_child + c.nchildren; ++j) {
            EXPECT_EQ(m.cells[j].parent, k);
            EXPECT_EQ(m.cells[j].depth, c.depth + 1);
        }
    }
}

TEST(TreemapLayout, SampleTreeByHand) {
    const ScanTree t = build(sample());
    ASSERT_EQ(t.nodes[0].bytes, 679003);
    TreemapOptions o;
    o.frame = 1;
    o.title = 0;
    const Treemap m = treemap_layout(t, 0, 679, 1000, o);  // 679,000 pixels: about a pixel a byte
    // The entries at the top, largest first: media 560000+10000 across the
    // top (839 rows of the 1000), then in the strip below it src 79000 and
    // notes.txt 30000 (492 and 187 columns). dust, owed 3 pixels, is left a
    // strip under a pixel wide after them: not laid out.
    ASSERT_EQ(m.top_count, 3u);
    EXPECT_EQ(show(m.cells[0].r), "0,0,679,839");
    EXPECT_EQ(show(m.cells[1].r), "0,839,492,1000");
    EXPECT_EQ(show(m.cells[2].r), "492,839,679,1000");
    std::vector<std::string> names;
    for (uint32_t k = 0; k < m.top_count; ++k) names.push_back(treemap_cell_name(t, m.cells[k]));
    EXPECT_EQ(names, (std::vector<std::string>{"media", "src", "notes.txt"}));
    EXPECT_EQ(m.cells[0].bytes, 570000);
    expect_nested_rules(t, m, "sample ");
    // media: its first row holds film.mkv alone; the thumbnails, 25 pixels
    // owed and 400 of them, are subdivided too (25 >= 16 pixels each on average).
    const TreemapCell& media = m.cells[0];
    ASSERT_GT(media.nchildren, 2u);
    EXPECT_EQ(treemap_cell_name(t, m.cells[media.first_child]), "film.mkv");
    EXPECT_EQ(treemap_cell_path(t, m, m.cells[media.first_child], "R"), "R/media/film.mkv");
    // The proportions inside media: film.mkv owed 500000/570000 of media's inner area.
    const TreemapCell& film = m.cells[media.first_child];
    const double owed = 500000.0 / 570000.0 * media.inner.width() * media.inner.height();
    EXPECT_LE(std::fabs(double(film.r.width()) * film.r.height() - owed), film.r.width() + film.r.height() + 1.0);
    // lib inside src: its three files, b.o before c.o, a.o before b.o (equal sizes by name).
    uint32_t lib = kTreemapNone;
    for (uint32_t k = m.cells[1].first_child; k < m.cells[1].first_child + m.cells[1].nchildren; ++k)
        if (treemap_cell_name(t, m.cells[k]) == "lib") lib = k;
    ASSERT_NE(lib, kTreemapNone);
    ASSERT_EQ(m.cells[lib].nchildren, 3u);
    EXPECT_EQ(treemap_cell_name(t, m.cells[m.cells[lib].first_child]), "a.o");
    EXPECT_EQ(treemap_cell_name(t, m.cells[m.cells[lib].first_child + 1]), "b.o");
    EXPECT_EQ(treemap_cell_path(t, m, m.cells[lib], "R"), "R/src/lib");
    // The types of the files of the directories laid out: every directory is.
    ASSERT_EQ(m.types.size(), 7u);  // txt, "" (dust), c, o, mkv, mp3, png
    long files = 0;
    int64_t bytes = 0;
    for (const TypeRow& r : m.types) {
        files += r.files;
        bytes += r.bytes;
        if (r.type == "png") {
            EXPECT_EQ(r.bytes, 10000);
        }
        if (r.type == "o") {
            EXPECT_EQ(r.files, 3);
        }
    }
    EXPECT_EQ(files, 409);  // 2 at the top, 2 + 3 in src, 2 + 400 in media
    EXPECT_EQ(bytes, 679003);
    EXPECT_EQ(m.types[film.type].type, "mkv");
}

TEST(TreemapLayout, SmallAreaNestsLessAndLeavesDustOut) {
    const ScanTree t = build(sample());
    TreemapOptions o;
    const Treemap m = treemap_layout(t, 0, 80, 60, o);  // 4800 pixels: dust owed 0.02
    EXPECT_EQ(m.top_count, 3u);
    expect_nested_rules(t, m, "small ");
    // media's inner area (about 3750 pixels) for its 402 entries is under 16
    // pixels each: shown whole.
    EXPECT_EQ(treemap_cell_name(t, m.cells[0]), "media");
    EXPECT_EQ(m.cells[0].nchildren, 0u);
    // src's 3 entries get far more: subdivided.
    EXPECT_EQ(m.cells[1].nchildren, 3u);
}

TEST(TreemapLayout, TheSameLayoutEveryTimeAndWhateverTheReadingOrder) {
    Dir d = sample();
    const ScanTree t = build(d);
    std::reverse(d.files.begin(), d.files.end());
    std::reverse(d.dirs.begin(), d.dirs.end());
    for (Dir& c : d.dirs) std::reverse(c.files.begin(), c.files.end());
    const ScanTree u = build(d);
    TreemapOptions o;
    o.title = 14;
    const Treemap a = treemap_layout(t, 0, 1600, 1000, o), b = treemap_layout(t, 0, 1600, 1000, o),
                  c = treemap_layout(u, 0, 1600, 1000, o);
    ASSERT_EQ(a.cells.size(), c.cells.size());
    ASSERT_EQ(a.cells.size(), b.cells.size());
    for (size_t k = 0; k < a.cells.size(); ++k) {
        EXPECT_EQ(cell_key(t, a, a.cells[k]), cell_key(t, b, b.cells[k]));
        EXPECT_EQ(cell_key(t, a, a.cells[k]), cell_key(u, c, c.cells[k]));
    }
    expect_nested_rules(t, a, "titled ");
    // With a title strip a large directory's entries start below it.
    EXPECT_EQ(a.cells[0].inner.y0, a.cells[0].r.y0 + 1 + 14);
}

// A scan that kept no entries knows a directory's files only as its own
// bytes: one cell for them beside its subdirectories.
TEST(TreemapLayout, WithoutEntriesTheFilesOfADirectoryAreOneCell) {
    const ScanTree t = build(sample(), false);
    const Treemap m = treemap_layout(t, 0, 729, 1000, TreemapOptions());
    ASSERT_EQ(m.top_count, 3u);
    EXPECT_EQ(m.cells[0].kind, TreemapKind::dir);
    EXPECT_EQ(m.cells[2].kind, TreemapKind::files_here);
    EXPECT_EQ(m.cells[2].bytes, 30003);
    EXPECT_EQ(m.cells[2].files, 2);
    expect_nested_rules(t, m, "no entries ");
}

TEST(TreemapLayout, PointsFindTheDeepestCell) {
    const ScanTree t = build(sample());
    const Treemap m = treemap_layout(t, 0, 729, 1000, TreemapOptions());
    const TreemapCell& film = m.cells[m.cells[0].first_child];
    const uint32_t at = treemap_cell_at(m, (film.r.x0 + film.r.x1) / 2, (film.r.y0 + film.r.y1) / 2);
    ASSERT_NE(at, kTreemapNone);
    EXPECT_EQ(treemap_cell_name(t, m.cells[at]), "film.mkv");
    EXPECT_EQ(treemap_top_of(m, at), 0u);
    // media's frame is media itself.
    EXPECT_EQ(treemap_cell_at(m, m.cells[0].r.x0, m.cells[0].r.y0), 0u);
    EXPECT_EQ(treemap_cell_at(m, -1, 5), kTreemapNone);
    EXPECT_EQ(treemap_cell_at(m, 729, 5), kTreemapNone);
}

TEST(TreemapCache, KeptUntilTheTreeOrTheSizeChanges) {
    const ScanTree t = build(sample());
    TreemapCache cache;
    TreemapOptions o;
    const Treemap* first = &cache.get(t, 1, 0, 760, 600, o);
    EXPECT_EQ(cache.get(t, 1, 0, 760, 600, o).cells.size(), first->cells.size());
    EXPECT_EQ(cache.made(), 1u);
    cache.get(t, 1, 0, 1600, 1000, o);
    EXPECT_EQ(cache.made(), 2u);
    cache.get(t, 2, 0, 1600, 1000, o);
    EXPECT_EQ(cache.made(), 3u);
    EXPECT_EQ(cache.get(t, 2, 1, 1600, 1000, o).node, 1u);
    EXPECT_EQ(cache.made(), 4u);
}

}  // namespace
