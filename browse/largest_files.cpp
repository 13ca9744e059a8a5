#include "browse/largest_files.h"

#include <algorithm>

#include "browse/counted_files.h"

namespace {

struct Candidate {
    int64_t bytes;
    uint32_t dir;    // node
    uint32_t entry;  // in the directory's kept entries
};

}  // namespace

std::vector<FileRow> largest_files(const ScanTree& t, uint32_t node, const std::string& path, bool disk_usage,
                                   size_t n, int64_t min_size) {
    std::vector<FileRow> rows;
    if (n == 0 || !t.nodes[node].opened) return rows;
    // The candidates, pruned now and then to those as large as the n-th
    // largest so far (its equals stay: their paths decide among them).
    std::vector<Candidate> found;
    int64_t floor = min_size;
    size_t prune_at = 2 * n + 64;
    auto larger = [](const Candidate& a, const Candidate& b) { return a.bytes > b.bytes; };
    auto prune = [&] {
        std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n - 1), found.end(), larger);
        floor = found[n - 1].bytes;
        found.erase(std::remove_if(found.begin(), found.end(), [&](const Candidate& c) { return c.bytes < floor; }),
                    found.end());
        prune_at = std::max(prune_at, 2 * found.size());  // many equals: prune less often
    };
    each_counted_file(t, node, disk_usage, [&](uint32_t d, const DirRecords&, size_t k, int64_t bytes) {
        if (bytes < floor) return;
        found.push_back(Candidate{bytes, d, static_cast<uint32_t>(k)});
        if (found.size() >= prune_at) prune();
    });
    auto path_of = [&](const Candidate& c) {
        const DirRecords& r = t.records.find(t.nodes[c.dir].id)->second;
        std::string p = scan_tree_path(t, c.dir, node, path);
        p += '/';
        p.append(r.entries.name(c.entry));
        return p;
    };
    // Only the sizes decide until the last size taken: the paths are made
    // for the rows shown and the files of that one size.
    if (found.size() > n) {
        std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n - 1), found.end(), larger);
        const int64_t last = found[n - 1].bytes;
        auto tied = std::partition(found.begin(), found.end(), [&](const Candidate& c) { return c.bytes > last; });
        std::vector<Candidate> kept(found.begin(), tied);
        std::vector<FileRow> ties;
        for (auto it = tied; it != found.end(); ++it)
            if (it->bytes == last) ties.push_back(FileRow{it->bytes, path_of(*it)});
        const size_t room = n - kept.size();
        std::partial_sort(ties.begin(), ties.begin() + static_cast<std::ptrdiff_t>(room), ties.end(),
                          [](const FileRow& a, const FileRow& b) { return a.path < b.path; });
        for (const Candidate& c : kept) rows.push_back(FileRow{c.bytes, path_of(c)});
        rows.insert(rows.end(), std::make_move_iterator(ties.begin()),
                    std::make_move_iterator(ties.begin() + static_cast<std::ptrdiff_t>(room)));
    } else {
        for (const Candidate& c : found) rows.push_back(FileRow{c.bytes, path_of(c)});
    }
    std::sort(rows.begin(), rows.end(),
              [](const FileRow& a, const FileRow& b) { return a.bytes != b.bytes ? a.bytes > b.bytes : a.path < b.path; });
    return rows;
}
