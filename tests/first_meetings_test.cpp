// Directories that more than one entry leads to: each is entered once, at the
// first meeting of the sequential scan (a directory is read whole, then
// its subdirectories are scanned in reading order); every later meeting shows
// as "0B" in the tree and has no row. The report is the same bytes whatever
// the number of threads. Where the outcome depends on which entry a directory
// lists first, the expected text for each order is written out. Equal sizes
// come in the byte order of their paths (table) and names (tree).
#include <gtest/gtest.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scan/first_meetings.h"
#include "tests/support/expected_reports.h"
#include "tests/support/proc.h"
#include "tests/support/reading_order.h"
#include "tests/support/temp_tree.h"

namespace {

std::string summary(const std::string& root, long bytes, long files, long ndirs) {
    return "scanned " + root + ": " + std::to_string(bytes) + " bytes (" + std::to_string(bytes) + "B) in " +
           std::to_string(files) + " files, " + std::to_string(ndirs) + " dirs\n      SIZE    FILES  DIRECTORY\n";
}

// One table row of a size below 1K.
std::string row(long bytes, long files, const std::string& path) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9ldB %8ld  ", bytes, files);
    return buf + path + "\n";
}

// One tree line of a size below 1K, at a level (the root's subdirectories are 1).
std::string line(int level, long bytes, const std::string& name) {
    return std::string(2 * level, ' ') + std::to_string(bytes) + "B  " + name + "/\n";
}

TEST(FirstMeetings, SiblingsLinkingIntoEachOther) {
    TempTree t;
    t.file("x/in/f", 10);
    t.file("y/in/f", 20);
    t.symlink("x/to_y", "../y/in");
    t.symlink("y/to_x", "../x/in");
    const std::string R = t.root();
    // The sibling scanned first enters both "in" directories; the other meets both again.
    bool x_first = read_first(R, "x", "y") == "x";
    std::string first = x_first ? "x" : "y", second = x_first ? "y" : "x";
    std::string own = x_first ? "in" : "to_x", other = x_first ? "to_y" : "in";  // 10 and 20 bytes
    std::string table = summary(R, 30, 2, 5) + row(30, 2, R) + row(30, 2, R + "/" + first) +
                        row(20, 1, R + "/" + first + "/" + (x_first ? other : own)) +
                        row(10, 1, R + "/" + first + "/" + (x_first ? own : other)) + row(0, 0, R + "/" + second);
    std::string tree = "30B  " + R + " (2 files)\n" + line(1, 30, first) +
                       line(2, 20, x_first ? other : own) + line(2, 10, x_first ? own : other) + line(1, 0, second);
    tree += line(2, 0, "in") + line(2, 0, x_first ? "to_x" : "to_y");
    expect_reports(R, {}, table, tree);
}

TEST(FirstMeetings, LinkIntoADeeperLevel) {
    TempTree t;
    t.file("p/deep/er/f", 100);
    t.file("q/g", 1);
    t.symlink("q/short", "../p/deep/er");
    const std::string R = t.root();
    std::string table, tree;
    if (read_first(R, "p", "q") == "p") {
        table = summary(R, 101, 2, 5) + row(101, 2, R) + row(100, 1, R + "/p") + row(100, 1, R + "/p/deep") +
                row(100, 1, R + "/p/deep/er") + row(1, 1, R + "/q");
        tree = "101B  " + R + " (2 files)\n" + line(1, 100, "p") + line(2, 100, "deep") + line(3, 100, "er") +
               line(1, 1, "q") + line(2, 0, "short");
    } else {
        table = summary(R, 101, 2, 5) + row(101, 2, R) + row(101, 2, R + "/q") + row(100, 1, R + "/q/short") +
                row(0, 0, R + "/p") + row(0, 0, R + "/p/deep");
        tree = "101B  " + R + " (2 files)\n" + line(1, 101, "q") + line(2, 100, "short") + line(1, 0, "p") +
               line(2, 0, "deep") + line(3, 0, "er");
    }
    expect_reports(R, {}, table, tree);
}

TEST(FirstMeetings, LinkToAnAncestor) {
    TempTree t;
    t.file("a/f", 5);
    t.file("b/f", 7);
    t.symlink("a/up", "..");
    const std::string R = t.root();
    std::string table = summary(R, 12, 2, 3) + row(12, 2, R) + row(7, 1, R + "/b") + row(5, 1, R + "/a");
    std::string tree = "12B  " + R + " (2 files)\n" + line(1, 7, "b") + line(1, 5, "a") + line(2, 0, "up");
    expect_reports(R, {}, table, tree);
}

// 22 directories, each with two ways to the next: followed along every path
// that is 4 million directories; entered once each it is 23.
TEST(FirstMeetings, LadderOfTwoLinksPerLevelEndsWithEachDirectoryOnce) {
    const int kLevels = 22;
    TempTree t;
    std::vector<std::string> rel{""};
    for (int i = 0; i < kLevels; ++i) rel.push_back(rel.back() + (i ? "/" : "") + "n");
    for (int i = 0; i <= kLevels; ++i) t.file(rel[i].empty() ? "f" : rel[i] + "/f", 1);
    for (int i = 0; i < kLevels; ++i) t.symlink(rel[i].empty() ? "l" : rel[i] + "/l", "n");
    const std::string R = t.root();
    // At each level the entry listed first enters the next level; level k holds 23 - k files.
    std::string table = summary(R, kLevels + 1, kLevels + 1, kLevels + 1);
    std::string tree = std::to_string(kLevels + 1) + "B  " + R + " (" + std::to_string(kLevels + 1) + " files)\n";
    std::string path = R, losers;
    for (int k = 0; k <= kLevels; ++k) {
        table += row(kLevels + 1 - k, kLevels + 1 - k, path);
        if (k == kLevels) break;
        std::string win = read_first(t.path(rel[k]), "n", "l");
        path += "/" + win;
        tree += line(k + 1, kLevels - k, win);
        losers = line(k + 1, 0, win == "n" ? "l" : "n") + losers;
    }
    expect_reports(R, {}, table, tree + losers);
}

// Two directories of 120.6K each, made in the other order than their names,
// and a third tie between a directory and its only subdirectory.
TEST(FirstMeetings, EqualSizesInByteOrderOfTheirNames) {
    TempTree t;
    t.file("b/f", 123500);
    t.file("a/f", 123500);
    t.file("Z/in/f", 123500);  // in byte order "Z" comes before "a"
    const std::string R = t.root();
    std::string table = "scanned " + R + ": 370500 bytes (361.8K) in 3 files, 5 dirs\n      SIZE    FILES  DIRECTORY\n" +
                        "    361.8K        3  " + R + "\n" + "    120.6K        1  " + R + "/Z\n" + "    120.6K        1  " + R +
                        "/Z/in\n" + "    120.6K        1  " + R + "/a\n" + "    120.6K        1  " + R + "/b\n";
    std::string tree = "361.8K  " + R + " (3 files)\n  120.6K  Z/\n    120.6K  in/\n  120.6K  a/\n  120.6K  b/\n";
    expect_reports(R, {}, table, tree);
}

#ifdef __linux__
bool on_file_system(const char* path, uint32_t type) {
    struct statfs s;
    return statfs(path, &s) == 0 && static_cast<uint32_t>(s.f_type) == type;
}

// Links onto proc and sysfs are met like any directory entered before: they
// would lead to /proc/kcore's 128T and to a web of links without end.
TEST(FirstMeetings, KernelFileSystemsBelowTheRootAreNotEntered) {
    if (!on_file_system("/proc", 0x9fa0) || !on_file_system("/sys", 0x62656572)) GTEST_SKIP() << "no proc or sysfs here";
    TempTree t;
    t.file("f", 3);
    t.symlink("proc", "/proc");
    t.symlink("sys", "/sys");
    const std::string R = t.root();
    expect_reports(R, {}, summary(R, 3, 1, 1) + row(3, 1, R),
                   "3B  " + R + " (1 files)\n" + line(1, 0, "proc") + line(1, 0, "sys"));
}

// A root on such a file system is scanned, its subdirectories on the same one too.
TEST(FirstMeetings, RootOnAKernelFileSystemIsScanned) {
    if (!on_file_system("/sys/kernel", 0x62656572)) GTEST_SKIP() << "no sysfs here";
    ProcOutput p = run_hoardix({"--logic", "run", "/sys/kernel", "-n", "0"}, threads_env("1"));
    EXPECT_EQ(p.status, 0);
    long long bytes = 0;
    long files = 0, ndirs = 0;
    ASSERT_EQ(std::sscanf(p.out.c_str(), "scanned /sys/kernel: %lld bytes (%*[^)]) in %ld files, %ld dirs", &bytes, &files, &ndirs), 3)
        << p.out;
    EXPECT_GT(files, 0);
    EXPECT_GT(ndirs, 1) << "the root's own subdirectories were left out";
}
#endif

// Why a directory could not be read goes with its contents to the meeting
// that shows them; the meeting left behind was read, elsewhere.
TEST(FirstMeetings, AReadErrorMovesWithTheContents) {
    ScanTree t;
    t.nodes.resize(5);
    const DirId root{1, 1}, shared{1, 2};
    t.nodes[0] = ScanNode{"/r", 0, 0, 0, 1, 3, root, true, false, 0};
    t.nodes[1] = ScanNode{"a", 0, 0, 0, 0, 0, shared, false, true, 0};         // met first, read later
    t.nodes[2] = ScanNode{"b", 0, 0, 0, 4, 1, shared, true, false, EACCES};    // listed, entries unexaminable
    t.nodes[3] = ScanNode{"c", 0, 0, 0, 0, 0, DirId{}, false, false, ENOENT};  // could not be opened
    t.nodes[4] = ScanNode{"sub", 0, 0, 2, 0, 0, DirId{}, false, false, EPERM};
    ASSERT_TRUE(settle_first_meetings(t));
    ASSERT_EQ(t.nodes.size(), 5u);
    const struct {
        const char* name;
        bool opened, met;
        uint16_t read_error;
    } want[] = {{"/r", true, false, 0}, {"a", true, false, EACCES}, {"b", false, true, 0}, {"c", false, false, ENOENT},
                {"sub", false, false, EPERM}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.nodes[i].name, want[i].name) << i;
        EXPECT_EQ(t.nodes[i].opened, want[i].opened) << i;
        EXPECT_EQ(t.nodes[i].met, want[i].met) << i;
        EXPECT_EQ(t.nodes[i].read_error, want[i].read_error) << i;
    }
    EXPECT_EQ(t.nodes[4].parent, 1u);
}

}  // namespace
