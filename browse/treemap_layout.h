// A treemap of one directory of a scan tree: each entry a rectangle whose
// area is its share of the directory's, laid out squarified (rows of
// rectangles near square, the largest first), directories subdivided into
// their entries while those would still be a few pixels each. It draws
// nothing: a face paints the cells and asks which one lies under a point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/file_types.h"
#include "scan/scan_tree.h"

// Corners in pixels, right and bottom edges not included.
struct TreemapRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Squarified rectangles for sizes (largest first, none negative) filling
// area in proportion; a size whose share is below a pixel, and every one
// after it, gets an empty rectangle. Edges that neighbours share are one
// rounded value, so no two rectangles overlap and none leaves area.
std::vector<TreemapRect> squarify(const std::vector<int64_t>& sizes, TreemapRect area);

enum class TreemapKind : uint8_t {
    dir,         // a directory read in the tree: node is its own
    file,        // a regular file: entry is its place among the kept entries of the directory at node
    files_here,  // the files directly in the directory at node, when the scan kept no entries
};

constexpr uint32_t kTreemapNone = UINT32_MAX;

struct TreemapCell {
    TreemapRect r;
    TreemapRect inner;  // a directory's: where its entries lie, inside its frame and title
    uint32_t parent = kTreemapNone;  // the directory cell it lies in; none for the entries shown
    uint32_t first_child = 0, nchildren = 0;  // a directory's entries, laid out (contiguous in cells)
    uint32_t node = 0;
    uint32_t entry = 0;
    uint32_t type = 0;   // a file's: its place in Treemap::types
    uint16_t depth = 0;  // 0: an entry of the directory laid out
    TreemapKind kind = TreemapKind::dir;
    int64_t bytes = 0;
    long files = 0;
};

struct TreemapOptions {
    bool disk_usage = false;  // files by their space on disk, as the scan counted
    // A directory's entries are laid out inside it while they would get at
    // least this many pixels each on average; smaller ones it shows whole.
    int min_cell_area = 16;
    int frame = 1;  // a directory's frame, inside its rectangle, where that leaves room
    // The strip above a directory's entries that holds its name, where the
    // directory is at least three of them tall and wide; 0 for none.
    int title = 0;
};

struct Treemap {
    uint32_t node = 0;
    int width = 0, height = 0;
    // The entries of the directory first (cells[0, top_count)), then each
    // subdivided directory's entries together, parents before children.
    std::vector<TreemapCell> cells;
    uint32_t top_count = 0;
    // The types of the files of every directory laid out (those too small
    // to be a cell among them), in the order first met: what the picture
    // shows of each type.
    std::vector<TypeRow> types;
};

// The treemap of the directory at node of the totalled t in a width x height
// area. Equal sizes go by name, so the same tree gives the same layout.
Treemap treemap_layout(const ScanTree& t, uint32_t node, int width, int height, const TreemapOptions& opt);

// The deepest cell under (x, y); kTreemapNone when none is.
uint32_t treemap_cell_at(const Treemap& m, int x, int y);
// The cell's top-level ancestor: the entry of the directory laid out it belongs to.
uint32_t treemap_top_of(const Treemap& m, uint32_t cell);

// The cell's name as its directory lists it (a directory's without "/";
// "" for a directory's files when its entries were not kept).
std::string treemap_cell_name(const ScanTree& t, const TreemapCell& c);
// Its path, the directory laid out being named top_path.
std::string treemap_cell_path(const ScanTree& t, const Treemap& m, const TreemapCell& c, const std::string& top_path);

// Keeps one layout until the tree, the directory or the size changes.
class TreemapCache {
public:
    // The layout for these; tree_version tells one state of a tree from the
    // next (the tree's address alone does not: a refresh changes it in place).
    const Treemap& get(const ScanTree& t, uint64_t tree_version, uint32_t node, int width, int height,
                       const TreemapOptions& opt);
    void clear() { valid_ = false; }
    // Layouts made so far, for the tests that it is kept.
    size_t made() const { return made_; }

private:
    bool valid_ = false;
    const ScanTree* tree_ = nullptr;
    uint64_t version_ = 0;
    TreemapOptions opt_;
    Treemap map_;
    size_t made_ = 0;
};
