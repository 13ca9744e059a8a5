#include "scan/scan_tree.h"

#include "base/saturating.h"

void scan_tree_totals(ScanTree& t) {
    for (size_t i = t.nodes.size(); i-- > 1;) {
        ScanNode& parent = t.nodes[t.nodes[i].parent];
        parent.bytes = saturating_add(parent.bytes, t.nodes[i].bytes);
        parent.files += t.nodes[i].files;
    }
}
