// The orders a listing's entries are sorted in, worked out by hand: each key
// both ways, equal keys by name in byte order either way, names that agree
// in their first bytes and part later, and a directory large enough to be
// sorted a byte at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browse/listing.h"

namespace {

ListEntry entry(const std::string& name, int64_t bytes, long files, int64_t mtime) {
    ListEntry e;
    e.name = name;
    e.bytes = bytes;
    e.files = files;
    e.mtime = mtime;
    return e;
}

std::vector<std::string> names(const std::vector<ListEntry>& entries) {
    std::vector<std::string> out;
    for (const ListEntry& e : entries) out.push_back(e.name);
    return out;
}

const std::string kE = "\xc3\xa9";  // é: its bytes come after every ASCII letter

// In byte order: B, a, abcdefgh, abcdefgh0, abcdefghi, b, é.
std::vector<ListEntry> kinds_of_names() {
    return {entry("b", 100, 1, 50),          entry("B", 100, 1, -20),        entry("a", 100, 2, 50),
            entry(kE, 5, 1, 0),              entry("abcdefgh", int64_t{1} << 40, 1, 10),
            entry("abcdefghi", 7, 1, 10),    entry("abcdefgh0", 7, 3, 0)};
}

struct SortCase {
    const char* name;
    SortOrder order;
    std::vector<std::string> want;
};

TEST(ListingSort, EveryKeyBothWaysWithEqualKeysInNameOrder) {
    const std::vector<SortCase> cases = {
        {"size", {SortKey::size, false}, {"abcdefgh", "B", "a", "b", "abcdefgh0", "abcdefghi", kE}},
        {"size reversed", {SortKey::size, true}, {kE, "abcdefgh0", "abcdefghi", "B", "a", "b", "abcdefgh"}},
        {"name", {SortKey::name, false}, {"B", "a", "abcdefgh", "abcdefgh0", "abcdefghi", "b", kE}},
        {"name reversed", {SortKey::name, true}, {kE, "b", "abcdefghi", "abcdefgh0", "abcdefgh", "a", "B"}},
        {"count", {SortKey::count, false}, {"abcdefgh0", "a", "B", "abcdefgh", "abcdefghi", "b", kE}},
        {"count reversed", {SortKey::count, true}, {"B", "abcdefgh", "abcdefghi", "b", kE, "a", "abcdefgh0"}},
        // Before 1970 is older than an unknown time.
        {"mtime", {SortKey::mtime, false}, {"a", "b", "abcdefgh", "abcdefghi", "abcdefgh0", kE, "B"}},
        {"mtime reversed", {SortKey::mtime, true}, {"B", "abcdefgh0", kE, "abcdefgh", "abcdefghi", "a", "b"}},
    };
    for (const SortCase& c : cases) {
        std::vector<ListEntry> e = kinds_of_names();
        sort_entries(e, c.order);
        EXPECT_EQ(names(e), c.want) << c.name;
    }
}

// 300 names that agree in their first sixteen bytes, read in a scattered
// order, with sizes 0 to 3 over and over; and names that stop short of them.
TEST(ListingSort, ManyNamesThatAgreeInTheirFirstBytes) {
    std::vector<ListEntry> e = {entry("directory-entry-", 3, 1, 0), entry("dir", 3, 1, 0)};
    auto name_of = [](int n) {
        char s[32];
        std::snprintf(s, sizeof s, "directory-entry-%03d", n);
        return std::string(s);
    };
    for (int i = 0; i < 300; ++i) {
        const int n = i * 7 % 300;  // each of 0 to 299 once
        e.push_back(entry(name_of(n), n % 4, 1, 0));
    }
    std::vector<std::string> by_name = {"dir", "directory-entry-"};
    for (int n = 0; n < 300; ++n) by_name.push_back(name_of(n));
    std::vector<std::string> by_size = {"dir", "directory-entry-"};  // size 3, as are 3, 7, ...
    for (int size = 3; size >= 0; --size)
        for (int n = size; n < 300; n += 4) by_size.push_back(name_of(n));
    std::vector<std::string> by_size_reversed;
    for (int size = 0; size <= 3; ++size) {
        if (size == 3) by_size_reversed.insert(by_size_reversed.end(), {"dir", "directory-entry-"});
        for (int n = size; n < 300; n += 4) by_size_reversed.push_back(name_of(n));
    }
    const std::vector<SortCase> cases = {
        {"name", {SortKey::name, false}, by_name},
        {"name reversed", {SortKey::name, true}, std::vector<std::string>(by_name.rbegin(), by_name.rend())},
        {"size", {SortKey::size, false}, by_size},
        {"size reversed", {SortKey::size, true}, by_size_reversed},
    };
    for (const SortCase& c : cases) {
        std::vector<ListEntry> sorted = e;
        sort_entries(sorted, c.order);
        EXPECT_EQ(names(sorted), c.want) << c.name;
    }
}

}  // namespace
