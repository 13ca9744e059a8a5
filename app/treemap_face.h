// What the window shows in the listing's place besides the listing itself,
// and what it remembers of it while browsing: the treemap of the directory
// shown (its layout kept, the colours chosen, the rectangles under the
// pointer and selected) and its space by type. Nothing in it draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browse/file_types.h"
#include "browse/listing.h"
#include "browse/treemap_layout.h"

enum class ListingFace : uint8_t { entries, treemap, types };
enum class TreemapColours : uint8_t { by_type, by_entry };

struct TreemapFace {
    ListingFace face = ListingFace::entries;
    TreemapColours colours = TreemapColours::by_type;  // kept while browsing
    TreemapCache cache;
    // The listing the layout is of: each listing of a place is a new one,
    // the tree changed or not, so a layout of it is never of another state.
    std::shared_ptr<const Listing> laid_for;
    uint64_t version = 0;
    const Treemap* map = nullptr;  // the cache's, for laid_for at the size painted
    bool painted = false;          // the view's fills are of map and colours
    uint32_t hovered = kTreemapNone, selected = kTreemapNone;
    // The types listing: the listing it counts, its rows in the order asked for.
    std::shared_ptr<const Listing> types_for;
    std::vector<TypeRow> types;
    int types_key = 0;  // the header column sorted by: 0 size, 2 files, 3 type
    bool types_reverse = false;
    size_t types_selected = 0, types_top = 0;
};

// What the status line says of cell of m, a treemap of the directory named
// path of total bytes: "PATH: SIZE, SHARE of DIR" ("/" after a directory's
// path; a directory's files kept only as its count, "PATH (N files)").
std::string treemap_cell_status(const ScanTree& t, const Treemap& m, uint32_t cell, const std::string& path,
                                int64_t total);
// The entry of l (the listing m is of) that cell is or lies in; false for
// none (a directory's files as one cell).
bool treemap_listing_entry(const ScanTree& t, const Treemap& m, uint32_t cell, const Listing& l, size_t& entry);
// The entry of l that c, named name, is when l is the listing of the
// directory c lies in: a directory by its node, a file by its name.
bool treemap_entry_of_cell(const TreemapCell& c, const std::string& name, const Listing& l, size_t& entry);
