// The walk over trees that are hard to walk: links, cycles, very deep paths,
// odd names, entries that are neither files nor directories, unreadable parts.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "scan/dir_list.h"
#include "scan/dir_reader.h"
#include "scan/scan_engine.h"
#include "scan/walk.h"
#include "tests/support/reading_order.h"
#include "tests/support/run_as.h"
#include "tests/support/temp_tree.h"
#ifdef _WIN32
#include "base/utf16_win32.h"
#endif

namespace {

#ifdef _WIN32
const size_t kPathMax = MAX_PATH;  // the classic limit that \\?\ paths go past
const size_t kLongName = 100;      // wine keeps host paths under 4096 bytes
#else
const size_t kPathMax = 4096;
const size_t kLongName = 200;
#endif

struct Counts {
    long long bytes;
    long files;
    bool operator==(const Counts& o) const { return bytes == o.bytes && files == o.files; }
};
using Listing = std::map<std::string, Counts>;

std::ostream& operator<<(std::ostream& os, const Counts& c) { return os << c.bytes << "B/" << c.files; }

Listing listed() {
    Listing l;
    for (size_t i = 0; i < ndirs; ++i) {
        EXPECT_EQ(l.count(dirs[i].path), 0u) << "listed twice: " << dirs[i].path;
        l[dirs[i].path] = Counts{dirs[i].bytes, dirs[i].files};
    }
    return l;
}

struct Walked {
    long long total;
    long files;
    Listing dirs;
};

Walked walk_tree(const std::string& root) {
    dirs_clear();
    Result r;
    long files = -1;
    long long total = walk(r, root.c_str(), &files, 0, 2, 0);
    EXPECT_TRUE(r.out.empty());
    return Walked{total, files, listed()};
}

TEST(Walk, LinksBackToAncestorsAreNotFollowed) {
    TempTree t;
    t.file("g", 7);
    t.file("sub/f", 50);
    t.symlink("sub/up", "..");
    t.symlink("sub/self", ".");
    t.dir("sub/deeper");
    t.symlink("sub/deeper/back", "../..");
    t.symlink("sub/deeper/abs", t.root());
    Walked w = walk_tree(t.root());
    EXPECT_EQ(w.total, 57);
    EXPECT_EQ(w.files, 2);
    Listing expected = {
        {t.root(), {57, 2}},
        {t.path("sub"), {50, 1}},
        {t.path("sub/deeper"), {0, 0}},
    };
    EXPECT_EQ(w.dirs, expected);
}

// The entry listed first enters the directory; the other is met and adds nothing.
TEST(Walk, SecondWayIntoADirectoryIsNotCountedAgain) {
    TempTree t;
    t.file("a/f", 100);
    t.file("a/in/g", 1);
    t.symlink("link", "a");
    Walked w = walk_tree(t.root());
    EXPECT_EQ(w.total, 101);
    EXPECT_EQ(w.files, 2);
    std::string way = read_first(t.root(), "a", "link");
    Listing expected = {
        {t.root(), {101, 2}},
        {t.path(way), {101, 2}},
        {t.path(way + "/in"), {1, 1}},
    };
    EXPECT_EQ(w.dirs, expected);
}

TEST(Walk, OnlyRegularFilesAndDirectoriesCount) {
    TempTree t;
    t.file("file", 30);
    t.file(".hidden", 5);
    t.symlink("to_file", "file");         // followed: counts as a file
    t.symlink("dangling", "no/such/thing");  // stat fails: skipped
#ifndef _WIN32  // Windows file systems hold no FIFOs
    ASSERT_EQ(mkfifo(t.path("pipe").c_str(), 0644), 0);  // ignored, and never opened
#endif
    t.dir(".hidden_dir");
    Walked w = walk_tree(t.root());
    EXPECT_EQ(w.total, 65);
    EXPECT_EQ(w.files, 3);
    Listing expected = {{t.root(), {65, 3}}, {t.path(".hidden_dir"), {0, 0}}};
    EXPECT_EQ(w.dirs, expected);
}

TEST(Walk, NamesWithNewlinesAndNonUtf8Bytes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16 text and cannot hold newlines";
#endif
    TempTree t;
    const std::string nl = "a\nb", raw = "\xff\xfe\x80", both = "x\n\xc3(";
    t.file(nl + "/f", 7);
    t.file(raw + "/f", 3);
    t.file(raw + "/" + both + "/g", 2);
    Walked w = walk_tree(t.root());
    EXPECT_EQ(w.total, 12);
    Listing expected = {
        {t.root(), {12, 3}},
        {t.path(nl), {7, 1}},
        {t.path(raw), {5, 2}},
        {t.path(raw + "/" + both), {2, 1}},
    };
    EXPECT_EQ(w.dirs, expected);
}

TEST(Walk, RootThatCannotBeOpened) {
    TempTree t;
    t.file("plain", 10);
    for (const std::string& root : {t.path("missing"), t.path("plain"), std::string("")}) {
        dirs_clear();
        Result r;
        long files = 42;
        EXPECT_EQ(walk(r, root.c_str(), &files, 0, 2, 1), 0);
        EXPECT_EQ(files, 42) << "file count must be left alone";
        EXPECT_EQ(ndirs, 0u);
        EXPECT_TRUE(r.out.empty()) << "no tree lines";
    }
}

// Builds levels nested directories of a long name under root, each holding a
// one-byte file; returns the relative path of each level. mkdir by full path
// would stop at PATH_MAX, so every level is made relative to its parent.
#ifdef _WIN32
// The same through \\?\ paths, which know no length limit short of 32767.
std::vector<std::string> make_deep(const std::string& root, int levels, const std::string& name) {
    std::vector<std::string> rel;
    wchar_t full[32768];
    DWORD n = GetFullPathNameW(utf8_to_wide(root).c_str(), 32768, full, nullptr);
    std::wstring dir = L"\\\\?\\" + std::wstring(full, n);
    std::string path;
    for (int i = 0; i < levels; ++i) {
        dir += L"\\" + utf8_to_wide(name);
        EXPECT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
        HANDLE f = CreateFileW((dir + L"\\f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(f, "x", 1, &written, nullptr));
        CloseHandle(f);
        path += (path.empty() ? "" : "/") + name;
        rel.push_back(path);
    }
    return rel;
}
#else
std::vector<std::string> make_deep(const std::string& root, int levels, const std::string& name) {
    std::vector<std::string> rel;
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    std::string path;
    for (int i = 0; i < levels && fd >= 0; ++i) {
        EXPECT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        int f = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
        EXPECT_EQ(write(f, "x", 1), 1);
        close(f);
        path += (path.empty() ? "" : "/") + name;
        rel.push_back(path);
    }
    if (fd >= 0) close(fd);
    return rel;
}
#endif

void expect_deep_listing(const TempTree& t, const std::vector<std::string>& levels) {
    Listing l = listed();
    ASSERT_EQ(l.size(), levels.size() + 1);
    long n = static_cast<long>(levels.size());
    EXPECT_EQ(l[t.root()], (Counts{n, n}));
    for (size_t i = 0; i < levels.size(); ++i) {
        long below = n - static_cast<long>(i);
        auto it = l.find(t.path(levels[i]));
        ASSERT_NE(it, l.end()) << "level " << i << " missing";
        EXPECT_EQ(it->second, (Counts{below, below})) << "level " << i;
    }
    EXPECT_GT(t.path(levels.back()).size(), kPathMax);
}

TEST(Walk, PathsLongerThanPathMax) {
    TempTree t;
    std::vector<std::string> levels = make_deep(t.root(), 24, std::string(kLongName, 'd'));
    ASSERT_EQ(levels.size(), 24u);
    Walked w = walk_tree(t.root());
    EXPECT_EQ(w.total, 24);
    EXPECT_EQ(w.files, 24);
    expect_deep_listing(t, levels);
}

TEST(Walk, FewOpenDirectoriesStillReachEveryLevel) {
    TempTree t;
    std::vector<std::string> levels = make_deep(t.root(), 24, std::string(kLongName, 'e'));
    // A second branch forces the walk back up past closed levels.
    std::vector<std::string> side = make_deep(t.path(levels[2]), 3, "side");
    for (int budget : {1, 2, 3, 5}) {
        ScanOptions opt;
        opt.max_open_dirs = budget;
        ScanTree tree = scan_sequential(t.root().c_str(), opt);
        scan_tree_totals(tree);
        dirs_clear();
        Result r;
        long files = 0;
        EXPECT_EQ(report_scan(r, tree, &files, 0, 2, 0), 27) << "budget " << budget;
        EXPECT_EQ(files, 27);
        Listing l = listed();
        EXPECT_EQ(l.size(), 28u) << "budget " << budget;
        EXPECT_EQ(l[t.path(levels[2])], (Counts{25, 25}));
        EXPECT_EQ(l[t.path(levels[23])], (Counts{1, 1}));
        EXPECT_EQ(l[t.path(levels[2] + "/side/side/side")], (Counts{1, 1}));
        EXPECT_EQ(l[t.path(levels[2] + "/side")], (Counts{3, 3}));
    }
}

Listing scan_listing(const std::string& root, int budget) {
    ScanOptions opt;
    opt.max_open_dirs = budget;
    ScanTree tree = scan_sequential(root.c_str(), opt);
    scan_tree_totals(tree);
    dirs_clear();
    Result r;
    long files = 0;
    report_scan(r, tree, &files, 0, 2, 0);
    return listed();
}

TEST(Walk, FewOpenDirectoriesThroughLinksGiveTheSameListing) {
    // Leaving a directory reached through a link, its ".." is not the parent
    // the walk came from. The link is the only way to its target.
    TempTree t;
    t.file("real/x/y/z/f", 3);
    t.file("real/x/g", 4);
    t.file("s/a/b/c/d/h", 5);
    t.symlink("s/a/b/link", "../../../real");
    t.symlink("s/a/b/c/d/back_to_a", "../../..");
    t.file("s/a/b/e/i", 6);
    t.file("s/a/b/c/d/j/k", 7);
    const std::string s = t.path("s");
    Listing full = scan_listing(s, 256);
    EXPECT_EQ(full.size(), 11u);
    EXPECT_EQ(full[s + "/a/b/link/x/y/z"], (Counts{3, 1}));
    EXPECT_EQ(full[s + "/a/b/c/d"], (Counts{12, 2}));
    EXPECT_EQ(full[s], (Counts{3 + 4 + 5 + 6 + 7, 5}));
    for (int budget : {2, 3, 4}) EXPECT_EQ(scan_listing(s, budget), full) << "budget " << budget;
}

TEST(Walk, ManyDirectoriesAreAllListed) {
    TempTree t;
    for (int i = 0; i < 150; ++i) t.file("d" + std::to_string(i) + "/f", i);
    Walked w = walk_tree(t.root());
    EXPECT_EQ(w.dirs.size(), 151u);
    EXPECT_EQ(w.total, 149 * 150 / 2);
    EXPECT_EQ(w.dirs[t.path("d149")], (Counts{149, 1}));
    EXPECT_EQ(w.dirs[t.path("d0")], (Counts{0, 1}));
    // The root is the last directory the walk finishes.
    EXPECT_STREQ(dirs[ndirs - 1].path, t.root().c_str());
}

// Far past the size where a quadratic sort would show: largest first, equal
// sizes by name in byte order.
TEST(Walk, TwentyThousandSiblingsInSizeOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "the order is the platform's own code on either side; making 20,000 folders under wine is slow";
#else
    const int kSiblings = 20001;
    TempTree t;
    auto size_of = [](int i) { return static_cast<long>(i) * 37 % 101; };  // 0..100, about 200 of each
    for (int i = 0; i < kSiblings; ++i) t.file("s" + std::to_string(i) + "/f", size_of(i));
    std::vector<std::string> order = reading_order(t.root());
    ASSERT_EQ(order.size(), static_cast<size_t>(kSiblings));
    std::sort(order.begin(), order.end());
    std::vector<std::string> expected;
    for (long size = 100; size >= 0; --size)
        for (const std::string& n : order)
            if (size_of(std::atoi(n.c_str() + 1)) == size) expected.push_back("  " + std::to_string(size) + "B  " + n + "/");
    dirs_clear();
    Result r;
    long files = 0;
    walk(r, t.root().c_str(), &files, 0, 0, 1);
    ASSERT_EQ(r.out.size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.out.begin() + 1)) << "first line " << r.out[1];
#endif
}

#ifdef __linux__
// The kernel's own file systems are known by their type, wherever they are mounted.
TEST(Walk, FileSystemsThatHoldNoDataAreKnownByType) {
    TempTree t;
    const struct {
        std::string path;
        bool no_data;
    } cases[] = {{"/proc", true}, {"/proc/self", true}, {"/sys", true}, {"/sys/fs/cgroup", false},
                 {"/dev/pts", true}, {"/", false}, {t.root(), false}};
    for (const auto& c : cases) {
        DirHandle d;
        DirId id;
        if (!dir_open_root(c.path.c_str(), d, id)) continue;  // not mounted here
        if (c.path == "/sys/fs/cgroup") {
            // tmpfs on some machines, cgroup2 on others: ask the kernel.
            struct statfs s;
            bool cgroup2 = statfs(c.path.c_str(), &s) == 0 && static_cast<uint32_t>(s.f_type) == 0x63677270;
            EXPECT_EQ(dir_holds_no_data(d), cgroup2) << c.path;
        } else {
            EXPECT_EQ(dir_holds_no_data(d), c.no_data) << c.path;
        }
        dir_close(d);
    }
}
#endif

TEST(Walk, UnreadablePartsAsAnotherUser) {
#ifdef _WIN32
    GTEST_SKIP() << "access here is by user id and mode bits, which Windows does not have";
#else
    TempTree t;
    ASSERT_EQ(chmod(t.root().c_str(), 0755), 0);
    t.file("pub/a", 100);
    t.file("locked/secret", 5000);  // mode 000: cannot be opened
    t.file("noexec/hidden", 300);   // readable, not searchable: entries cannot be examined
    ASSERT_EQ(chmod(t.path("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(t.path("noexec").c_str(), 0744), 0);

    RunAsOutput table = run_hoardix_as(65534, {t.root()});
    if (!table.ok) GTEST_SKIP() << "cannot run as uid 65534";
    const std::string R = t.root();
    EXPECT_EQ(table.proc.status, 0);
    // Named after the report, in byte order of their paths.
    EXPECT_EQ(table.proc.err, "hoardix: cannot read " + R + "/locked: Permission denied\nhoardix: cannot read " + R +
                                  "/noexec: Permission denied\n");
    std::vector<std::string> lines = split_lines(table.proc.out);
    ASSERT_EQ(lines.size(), 5u) << table.proc.out;
    EXPECT_EQ(lines[0], "scanned " + R + ": 100 bytes (100B) in 1 files, 3 dirs");
    EXPECT_EQ(lines[1], "      SIZE    FILES  DIRECTORY");
    std::vector<std::string> equal = {lines[2], lines[3]};  // equal sizes: either order
    std::sort(equal.begin(), equal.end());
    EXPECT_EQ(equal, (std::vector<std::string>{"      100B        1  " + R, "      100B        1  " + R + "/pub"}));
    EXPECT_EQ(lines[4], "        0B        0  " + R + "/noexec");

    RunAsOutput tree = run_hoardix_as(65534, {"--tree", t.root()});
    ASSERT_TRUE(tree.ok);
    EXPECT_EQ(tree.proc.status, 0);
    lines = split_lines(tree.proc.out);
    ASSERT_EQ(lines.size(), 4u) << tree.proc.out;
    EXPECT_EQ(lines[0], "100B  " + R + " (1 files)");
    EXPECT_EQ(lines[1], "  100B  pub/");
    // Both zero-size directories keep their lines; their mutual order is the reading order.
    std::vector<std::string> zero = {lines[2], lines[3]};
    std::sort(zero.begin(), zero.end());
    EXPECT_EQ(zero, (std::vector<std::string>{"  0B  locked/", "  0B  noexec/"}));

    // An unreadable root: nothing could be read, and that is an error.
    ASSERT_EQ(chmod(t.root().c_str(), 0700), 0);
    RunAsOutput root = run_hoardix_as(65534, {t.root()});
    ASSERT_TRUE(root.ok);
    EXPECT_EQ(root.proc.status, 2);
    EXPECT_EQ(root.proc.out, "");
    EXPECT_EQ(root.proc.err, "hoardix: error: cannot scan " + R + ": Permission denied\n");
#endif
}

}  // namespace
