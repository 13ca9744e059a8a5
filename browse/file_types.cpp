#include "browse/file_types.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "browse/counted_files.h"
#include "scan/file_type.h"
#include "scan/text_format.h"

namespace {

// The files of a scan counted by type: the readers' totals, and under disk
// usage the files whose place the count settles after the scan, settled as
// the count does (scan/disk_usage.cpp): in the walk's order, a directory's
// files of one name that a link leads to first, then those of several
// names; a file met before counts where it was met first.
void settled_types(const ScanTree& t, bool disk_usage, TypeTotals& totals) {
    add_type_totals(totals, t.types);
    if (!disk_usage) return;
    std::unordered_map<DirId, std::string, DirIdHash> single_name;
    for (const auto& kv : t.records)
        for (const LinkTarget& lt : kv.second.link_targets) single_name.emplace(lt.file.id, lt.name);
    std::unordered_set<DirId, DirIdHash> seen;
    each_kept_directory(t, 0, [&](uint32_t, const DirRecords& r) {
        for (const FileMeeting& m : r.singles)
            if (!seen.insert(m.id).second) count_type(totals, file_type_of(single_name[m.id]), -1, -m.dsize);
        for (size_t k = 0; k < r.entries.size(); ++k) {
            if (r.entries.kind(k) != EntryKind::file) continue;
            const EntryRecord e = r.entries[k];
            if (!seen.insert(e.id).second) continue;
            const std::string_view name = r.entries.name(k);
            count_type(totals, file_type_of(name.data(), name.size()), 1, e.dsize);
        }
    });
}

}  // namespace

std::vector<TypeRow> file_types(const ScanTree& t, uint32_t node, bool disk_usage) {
    if (!t.nodes[node].opened) return {};
    TypeTotals totals;
    if (t.files_by_type) {
        settled_types(t, disk_usage, totals);
    } else {
        each_counted_file(t, node, disk_usage, [&](uint32_t, const DirRecords& r, size_t k, int64_t bytes) {
            const std::string_view name = r.entries.name(k);
            count_type(totals, file_type_of(name.data(), name.size()), 1, bytes);
        });
    }
    std::vector<TypeRow> rows;
    rows.reserve(totals.size());
    for (const auto& kv : totals)
        if (kv.second.files > 0) rows.push_back(TypeRow{kv.first, kv.second.files, kv.second.bytes});
    std::sort(rows.begin(), rows.end(), [](const TypeRow& a, const TypeRow& b) {
        if (a.bytes != b.bytes) return a.bytes > b.bytes;
        if (a.files != b.files) return a.files > b.files;
        return a.type < b.type;
    });
    return rows;
}

std::string type_label(const std::string& type) { return type.empty() ? "(none)" : "." + type; }

std::string types_header() { return fmt("%10s %6s %8s  %s", "SIZE", "SHARE", "FILES", "TYPE"); }

std::string types_line(const TypeRow& row, int64_t total) {
    char size[32];
    human(row.bytes, size);
    const double share = total > 0 ? 100.0 * static_cast<double>(row.bytes) / static_cast<double>(total) : 0.0;
    return fmt("%10s %5.1f%% %8ld  ", size, share, row.files) + type_label(row.type);
}
