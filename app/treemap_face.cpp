#include "app/treemap_face.h"

#include "scan/text_format.h"

std::string treemap_cell_status(const ScanTree& t, const Treemap& m, uint32_t cell, const std::string& path,
                                int64_t total) {
    const TreemapCell& c = m.cells[cell];
    std::string p = treemap_cell_path(t, m, c, path);
    if (c.kind == TreemapKind::dir) p += '/';
    if (c.kind == TreemapKind::files_here) p += fmt(" (%ld files)", c.files);
    char size[32];
    human(c.bytes, size);
    const double share = total > 0 ? 100.0 * static_cast<double>(c.bytes) / static_cast<double>(total) : 0.0;
    return fmt("%s: %s, %.1f%% of %s", p.c_str(), size, share, path.c_str());
}

bool treemap_listing_entry(const ScanTree& t, const Treemap& m, uint32_t cell, const Listing& l, size_t& entry) {
    const TreemapCell& top = m.cells[treemap_top_of(m, cell)];
    if (top.kind == TreemapKind::files_here) return false;
    return treemap_entry_of_cell(top, treemap_cell_name(t, top), l, entry);
}

bool treemap_entry_of_cell(const TreemapCell& c, const std::string& name, const Listing& l, size_t& entry) {
    for (size_t i = 0; i < l.entries.size(); ++i) {
        const ListEntry& e = l.entries[i];
        if (c.kind == TreemapKind::dir ? e.node == static_cast<int64_t>(c.node) : (!e.dir && e.name == name)) {
            entry = i;
            return true;
        }
    }
    return false;
}
