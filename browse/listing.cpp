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

namespace {

struct Keyed {
    uint64_t key;
    uint32_t at;
};

// Sorts v by key, stably: a byte at a time from the lowest, skipping the
// bytes in which every key is the same (sizes and names share most of theirs).
void radix_sort(std::vector<Keyed>& v) {
    if (v.size() < 2) return;
    size_t count[8][256] = {};
    for (const Keyed& k : v)
        for (int b = 0; b < 8; ++b) ++count[b][k.key >> (8 * b) & 255];
    std::vector<Keyed> out(v.size());
    for (int b = 0; b < 8; ++b) {
        size_t* c = count[b];
        if (c[v[0].key >> (8 * b) & 255] == v.size()) continue;
        for (size_t d = 0, sum = 0; d < 256; ++d) {
            const size_t n = c[d];
            c[d] = sum;
            sum += n;
        }
        for (const Keyed& k : v) out[c[k.key >> (8 * b) & 255]++] = k;
        v.swap(out);
    }
}

// Eight bytes of a name from byte `from`, as an unsigned number that orders
// as the bytes do; a name ending sooner has zeros there, as no name holds one.
uint64_t name_chunk(const std::string& name, size_t from) {
    uint64_t k = 0;
    for (size_t i = from; i < from + 8; ++i) k = k << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return k;
}

// Sorts v[begin, end), whose names agree before byte `from`, by name, stably.
void sort_by_name(const std::vector<ListEntry>& entries, std::vector<Keyed>& v, size_t begin, size_t end, size_t from) {
    if (end - begin < 64) {  // too few to pay for the byte counts
        std::stable_sort(v.begin() + static_cast<long>(begin), v.begin() + static_cast<long>(end),
                         [&](const Keyed& a, const Keyed& b) {
                             return entries[a.at].name.compare(from, std::string::npos, entries[b.at].name, from,
                                                               std::string::npos) < 0;
                         });
        return;
    }
    std::vector<Keyed> part(v.begin() + static_cast<long>(begin), v.begin() + static_cast<long>(end));
    for (Keyed& k : part) k.key = name_chunk(entries[k.at].name, from);
    radix_sort(part);
    std::copy(part.begin(), part.end(), v.begin() + static_cast<long>(begin));
    // Names that agree in these eight bytes too, and go on past them, are sorted on by the next eight.
    for (size_t run = 0; run < part.size();) {
        size_t next = run + 1;
        bool longer = entries[part[run].at].name.size() > from + 8;
        for (; next < part.size() && part[next].key == part[run].key; ++next)
            longer = longer || entries[part[next].at].name.size() > from + 8;
        if (next - run > 1 && longer) sort_by_name(entries, v, begin + run, begin + next, from + 8);
        run = next;
    }
}

// The key as an unsigned number, largest (newest) first when ascending.
uint64_t descending_key(const ListEntry& e, SortKey key) {
    const int64_t x = key == SortKey::size ? e.bytes : key == SortKey::count ? e.files : e.mtime;
    return ~(static_cast<uint64_t>(x) ^ (uint64_t{1} << 63));
}

std::vector<uint32_t> indices(const std::vector<Keyed>& v) {
    std::vector<uint32_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = v[i].at;
    return out;
}

}  // namespace

std::vector<uint32_t> name_order(const std::vector<ListEntry>& entries) {
    std::vector<Keyed> v(entries.size());
    for (uint32_t i = 0; i < v.size(); ++i) v[i].at = i;
    sort_by_name(entries, v, 0, v.size(), 0);
    return indices(v);
}

std::vector<uint32_t> sorted_order(const std::vector<ListEntry>& entries, SortOrder order,
                                   const std::vector<uint32_t>& by_name) {
    if (order.key == SortKey::name)
        return order.reverse ? std::vector<uint32_t>(by_name.rbegin(), by_name.rend()) : by_name;
    // Sorted stably from name order, equal keys stay in it either way round.
    std::vector<Keyed> v(by_name.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const uint64_t k = descending_key(entries[by_name[i]], order.key);
        v[i] = Keyed{order.reverse ? ~k : k, by_name[i]};
    }
    radix_sort(v);
    return indices(v);
}

std::vector<ListEntry> permuted(std::vector<ListEntry>&& entries, const std::vector<uint32_t>& order) {
    std::vector<ListEntry> out;
    out.reserve(order.size());
    for (uint32_t i : order) out.push_back(std::move(entries[i]));
    return out;
}

void sort_entries(std::vector<ListEntry>& entries, SortOrder order) {
    const std::vector<uint32_t> o = sorted_order(entries, order, name_order(entries));
    entries = permuted(std::move(entries), o);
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
