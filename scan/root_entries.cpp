#include "scan/root_entries.h"

#include "scan/dir_reader.h"
#include "scan/scan_engine.h"

bool keep_root_entries(ScanTree& t, const ScanSwitches& switches) {
    ScanNode& root = t.nodes[0];
    DirHandle d;
    DirId id;
    if (!root.opened || !dir_open_root(root.name.c_str(), d, id)) return false;
    if (!(id == root.id)) {
        dir_close(d);
        return false;
    }
    ScanOptions opt;
    opt.switches = switches;
    opt.keep_entries = true;
    ReadMode mode;
    read_mode_for(opt, id.dev, mode);
    DirListing l;
    l.mode = &mode;
    l.path = root.name;
    dir_read(d, l);
    dir_close(d);
    // A listing pairs the directories among the entries with the node's children, in order.
    if (l.subdirs.size() != root.nchildren) return false;
    for (uint32_t k = 0; k < root.nchildren; ++k)
        if (l.subdirs[k] != t.nodes[root.first_child + k].name) return false;
    t.records[id].entries = l.rec.entries.exact();
    return true;
}
