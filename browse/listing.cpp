#include "browse/listing.h"

#include <algorithm>
#include <string_view>

#include "scan/text_format.h"

namespace {

bool unreadable(const ScanNode& n) { return !n.opened && !n.met; }

const DirRecords* kept_entries(const ScanTree& t, const ScanNode& n) {
    if (!n.opened) return nullptr;
    auto it = t.records.find(n.id);
    return it == t.records.end() || it->second.entries.empty() ? nullptr : &it->second;
}

// A directory met in the tree: its counts and marks from its node.
ListEntry dir_entry(const ScanTree& t, uint32_t c, const std::vector<bool>& below, const EntryRecord* e) {
    const ScanNode& n = t.nodes[c];
    ListEntry l;
    l.name = n.name;
    l.dir = true;
    l.bytes = n.opened ? n.bytes : 0;
    l.files = n.opened ? n.files : 0;
    l.mtime = e ? e->mtime : 0;
    l.node = n.opened ? static_cast<int64_t>(c) : -1;
    const bool empty = n.opened && n.nchildren == 0 && n.files == 0 && !kept_entries(t, n);
    l.mark = unreadable(n)         ? EntryMark::unreadable
             : below[c]            ? EntryMark::error_below
             : n.met               ? EntryMark::several_names
             : e && e->via_link    ? EntryMark::not_file
             : empty               ? EntryMark::empty
                                   : EntryMark::none;
    return l;
}

ListEntry other_entry(std::string_view name, const EntryRecord& e, bool disk_usage) {
    ListEntry l;
    l.name.assign(name);
    l.mtime = e.mtime;
    switch (e.kind) {
        case EntryKind::file:
            l.bytes = disk_usage ? e.dsize : e.asize;
            l.files = 1;
            l.mark = e.nlink > 1 ? EntryMark::several_names : e.via_link ? EntryMark::not_file : EntryMark::none;
            break;
        case EntryKind::excluded_pattern:
            l.mark = EntryMark::excluded;
            break;
        case EntryKind::excluded_otherfs:
            l.dir = true;  // only a directory is left on its file system
            l.mark = EntryMark::other_fs;
            break;
        default:
            l.mark = EntryMark::not_file;
            break;
    }
    return l;
}

}  // namespace

bool sort_key_named(const std::string& word, SortKey& key) {
    static const std::pair<const char*, SortKey> kNames[] = {
        {"size", SortKey::size}, {"name", SortKey::name}, {"count", SortKey::count}, {"mtime", SortKey::mtime}};
    for (const auto& n : kNames)
        if (word == n.first) {
            key = n.second;
            return true;
        }
    return false;
}

std::vector<bool> unreadable_below(const ScanTree& t) {
    std::vector<bool> below(t.nodes.size(), false);
    for (size_t i = t.nodes.size(); i-- > 1;)
        if (below[i] || unreadable(t.nodes[i])) below[t.nodes[i].parent] = true;
    return below;
}

Listing list_directory(const ScanTree& t, uint32_t node, const std::string& path, bool disk_usage,
                       const std::vector<bool>& below) {
    const ScanNode& n = t.nodes[node];
    Listing out;
    out.path = path;
    out.node = node;
    if (!n.opened) return out;
    out.bytes = n.bytes;
    out.files = n.files;
    const DirRecords* r = kept_entries(t, n);
    if (!r) {
        for (uint32_t c = n.first_child; c < n.first_child + n.nchildren; ++c)
            out.entries.push_back(dir_entry(t, c, below, nullptr));
        return out;
    }
    out.entries.reserve(r->entries.size());
    // The directories among the entries are the node's children, in the same order.
    uint32_t next = n.first_child;
    for (size_t k = 0; k < r->entries.size(); ++k) {
        const EntryRecord e = r->entries[k];
        if (e.kind == EntryKind::dir && next < n.first_child + n.nchildren)
            out.entries.push_back(dir_entry(t, next++, below, &e));
        else if (e.kind != EntryKind::dir)
            out.entries.push_back(other_entry(r->entries.name(k), e, disk_usage));
    }
    return out;
}

void sort_entries(std::vector<ListEntry>& entries, SortOrder order) {
    auto key = [&](const ListEntry& a, const ListEntry& b) -> int {
        int64_t x = 0, y = 0;
        switch (order.key) {
            case SortKey::size: x = a.bytes, y = b.bytes; break;
            case SortKey::count: x = a.files, y = b.files; break;
            case SortKey::mtime: x = a.mtime, y = b.mtime; break;
            case SortKey::name: return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
        }
        return x > y ? -1 : x < y ? 1 : 0;  // the largest first
    };
    std::sort(entries.begin(), entries.end(), [&](const ListEntry& a, const ListEntry& b) {
        int k = key(a, b);
        if (k != 0) return order.reverse ? k > 0 : k < 0;
        return a.name < b.name;
    });
}

std::string listing_header() { return fmt("%10s %6s %8s %c %s", "SIZE", "SHARE", "FILES", ' ', "NAME"); }

std::string listing_line(const ListEntry& e, int64_t total) {
    char size[32];
    human(e.bytes, size);
    const double share = total > 0 ? 100.0 * static_cast<double>(e.bytes) / static_cast<double>(total) : 0.0;
    std::string line = fmt("%10s %5.1f%% %8ld %c ", size, share, e.files, static_cast<char>(e.mark));
    line += e.name;
    if (e.dir) line += '/';
    return line;
}
