// The entries of one directory of a scan tree, directories and files, as a
// browser lists them: what each adds to the directory's count, its mark, in
// the order asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/scan_tree.h"

enum class SortKey : uint8_t { size, name, count, mtime };

// Size, count and time run largest (newest) first, names from A; reverse
// turns the key's order round. Equal keys go by name in byte order either way.
struct SortOrder {
    SortKey key = SortKey::size;
    bool reverse = false;
};

// "size", "name", "count" or "mtime"; false for any other word.
bool sort_key_named(const std::string& word, SortKey& key);

// The terminal browsers' marks, one an entry: the first that applies, in this order.
enum class EntryMark : char {
    none = ' ',
    excluded = '<',       // left out by a pattern
    unreadable = '!',     // a directory that could not be read
    error_below = '.',    // a directory somewhere below it could not be read
    other_fs = '>',       // on another file system, not entered
    several_names = 'H',  // a file with several links, or a directory read at another of its names
    not_file = '@',       // reached through a link, or neither a file nor a directory
    empty = 'e',          // a directory that holds nothing
};

struct ListEntry {
    std::string name;
    EntryMark mark = EntryMark::none;
    bool dir = false;
    int64_t bytes = 0;  // a directory's whole subtree; a file's length (under disk usage its space on disk)
    long files = 0;     // regular files it counts: a directory's, 1 for a file
    int64_t mtime = 0;  // seconds since 1970; 0 when not known
    int64_t node = -1;  // a directory read here: its node, where opening it leads
};

struct Listing {
    std::string path;  // the directory's, as the reports name it
    uint32_t node = 0;
    int64_t bytes = 0;
    long files = 0;
    std::vector<ListEntry> entries;
};

// Per node of t: whether a directory below it could not be read (the '.' mark).
std::vector<bool> unreadable_below(const ScanTree& t);

// The entries of the directory at node of the totalled t, named path, in
// reading order. Where the scan kept no entries (ScanOptions::keep_entries)
// only its subdirectories are known, and listed. below: unreadable_below(t).
Listing list_directory(const ScanTree& t, uint32_t node, const std::string& path, bool disk_usage,
                       const std::vector<bool>& below);

// The entries' indices in name byte order, equal names in the order given.
std::vector<uint32_t> name_order(const std::vector<ListEntry>& entries);
// The entries' indices in the order asked for, the first shown first.
// by_name: name_order(entries), which equal keys keep.
std::vector<uint32_t> sorted_order(const std::vector<ListEntry>& entries, SortOrder order,
                                   const std::vector<uint32_t>& by_name);
// The entries, moved, in the given order.
std::vector<ListEntry> permuted(std::vector<ListEntry>&& entries, const std::vector<uint32_t>& order);

void sort_entries(std::vector<ListEntry>& entries, SortOrder order);

// The console's and the window's columns: size, share of total in percent,
// files, mark, name ("/" after a directory's).
std::string listing_header();
std::string listing_line(const ListEntry& e, int64_t total);
