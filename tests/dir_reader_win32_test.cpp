// The Windows directory reader, alone and under the scan engine, on a real Win32.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/dir_reader.h"
#include "scan/scan_engine.h"
#include "tests/support/temp_tree.h"

namespace {

struct Row {
    std::string path;
    int64_t bytes;
    long files;
    bool opened;
    bool operator==(const Row& o) const {
        return path == o.path && bytes == o.bytes && files == o.files && opened == o.opened;
    }
};

std::vector<Row> flatten(const ScanTree& t) {
    std::vector<Row> rows;
    std::vector<std::string> paths(t.nodes.size());
    for (size_t i = 0; i < t.nodes.size(); ++i) {
        const ScanNode& n = t.nodes[i];
        paths[i] = i == 0 ? n.name : paths[n.parent] + "/" + n.name;
        rows.push_back(Row{paths[i], n.bytes, n.files, n.opened});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.path < b.path; });
    return rows;
}

// With two handles at most, every level is given up and found again by name
// or through its parent: the tree must not change.
TEST(DirReaderWin32, TinyHandleBudgetReadsTheSameTree) {
    TempTree t;
    std::string rel;
    for (int k = 0; k < 12; ++k) {
        rel += (k ? "/" : "") + std::string("d") + std::to_string(k);
        t.file(rel + "/side-a/f.bin", 10 + k);
        t.file(rel + "/side-b/g.bin", 100 + k);
    }
    ScanTree wide = scan_sequential(t.root().c_str());
    ScanOptions tight;
    tight.max_open_dirs = 2;
    ScanTree narrow = scan_sequential(t.root().c_str(), tight);
    ASSERT_EQ(wide.nodes.size(), 1u + 12 * 3);
    for (const ScanNode& n : wide.nodes) EXPECT_TRUE(n.opened) << n.name;
    EXPECT_EQ(flatten(narrow), flatten(wide));
}

// A kept entry's time is its last write, counted as POSIX counts: seconds since 1970.
TEST(DirReaderWin32, KeptEntriesCarryTheLastWriteTime) {
    TempTree t;
    t.file("old.bin", 10);
    std::wstring path;
    for (char c : t.path("old.bin")) path += static_cast<wchar_t>(c);
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // 1000000000 s after 1970 in 100 ns steps after 1601.
    const uint64_t ticks = 1000000000ULL * 10000000ULL + 116444736000000000ULL;
    FILETIME ft{static_cast<DWORD>(ticks & 0xffffffffu), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
    ScanOptions keep;
    keep.keep_entries = true;
    ScanTree s = scan_sequential(t.root().c_str(), keep);
    const DirRecords& r = s.records.at(s.nodes[0].id);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].mtime, 1000000000);
}

TEST(DirReaderWin32, OnlyDirectoriesOpenAsTheRoot) {
    TempTree t;
    t.file("plain.txt", 5);
    const std::string cases[] = {t.path("plain.txt"), t.path("missing"), ""};
    for (const std::string& p : cases) {
        DirHandle d;
        DirId id;
        EXPECT_FALSE(dir_open_root(p.c_str(), d, id)) << p;
        EXPECT_FALSE(dir_is_open(d)) << p;
    }
}

// A drive's root keeps its separator ("\\?\C:" would be the volume), both
// when given and when reached as the parent of a top-level directory.
TEST(DirReaderWin32, DriveRootAsRootAndAsParent) {
    DirHandle root, windows, up;
    DirId root_id, windows_id, up_id;
    ASSERT_TRUE(dir_open_root("C:\\", root, root_id));
    DirListing listing;
    dir_read(root, listing);
    auto has = [&](const char* name) {
        return std::any_of(listing.subdirs.begin(), listing.subdirs.end(),
                           [&](const std::string& s) { return _stricmp(s.c_str(), name) == 0; });
    };
    ASSERT_TRUE(has("windows"));
    ASSERT_TRUE(dir_open_child(root, "windows", windows, windows_id));
    EXPECT_FALSE(windows_id == root_id);
    ASSERT_TRUE(dir_open_dotdot(windows, up, up_id));
    EXPECT_TRUE(up_id == root_id);
    ASSERT_TRUE(dir_open_root("C:/windows/", up, up_id));
    EXPECT_TRUE(up_id == windows_id);
}

// A second handle, for a reader that takes over a directory's unread
// subdirectories, reads the same listing and names the same directory.
TEST(DirReaderWin32, OpenAgainReadsTheSameDirectory) {
    TempTree t;
    t.file("x/f.bin", 7);
    t.file("g.bin", 3);
    DirHandle d, again, child;
    DirId id, child_id;
    ASSERT_TRUE(dir_open_root(t.root().c_str(), d, id));
    ASSERT_TRUE(dir_open_again(d, again));
    DirListing first, second;
    dir_read(d, first);
    dir_close(d);
    dir_read(again, second);
    EXPECT_EQ(second.files, 1);
    EXPECT_EQ(second.bytes, 3);
    EXPECT_EQ(second.subdirs, std::vector<std::string>{"x"});
    EXPECT_EQ(second.subdirs, first.subdirs);
    ASSERT_TRUE(dir_open_child(again, "x", child, child_id));
    EXPECT_FALSE(dir_holds_no_data(again)) << "Windows has no file systems the kernel makes up";
}

}  // namespace
