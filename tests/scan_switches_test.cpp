// The scan switches on hand-built trees: sizes on disk with a file counted
// once however many links lead to it, links not followed, one file system,
// and excludes. Every report was worked out by hand; where it depends on
// which entry a directory lists first, both outcomes are written out. Each
// must come out the same on one thread, on three and on all.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "base/long_path_win32.h"
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/expected_reports.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_space.h"
#include "tests/support/proc.h"
#include "tests/support/reading_order.h"
#ifndef _WIN32
#include "tests/support/small_tmpfs.h"
#endif
#include "tests/support/temp_tree.h"

namespace {

// Builds small trees on disk, runs the real program on them and compares its output with literal
// text or with a second run. Each fixture lays out its tree in SetUp and skips the test where the
// file system or the account cannot provide what the expected numbers rest on. The tests then hand
// the root, the switches and the expected table and tree to expect_reports, where "@" stands for
// the root. Two fixtures and one plain test also send the scan through an export and back. Order
// matters in the set-up: links, extended files and files under a mount need what comes before
// them.
const char* const kHeader = "      SIZE    FILES  DIRECTORY\n";

// The export under the switches is the same bytes on one thread, on three
// and on all, and reads back into the scan's own reports, lengths and sizes
// on disk alike.
void expect_export_reads_back(const TempTree& t, const std::vector<std::string>& switches) {
    std::string file = t.root() + ".json", first;
    ProcOptions o = threads_env("1");
    o.set_env.push_back({"SOURCE_DATE_EPOCH", "7"});
    for (const char* threads : {"1", "3", "0"}) {
        o.set_env[0].second = threads;
        std::vector<std::string> args{"--logic", "run", t.root(), "--export", file};
        args.insert(args.end(), switches.begin(), switches.end());
        ProcOutput p = run_hoardix(args, o);
        ASSERT_EQ(p.status, 0) << p.err;
        if (first.empty()) first = read_file_bytes(file);
        EXPECT_EQ(read_file_bytes(file), first) << "HOARDIX_THREADS=" << threads;
    }
    for (const char* du : {"", "--disk-usage"}) {
        for (const char* tree : {"-n", "--tree"}) {
            std::vector<std::string> scan{"--logic", "run", t.root(), tree, tree[1] == 'n' ? "100" : "--depth"};
            if (tree[1] != 'n') scan.push_back("9");
            scan.insert(scan.end(), switches.begin(), switches.end());
            std::vector<std::string> import{"--logic", "run", "--import", file, tree, scan[4]};
            if (tree[1] != 'n') import.push_back("9");
            if (*du) {
                scan.push_back(du);
                import.push_back(du);
            }
            ProcOutput s = run_hoardix(scan, o), i = run_hoardix(import, o);
            EXPECT_EQ(i.out, s.out) << du << " " << tree;
            EXPECT_EQ(i.status, 0) << i.err;
        }
    }
    std::remove(file.c_str());
}

#ifdef _WIN32
bool extend(const std::string& path, long long size) {
    HANDLE h = CreateFileW(extended_path(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at;
    at.QuadPart = size;
    bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok;
}
#else
bool extend(const std::string& path, long long size) { return truncate(path.c_str(), size) == 0; }
#endif

// Files of whole 4K blocks take exactly their length on disk here; the
// expected sizes on disk rest on that.
void require_whole_blocks(const TempTree& t, const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        long long length, disk;
        file_sizes(t.path(f), length, disk);
        // A file that cannot be measured fails the test; one that merely takes other space than
        // its length skips it.
        ASSERT_GE(length, 0) << f;
        // This returns from the helper only. The calling SetUp runs on to its end, and gtest then
        // leaves out the test body because the test is marked as skipped.
        if (disk != length) GTEST_SKIP() << "this file system gives " << f << " other space than its length";
    }
}

// a/f (4096 bytes) with two more links a/g and b/h; b/k (8192); s, a sparse
// 1M file without a block on disk.
class HardLinkTree : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("a/f", 4096);
        t_.file("b/k", 8192);
        t_.hard_link("a/g", "a/f");
        t_.hard_link("b/h", "a/f");
        t_.file("s", 0);
        ASSERT_TRUE(extend(t_.path("s"), 1048576));
        require_whole_blocks(t_, {"a/f", "b/k"});
        if (on_disk(t_.path("s")) != 0) GTEST_SKIP() << "this file system gives a sparse file blocks";
    }
    TempTree t_;
};

// Each of the three links counts in full: 3 * 4096 + 8192 + 1048576 = 1069056 bytes in 5 files. b
// holds h and k, 12288 bytes; a holds f and g, 8192; s counts in the root alone.
TEST_F(HardLinkTree, LengthsCountEveryLink) {
    std::string table = std::string("scanned @: 1069056 bytes (1.0M) in 5 files, 3 dirs\n") + kHeader +
                        "      1.0M        5  @\n"
                        "     12.0K        2  @/b\n"
                        "      8.0K        2  @/a\n";
    std::string tree = "1.0M  @ (5 files)\n  12.0K  b/\n  8.0K  a/\n";
    expect_reports(t_.root(), {}, table, tree);
    // Hard links are ordinary directory entries, so --no-follow must change nothing.
    expect_reports(t_.root(), {"--no-follow"}, table, tree);
}

TEST_F(HardLinkTree, DiskUsageCountsAFileOnceAtItsFirstMeeting) {
    // The sparse file takes nothing; f goes to whichever of a and b is walked first.
    std::string table, tree;
    // The total is the same either way, 4096 + 8192 + 0 = 12288, and s still counts as a file.
    // With a first, f goes to a and leaves b with k alone, 8.0K.
    if (read_first(t_.root(), "a", "b") == "a") {
        table = std::string("scanned @: 12288 bytes (12.0K) in 3 files, 3 dirs\n") + kHeader +
                "     12.0K        3  @\n"
                "      8.0K        1  @/b\n"
                "      4.0K        1  @/a\n";
        tree = "12.0K  @ (3 files)\n  8.0K  b/\n  4.0K  a/\n";
    } else {
        // With b first, h and k make its 12288 bytes in 2 files. Both names in a are then repeats,
        // yet a keeps its row with 0 files.
        table = std::string("scanned @: 12288 bytes (12.0K) in 3 files, 3 dirs\n") + kHeader +
                "     12.0K        3  @\n"
                "     12.0K        2  @/b\n"
                "        0B        0  @/a\n";
        tree = "12.0K  @ (3 files)\n  12.0K  b/\n  0B  a/\n";
    }
    expect_reports(t_.root(), {"--disk-usage"}, table, tree);
    expect_reports(t_.root(), {"--disk-usage", "--no-follow"}, table, tree);
}

TEST_F(HardLinkTree, ExportReadsBackAsTheScan) { expect_export_reads_back(t_, {}); }

// r (4096) and d/f (4096), each also reached through a link: l -> d/f at the
// root, d/lr -> ../r; d/e/k (8192), also reached as m/ld.
class SymlinkTree : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("r", 4096);
        t_.file("d/f", 4096);
        t_.file("d/e/k", 8192);
        t_.dir("m");
        try {
            // symlink takes the link's name first and its target second, the other way round from
            // hard_link. Relative targets are resolved from the directory holding the link, hence
            // the "../" in the next two.
            t_.symlink("l", "d/f");
            t_.symlink("d/lr", "../r");
            t_.symlink("m/ld", "../d/e");
        } catch (const std::exception&) {
            GTEST_SKIP() << "creating symbolic links needs a privilege this account lacks";
        }
        require_whole_blocks(t_, {"r", "d/f", "d/e/k"});
        // Asked once the tree is complete, so that the answer is the listing order the scans will
        // meet.
        d_first_ = read_first(t_.root(), "d", "m") == "d";
#ifdef _WIN32
        DWORD a = GetFileAttributesW(extended_path(t_.path("l")).c_str());
        // GetFileAttributesW describes the link itself, not its target. INVALID_FILE_ATTRIBUTES
        // has every bit set, so it must be ruled out before the reparse bit is tested.
        file_links_seen_ = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
#endif
    }
    TempTree t_;
    bool d_first_ = true;
    bool file_links_seen_ = true;  // wine lists a link to a file as a plain file
};

TEST_F(SymlinkTree, LinksFollowedCountEveryMeeting) {
    std::string table = std::string("scanned @: 24576 bytes (24.0K) in 5 files, 4 dirs\n") + kHeader;
    std::string tree = "24.0K  @ (5 files)\n";
    // Files count at every meeting: r, l, d/f and d/lr at 4096 each and k at 8192 make 24576. A
    // directory is entered only once, so k belongs to d/e or to m/ld, whichever is reached first.
    // The other path is missing from the table and the directory count, but the tree still shows
    // it with 0B.
    if (d_first_) {
        table += "     24.0K        5  @\n     16.0K        3  @/d\n      8.0K        1  @/d/e\n        0B        0  @/m\n";
        tree += "  16.0K  d/\n    8.0K  e/\n  0B  m/\n    0B  ld/\n";
    } else {
        table += "     24.0K        5  @\n      8.0K        2  @/d\n      8.0K        1  @/m\n      8.0K        1  @/m/ld\n";
        tree += "  8.0K  d/\n    0B  e/\n  8.0K  m/\n    8.0K  ld/\n";
    }
    expect_reports(t_.root(), {}, table, tree);
}

// One expected text is enough here: without links d/e has a single path, so the listing order does
// not matter. r, d/f and k make 16384 bytes, and m/ld does not even show in the tree.
TEST_F(SymlinkTree, NoFollowCountsNoLinkAndEntersNone) {
    if (!file_links_seen_) GTEST_SKIP() << "links to files look like the files themselves here (wine)";
    std::string table = std::string("scanned @: 16384 bytes (16.0K) in 3 files, 4 dirs\n") + kHeader +
                        "     16.0K        3  @\n     12.0K        2  @/d\n      8.0K        1  @/d/e\n        0B        0  @/m\n";
    std::string tree = "16.0K  @ (3 files)\n  12.0K  d/\n    8.0K  e/\n  0B  m/\n";
    expect_reports(t_.root(), {"--no-follow"}, table, tree);
    // No file is met twice and all fill whole blocks, so sizes on disk give the same report.
    expect_reports(t_.root(), {"--no-follow", "--disk-usage"}, table, tree);
}

TEST_F(SymlinkTree, DiskUsageCountsAFileOnceThroughLinksToo) {
    // The root is read first: r there directly, and f there through l; d/f and
    // d/lr meet them again later.
    std::string table = std::string("scanned @: 16384 bytes (16.0K) in 3 files, 4 dirs\n") + kHeader;
    std::string tree = "16.0K  @ (3 files)\n";
    // The root's own r and l take 8192 bytes, which leaves d only k: 8.0K in 1 file. With m first,
    // k goes to m/ld and d drops to 0B.
    if (d_first_) {
        table += "     16.0K        3  @\n      8.0K        1  @/d\n      8.0K        1  @/d/e\n        0B        0  @/m\n";
        tree += "  8.0K  d/\n    8.0K  e/\n  0B  m/\n    0B  ld/\n";
    } else {
        table += "     16.0K        3  @\n      8.0K        1  @/m\n      8.0K        1  @/m/ld\n        0B        0  @/d\n";
        tree += "  8.0K  m/\n    8.0K  ld/\n  0B  d/\n    0B  e/\n";
    }
    expect_reports(t_.root(), {"--disk-usage"}, table, tree);
}

TEST_F(SymlinkTree, ExportFollowingReadsBackAsTheScan) { expect_export_reads_back(t_, {}); }

TEST_F(SymlinkTree, ExportWithoutFollowingReadsBackAsTheScan) {
    if (!file_links_seen_) GTEST_SKIP() << "links to files look like the files themselves here (wine)";
    expect_export_reads_back(t_, {"--no-follow"});
}

// Only a link to a directory (which wine shows as one too): d/e/k (8192) and m/ld -> ../d/e.
TEST(DirLinkTree, NoFollowEntersNoLinkedDirectory) {
    // No check for whole blocks is needed: the fixed texts use lengths, and the export check
    // compares sizes on disk only between two runs of the program.
    TempTree t;
    t.file("d/e/k", 8192);
    t.dir("m");
    try {
        t.symlink("m/ld", "../d/e");
    } catch (const std::exception&) {
        GTEST_SKIP() << "creating symbolic links needs a privilege this account lacks";
    }
    std::string table = std::string("scanned @: 8192 bytes (8.0K) in 1 files, 4 dirs\n") + kHeader +
                        "      8.0K        1  @\n      8.0K        1  @/d\n      8.0K        1  @/d/e\n        0B        0  @/m\n";
    expect_reports(t.root(), {"--no-follow"}, table, "8.0K  @ (1 files)\n  8.0K  d/\n    8.0K  e/\n  0B  m/\n");
    expect_export_reads_back(t, {"--no-follow"});
}

// x (4096) at the root, and mnt holding y (4096) on another file system: a
// tmpfs mounted there, or under wine a link to a directory of the host's
// /dev/shm, which wine shows as another volume.
class MountTree : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("x", 4096);
#ifdef _WIN32
        // The process id keeps test processes running at the same time from sharing a directory.
        other_ = "Z:\\dev\\shm\\hoardix-x-" + std::to_string(GetCurrentProcessId());
        if (!CreateDirectoryW(extended_path(other_).c_str(), nullptr))
            GTEST_SKIP() << "no directory on another volume to link to (Z:\\dev\\shm is wine's)";
        try {
            t_.symlink("mnt", other_);
        } catch (const std::exception&) {
            GTEST_SKIP() << "creating symbolic links needs a privilege this account lacks";
        }
        mounted_ = true;
#else
        t_.dir("mnt");
        std::string why;
        if (!fs_.mount(t_.path("mnt"), 1 << 20, why)) GTEST_SKIP() << why;
#endif
        // Written only after the mount or link is in place. Earlier, y would land on the tree's
        // own file system and be hidden under the mount.
        t_.file("mnt/y", 4096);
    }
#ifdef _WIN32
    void TearDown() override {
        // gtest calls TearDown even when SetUp has skipped, so this must cope with a set-up that
        // did not finish.
        if (!mounted_) return;
        // y goes first, since RemoveDirectoryW removes only an empty directory.
        DeleteFileW(extended_path(other_ + "\\y").c_str());
        RemoveDirectoryW(extended_path(other_).c_str());
    }
#endif
    TempTree t_;
#ifdef _WIN32
    std::string other_;
    bool mounted_ = false;
#else
    SmallTmpfs fs_;  // after t_: unmounted before the tree goes
#endif
};

TEST_F(MountTree, OneFileSystemLeavesTheMountOut) {
    std::string crossed = std::string("scanned @: 8192 bytes (8.0K) in 2 files, 2 dirs\n") + kHeader +
                          "      8.0K        2  @\n      4.0K        1  @/mnt\n";
    expect_reports(t_.root(), {}, crossed, "8.0K  @ (2 files)\n  4.0K  mnt/\n");
    // mnt itself is left out along with y: the count falls from 2 dirs to 1, and it has no row in
    // the table or the tree, not even one with 0B.
    std::string one = std::string("scanned @: 4096 bytes (4.0K) in 1 files, 1 dirs\n") + kHeader + "      4.0K        1  @\n";
    expect_reports(t_.root(), {"-x"}, one, "4.0K  @ (1 files)\n");
    expect_reports(t_.root(), {"--one-file-system"}, one, "4.0K  @ (1 files)\n");
}

// 2150 bytes in seven files, some under names and paths to leave out.
class ExcludeTree : public ::testing::TestWithParam<int> {
protected:
    // Built once for all the cases, which share it; a case must therefore only read the tree, or
    // it would change the sums of the others.
    static void SetUpTestSuite() {
        t_ = new TempTree;
        t_->file("keep/a.txt", 100);
        t_->file("keep/b.o", 200);
        t_->file("skip/c.txt", 300);
        t_->file("deep/skip/d.txt", 400);
        t_->file("deep/e.txt", 50);
        t_->file(".git/f", 500);
        t_->file("z.log", 600);
        // The comment line, the empty line and the line of spaces must not act as patterns. Only
        // skip and *.log do: 2174 - 300 - 400 - 600 = 874 bytes.
        t_->text("patterns", "# names\n\nskip\n   \n*.log\n");
    }
    static void TearDownTestSuite() {
        delete t_;
        t_ = nullptr;
    }
    static TempTree* t_;
};
TempTree* ExcludeTree::t_ = nullptr;

// One run of the exclude test. An "@" in the switches stands for the root as it does in the
// expected texts, so patterns and the pattern file can name paths inside the temporary tree.
struct ExcludeCase {
    std::vector<std::string> switches;
    std::string table;  // after the summary's "scanned @: "
    std::string tree;
};

// "patterns" (24 bytes) sits at the root too.
const ExcludeCase kExcludeCases[] = {
    {{},
     "2174 bytes (2.1K) in 8 files, 6 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      2.1K        8  @\n      500B        1  @/.git\n      450B        2  @/deep\n      400B        1  @/deep/skip\n"
     "      300B        2  @/keep\n      300B        1  @/skip\n",
     "2.1K  @ (8 files)\n  500B  .git/\n  450B  deep/\n    400B  skip/\n  300B  keep/\n  300B  skip/\n"},
    {{"--exclude", "skip"},
     "1474 bytes (1.4K) in 6 files, 4 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      1.4K        6  @\n      500B        1  @/.git\n      300B        2  @/keep\n       50B        1  @/deep\n",
     "1.4K  @ (6 files)\n  500B  .git/\n  300B  keep/\n  50B  deep/\n"},
    {{"--exclude", "*.o"},
     "1974 bytes (1.9K) in 7 files, 6 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      1.9K        7  @\n      500B        1  @/.git\n      450B        2  @/deep\n      400B        1  @/deep/skip\n"
     "      300B        1  @/skip\n      100B        1  @/keep\n",
     "1.9K  @ (7 files)\n  500B  .git/\n  450B  deep/\n    400B  skip/\n  300B  skip/\n  100B  keep/\n"},
    {{"--exclude", "*git"},
     "1674 bytes (1.6K) in 7 files, 5 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      1.6K        7  @\n      450B        2  @/deep\n      400B        1  @/deep/skip\n      300B        2  @/keep\n"
     "      300B        1  @/skip\n",
     "1.6K  @ (7 files)\n  450B  deep/\n    400B  skip/\n  300B  keep/\n  300B  skip/\n"},
    {{"--exclude", "@/deep/*"},
     "1724 bytes (1.7K) in 6 files, 5 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      1.7K        6  @\n      500B        1  @/.git\n      300B        2  @/keep\n      300B        1  @/skip\n"
     "        0B        0  @/deep\n",
     "1.7K  @ (6 files)\n  500B  .git/\n  300B  keep/\n  300B  skip/\n  0B  deep/\n"},
    {{"--exclude", "@/*.txt", "--exclude", "*/keep/b.?"},
     "1124 bytes (1.1K) in 3 files, 6 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      1.1K        3  @\n      500B        1  @/.git\n        0B        0  @/deep\n        0B        0  @/deep/skip\n"
     "        0B        0  @/keep\n        0B        0  @/skip\n",
     "1.1K  @ (3 files)\n  500B  .git/\n  0B  deep/\n    0B  skip/\n  0B  keep/\n  0B  skip/\n"},
    {{"--exclude-from", "@/patterns"},
     "874 bytes (874B) in 5 files, 4 dirs\n      SIZE    FILES  DIRECTORY\n"
     "      874B        5  @\n      500B        1  @/.git\n      300B        2  @/keep\n       50B        1  @/deep\n",
     "874B  @ (5 files)\n  500B  .git/\n  300B  keep/\n  50B  deep/\n"},
};

TEST_P(ExcludeTree, LeavesOutWhatMatches) {
    const ExcludeCase& c = kExcludeCases[GetParam()];
    expect_reports(t_->root(), c.switches, "scanned @: " + c.table, c.tree);
}

// The parameters are indexes into the table, 0 to 6 for its seven rows, as Range leaves out its
// end. A row added there becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Patterns, ExcludeTree,
                         ::testing::Range(0, static_cast<int>(sizeof kExcludeCases / sizeof kExcludeCases[0])));

TEST(ExcludeFrom, MissingFileIsAnErrorAndNothingIsScanned) {
    TempTree t;
    t.file("a", 10);
    // The root is valid and holds a file, so the empty output shows that the run ended before
    // reporting any scan.
    ProcOutput p = run_hoardix({"--logic", "run", t.root(), "--exclude-from", t.path("none")}, threads_env("1"));
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: error: cannot read --exclude-from " + t.path("none") + ": No such file or directory\n");
    EXPECT_EQ(p.status, 2);
    // The exit status must be the same without "--logic run" in front.
    p = run_hoardix({t.root(), "--exclude-from", t.path("none")}, threads_env("1"));
    EXPECT_EQ(p.status, 2);
}

// A pattern file written on Windows: its lines end in "\r\n", and the "\r" is
// no part of a pattern. a (100), patterns (24), skip/c (300), z.log (600).
TEST(ExcludeFrom, CrLfLineEndsAreNotPartOfThePatterns) {
    TempTree t;
    t.file("keep/a", 100);
    t.file("skip/c", 300);
    t.file("z.log", 600);
    t.text("patterns", "# names\r\n\r\nskip\r\n*.log\r\n");
    expect_reports(t.root(), {"--exclude-from", "@/patterns"},
                   std::string("scanned @: 124 bytes (124B) in 2 files, 2 dirs\n") + kHeader +
                       "      124B        2  @\n      100B        1  @/keep\n",
                   "124B  @ (2 files)\n  100B  keep/\n");
}

// Files whose own names are left out, reached under other names: l, a link to
// a/x.o (4096), and h, a second name of a/y.o (8192), both at the root, which
// is read first; a/k (4096) stays. The root counts x.o and y.o through the
// names it holds, once each, and a counts k alone, with or without sizes on disk.
TEST(ExcludeLinks, AFileReachedUnderANameNotLeftOutCountsThere) {
    TempTree t;
    t.file("a/x.o", 4096);
    t.file("a/y.o", 8192);
    t.file("a/k", 4096);
    t.hard_link("h", "a/y.o");
    try {
        t.symlink("l", "a/x.o");
    } catch (const std::exception&) {
        GTEST_SKIP() << "creating symbolic links needs a privilege this account lacks";
    }
    require_whole_blocks(t, {"a/x.o", "a/y.o", "a/k"});
    std::string table = std::string("scanned @: 16384 bytes (16.0K) in 3 files, 2 dirs\n") + kHeader +
                        "     16.0K        3  @\n      4.0K        1  @/a\n";
    std::string tree = "16.0K  @ (3 files)\n  4.0K  a/\n";
    expect_reports(t.root(), {"--disk-usage", "--exclude", "*.o"}, table, tree);
    expect_reports(t.root(), {"--exclude", "*.o"}, table, tree);
}

TEST(SwitchValues, MissingValueIsAnUnknownOption) {
    for (const char* opt : {"--exclude", "--exclude-from", "--export", "--import"}) {
        // The option comes last, so no value follows it. "." is a directory that could be scanned,
        // which leaves the option as the only cause of the error.
        ProcOutput p = run_hoardix({"--logic", "run", ".", opt}, threads_env("1"));
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, std::string("unknown option: ") + opt + " (see --help)\n");
        EXPECT_EQ(p.status, 2);
    }
}

}  // namespace
