// Feeds arbitrary bytes to the reader of saved scans: every input must end in
// a tree the reports can take or in a refusal with its reason, never a crash,
// a hang or a read out of bounds; and a tree it takes must add up.
#include <cstdint>
#include <cstdlib>

#include "scan/disk_usage.h"
#include "scan/json_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool disk_usage : {false, true}) {
        ScanTree t;
        ImportError e;
        if (!import_scan_text(reinterpret_cast<const char*>(data), size, disk_usage, t, e)) {
            if (e.reason.empty() || e.offset > size) std::abort();
            continue;
        }
        if (disk_usage) count_first_file_meetings(t);
        scan_tree_totals(t);
        for (const ScanNode& n : t.nodes)
            if (n.bytes < 0 || n.files < 0 || n.bytes > t.nodes[0].bytes) std::abort();
    }
    return 0;
}
