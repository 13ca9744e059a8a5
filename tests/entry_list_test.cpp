// The entries a scan keeps, held narrow where they can be: every value an
// entry was given must come back whole, the wide ones too, and a list copied
// exact must hold no room beyond what it needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scan/entry_list.h"
#include "scan/json_import.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scan/json_export.h"
#include "scan/scan_engine.h"
#include "scan/scan_parallel.h"
#include "tests/support/temp_tree.h"
#endif

namespace {

struct Case {
    const char* name;
    EntryRecord e;
};

EntryRecord rec(EntryKind kind, uint32_t nlink, int64_t asize, int64_t dsize, int64_t mtime, DirId id,
                bool via_link = false, bool may_repeat = false) {
    EntryRecord e;
    e.kind = kind;
    e.nlink = nlink;
    e.asize = asize;
    e.dsize = dsize;
    e.mtime = mtime;
    e.id = id;
    e.via_link = via_link;
    e.may_repeat = may_repeat;
    return e;
}

using K = EntryKind;
// A wide entry's index and its name's offset, 4 bytes each, and its 48 bytes of values.
const size_t kWideHeld = 56;
const DirId kHere{2049, 131};  // the directory's device, an inode on it

// In reading order, narrow and wide mixed, each edge on both sides; the first
// has no identity, as an excluded entry has none, and must not name the
// directory's device for the others.
const Case kCases[] = {
    {"skipped", rec(K::excluded_pattern, 1, 0, 0, 0, DirId{0, 0})},
    {"report.txt", rec(K::file, 1, 1234, 4096, 1700000000, kHere)},
    {"big.iso", rec(K::file, 1, 5000000000, 5000003584, 1, DirId{2049, 132})},  // past 4 GiB
    {"just-4g", rec(K::file, 1, 4294967295, 4294967296, 2, DirId{2049, 133})},  // the last length held narrow
    {"4g", rec(K::file, 1, 4294967296, 0, 3, DirId{2049, 134})},  // the first held wide
    {"odd", rec(K::file, 1, 1000, 1000, 4, DirId{2049, 135})},  // not whole blocks
    {"2t-512", rec(K::file, 1, 0, 2199023255040, 5, DirId{2049, 136})},  // 2^32-1 blocks
    {"2t", rec(K::file, 1, 0, 2199023255552, 6, DirId{2049, 137})},  // 2^32 blocks
    {"negative", rec(K::file, 1, -1, -512, 7, DirId{2049, 138})},
    {"old", rec(K::file, 1, 10, 512, -86400, DirId{2049, 139})},  // a day before 1970
    {"2106", rec(K::file, 1, 10, 512, 4294967295, DirId{2049, 140})},  // the last second held narrow
    {"future", rec(K::file, 1, 10, 512, 5000000000, DirId{2049, 141})},  // in 2128
    {"linked", rec(K::file, 4095, 7, 4096, 8, DirId{2049, 142})},  // the most links held narrow
    {"more-linked", rec(K::file, 4096, 7, 4096, 9, DirId{2049, 143})},
    {"most-linked", rec(K::file, 4294967295u, 7, 4096, 10, DirId{2049, 144})},
    {"high-inode", rec(K::file, 1, 1, 512, 11, DirId{2049, 4294967297})},  // past 32 bits
    {"top-inode", rec(K::file, 1, 1, 512, 12, DirId{2049, 18446744073709551615u})},
    {"inode-0", rec(K::file, 1, 1, 512, 13, DirId{2049, 0})},
    {"mount", rec(K::dir, 3, 4096, 4096, 14, DirId{2050, 2})},  // another device
    {"dev-0", rec(K::file, 1, 1, 512, 15, DirId{0, 9})},
    {"via", rec(K::other, 1, 0, 0, 16, DirId{2049, 145}, true, true)},
    {"otherfs", rec(K::excluded_otherfs, 1, 0, 0, 0, DirId{0, 0})},
    {"", rec(K::file, 2, 0, 0, 0, DirId{2049, 146}, false, true)},  // an empty name ends where it begins
    {"last \xe2\x82\xac name", rec(K::dir, 2, 40, 4096, 17, kHere, true)},
};

void expect_same(const EntryRecord& got, const EntryRecord& want, const std::string& what) {
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(want.kind)) << what;
    EXPECT_EQ(got.via_link, want.via_link) << what;
    EXPECT_EQ(got.may_repeat, want.may_repeat) << what;
    EXPECT_EQ(got.nlink, want.nlink) << what;
    EXPECT_EQ(got.asize, want.asize) << what;
    EXPECT_EQ(got.dsize, want.dsize) << what;
    EXPECT_EQ(got.mtime, want.mtime) << what;
    EXPECT_EQ(got.id.dev, want.id.dev) << what;
    EXPECT_EQ(got.id.ino, want.id.ino) << what;
}

void expect_cases(const EntryList& l, const std::string& which) {
    ASSERT_EQ(l.size(), sizeof kCases / sizeof kCases[0]) << which;
    for (size_t k = 0; k < l.size(); ++k) {
        const std::string what = which + ": " + kCases[k].name;
        EXPECT_EQ(std::string(l.name(k)), kCases[k].name) << what;
        EXPECT_EQ(static_cast<int>(l.kind(k)), static_cast<int>(kCases[k].e.kind)) << what;
        expect_same(l[k], kCases[k].e, what);
    }
}

TEST(EntryList, EveryValueComesBackWholeNarrowOrWide) {
    EntryList l;
    for (const Case& c : kCases) l.add(c.e, c.name);
    expect_cases(l, "grown");
    expect_cases(l.exact(), "exact");
}

// Names far longer than a file system's (an import's, a long Windows name):
// past 8191 bytes into its group of 32 an entry is held wide, and the next
// group starts afresh.
TEST(EntryList, LongNamesComeBackWhole) {
    EntryList l;
    for (int k = 0; k < 40; ++k)
        l.add(rec(K::file, 1, k, 512, 1, DirId{2049, static_cast<uint64_t>(k)}),
              std::string(300, static_cast<char>('a' + k % 26)));
    const EntryList e = l.exact();
    for (const EntryList* x : {static_cast<const EntryList*>(&l), &e}) {
        ASSERT_EQ(x->size(), 40u);
        for (size_t k = 0; k < 40; ++k) {
            EXPECT_EQ(std::string(x->name(k)), std::string(300, static_cast<char>('a' + k % 26))) << k;
            expect_same((*x)[k], rec(K::file, 1, static_cast<int64_t>(k), 512, 1, DirId{2049, k}), std::to_string(k));
        }
    }
    // Entries 28 to 31 begin 8400 to 9300 bytes into the first group.
    EXPECT_EQ(e.bytes_held(), 40u * 24 + 12001 + 4 + 4 * kWideHeld);
}

// Reused for the next directory: nothing of the one before shows through,
// neither its device nor where its names began.
TEST(EntryList, ClearedItTakesTheNextDirectorysDeviceAndNames) {
    EntryList l;
    char name[8];
    for (int k = 0; k < 40; ++k) {
        std::snprintf(name, sizeof name, "long%02d", k);
        l.add(rec(K::file, 1, 1, 512, 1, DirId{2049, 5}), name);
    }
    l.clear();
    EXPECT_TRUE(l.empty());
    for (int k = 0; k < 40; ++k) {
        std::snprintf(name, sizeof name, "b%02d", k);
        l.add(rec(K::file, 1, k, 1024, 2, DirId{7, 6}), name);
    }
    ASSERT_EQ(l.size(), 40u);
    for (int k = 0; k < 40; ++k) {
        std::snprintf(name, sizeof name, "b%02d", k);
        EXPECT_EQ(std::string(l.name(k)), name);
        expect_same(l[k], rec(K::file, 1, k, 1024, 2, DirId{7, 6}), name);
    }
    // Held narrow: 40 entries, their names and terminator, the second group's start.
    EXPECT_EQ(l.exact().bytes_held(), 40u * 24 + 121 + 4);
}

TEST(EntryList, AnExactCopyHoldsTheEntriesAndNamesAlone) {
    EntryList l;
    l.add(rec(K::excluded_pattern, 1, 0, 0, 0, DirId{0, 0}), "skip");  // names no device: the others stay narrow
    char name[4];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "n%02d", i);
        l.add(rec(K::file, 1, i, 512, 1, DirId{2049, static_cast<uint64_t>(i)}), name);
    }
    // 101 entries of 24 bytes, 304 bytes of names and their terminator, where
    // the names of the groups of 32 entries after the first begin.
    EXPECT_EQ(l.exact().bytes_held(), 101u * 24 + 305 + 3 * 4);
    EXPECT_GE(l.bytes_held(), 128u * 24 + 305);  // grown by doubling
    // A wide entry adds its whole values beside its index.
    l.add(rec(K::file, 1, 5000000000, 512, 1, DirId{2049, 100}), "n100");
    EXPECT_EQ(l.exact().bytes_held(), 102u * 24 + 309 + 3 * 4 + kWideHeld);
    const EntryList e = l.exact();
    EXPECT_EQ(std::string(e.name(43)), "n42");
    EXPECT_EQ(e[43].asize, 42);
    EXPECT_EQ(e[101].asize, 5000000000);
}

// 100 entries of 24 bytes, the names "f00" to "f99" with their terminator
// and where the names of the three groups after the first begin: what a
// directory of them holds once read, however its list grew meanwhile.
const size_t kHundredHeld = 100 * 24 + 301 + 3 * 4;

TEST(KeptEntries, AnImportedDirectoryHoldsTheRoomItNeeds) {
    std::string text = "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n[{\"name\":\"/r\"}";
    char name[4];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "f%02d", i);
        text += std::string(",\n{\"name\":\"") + name + "\",\"asize\":1,\"dsize\":512}";
    }
    text += "]]\n";
    ScanTree t;
    ImportError err;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, err, true)) << err.reason;
    const EntryList& l = t.records.at(t.nodes[0].id).entries;
    ASSERT_EQ(l.size(), 100u);
    EXPECT_EQ(std::string(l.name(99)), "f99");
    EXPECT_EQ(l.bytes_held(), kHundredHeld);
}

#ifndef _WIN32
TEST(KeptEntries, AScannedDirectoryHoldsTheRoomItNeedsOnAnyThreads) {
    TempTree t;
    char name[8];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "d/f%02d", i);
        t.file(name, 1);
    }
    ScanOptions keep;
    keep.keep_entries = true;
    for (int threads : {1, 3}) {
        ScanTree s = scan_parallel(t.root().c_str(), threads, keep);
        ASSERT_EQ(s.nodes.size(), 2u);
        const EntryList& l = s.records.at(s.nodes[1].id).entries;
        ASSERT_EQ(l.size(), 100u) << threads;
        EXPECT_EQ(l.bytes_held(), kHundredHeld) << threads;
    }
}

// A real scan keeps what the file system says, wide values too, and the
// export writes them as they are.
TEST(KeptEntries, AScanAndItsExportKeepWideValuesWhole) {
    TempTree t;
    t.file("sparse", 0);
    ASSERT_EQ(truncate(t.path("sparse").c_str(), 5368709120), 0);  // 5 GiB, no block written
    t.file("old", 3);
    t.file("future", 4);
    const struct timespec old_times[2] = {{0, UTIME_OMIT}, {-86400, 0}};
    const struct timespec future_times[2] = {{0, UTIME_OMIT}, {5000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, t.path("old").c_str(), old_times, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, t.path("future").c_str(), future_times, 0), 0);
    ScanOptions keep;
    keep.keep_entries = true;
    ScanTree s = scan_sequential(t.root().c_str(), keep);
    const EntryList& l = s.records.at(s.nodes[0].id).entries;
    ASSERT_EQ(l.size(), 3u);
    for (size_t k = 0; k < l.size(); ++k) {
        const std::string n(l.name(k));
        const EntryRecord e = l[k];
        if (n == "sparse") {
            EXPECT_EQ(e.asize, 5368709120);
            EXPECT_EQ(e.dsize, 0);
        } else if (n == "old") {
            EXPECT_EQ(e.mtime, -86400);
        } else {
            EXPECT_EQ(n, "future");
            EXPECT_EQ(e.mtime, 5000000000);
        }
    }
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_TRUE(export_scan(s, ExportMeta(), out));
    std::fclose(out);
    const std::string json(text, size);
    std::free(text);
    EXPECT_NE(json.find("{\"name\":\"sparse\",\"asize\":5368709120,\"dsize\":0,"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"name\":\"old\",\"asize\":3,\"dsize\":4096,\"mtime\":-86400}"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"name\":\"future\",\"asize\":4,\"dsize\":4096,\"mtime\":5000000000}"), std::string::npos)
        << json;
}
#endif

}  // namespace
