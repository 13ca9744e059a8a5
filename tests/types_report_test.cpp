// --types end to end on a real tree, against tables worked out by hand: no
// extension, dot files, upper and lower case, a name ending in a dot, a link
// and a hard link; on one, three and all threads, from an export of the
// same tree, and with the switches.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "base/long_path_win32.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/expected_reports.h"
#include "tests/support/file_space.h"
#include "tests/support/proc.h"
#include "tests/support/reading_order.h"
#include "tests/support/temp_tree.h"

namespace {

const char* const kThreads[] = {"1", "3", "0"};


std::string lines(const std::vector<std::string>& l, const std::string& root) {
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    for (size_t p = 0; (p = s.find("{R}", p)) != std::string::npos; p += root.size()) s.replace(p, 3, root);
    return s;
}

// R: Photo.JPG 5000, sub/b.jpg 3000, sub/c.Jpg 1000 (.jpg: 9000 in 3);
// .bashrc 700, README 200, draft. 100, sub/..odd 10, lnk -> Photo.JPG 5000
// (followed, a file named without a type: 6010 in 5); .config.json 400;
// x.tar.gz 50. Followed, R counts 15460 bytes in 10 files.
class Types : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("Photo.JPG", 5000);
        t_.file("sub/b.jpg", 3000);
        t_.file("sub/c.Jpg", 1000);
        t_.file(".bashrc", 700);
        t_.file("README", 200);
        t_.file("draft.", 100);
        t_.file("sub/..odd", 10);
        try {
            t_.symlink("lnk", "Photo.JPG");
        } catch (const std::exception&) {
            GTEST_SKIP() << "creating symbolic links needs a privilege this account lacks";
        }
        t_.file(".config.json", 400);
        t_.file("x.tar.gz", 50);
#ifdef _WIN32
        DWORD a = GetFileAttributesW(extended_path(t_.path("lnk")).c_str());
        file_links_seen_ = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
#endif
    }
    std::string R() const { return t_.root(); }
    TempTree t_;
    bool file_links_seen_ = true;  // wine lists a link to a file as a plain file
};

const std::string kHead = "      SIZE  SHARE    FILES  TYPE";
// 9000 of 15460 is 58.2%, 6010 38.9%, 400 2.6%, 50 0.3%.
const std::string kSummary = "scanned {R}: 15460 bytes (15.1K) in 10 files, 2 dirs";
const std::string kJpg = "      8.8K  58.2%        3  .jpg", kNone = "      5.9K  38.9%        5  (none)",
                  kJson = "      400B   2.6%        1  .json", kGz = "       50B   0.3%        1  .gz";

struct Case {
    std::vector<std::string> args;  // after R
    std::vector<std::string> out;
};

TEST_F(Types, TablesAsWorkedOutOnEveryThreadCount) {
    std::vector<Case> cases = {
        {{"--types"}, {kSummary, kHead, kJpg, kNone, kJson, kGz}},
        {{"--types", "-n", "2"}, {kSummary, kHead, kJpg, kNone}},
        {{"--types", "-n", "0"}, {kSummary, kHead}},
        {{"--types", "--min-size", "1K"}, {kSummary, kHead, kJpg, kNone}},
        // Hidden rows do not count toward -n.
        {{"--types", "--min-size", "100", "-n", "3"}, {kSummary, kHead, kJpg, kNone, kJson}},
        // Left out: 15060 in 9; 9000 is 59.8%, 6010 39.9%, 50 0.3%.
        {{"--types", "--exclude", "*.json"},
         {"scanned {R}: 15060 bytes (14.7K) in 9 files, 2 dirs", kHead, "      8.8K  59.8%        3  .jpg",
          "      5.9K  39.9%        5  (none)", "       50B   0.3%        1  .gz"}},
    };
    // Not followed, the link counts nothing: 10460 in 9; 9000 is 86.0%,
    // 1010 9.7%, 400 3.8%, 50 0.5%.
    if (file_links_seen_)
        cases.push_back({{"--types", "--no-follow"},
                         {"scanned {R}: 10460 bytes (10.2K) in 9 files, 2 dirs", kHead, "      8.8K  86.0%        3  .jpg",
                          "     1010B   9.7%        4  (none)", "      400B   3.8%        1  .json",
                          "       50B   0.5%        1  .gz"}});
    for (const Case& c : cases) {
        std::vector<std::string> args = {R()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        expect_report_on_every_thread_count(args, lines(c.out, R()));
    }
}

// An export keeps every entry, where a plain --types keeps counts by type:
// the same table either way, and from the export read back, of the root or
// of a directory inside it.
TEST_F(Types, FromAnExportAsFromTheScan) {
    const std::string file = R() + ".json";
    const std::string want = lines({kSummary, kHead, kJpg, kNone, kJson, kGz}, R());
    ProcOutput e = run_hoardix({R(), "--types", "--export", file}, threads_env("3"));
    EXPECT_EQ(e.out, want);
    EXPECT_EQ(e.status, 0);
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({"--import", file, "--types"}, threads_env(threads)).out, want);
    }
    // sub: 4010 in 3; 4000 is 99.8%, 10 0.2%.
    const std::string sub = lines({"scanned {R}/sub: 4010 bytes (3.9K) in 3 files, 1 dirs", kHead,
                                   "      3.9K  99.8%        2  .jpg", "       10B   0.2%        1  (none)"},
                                  R());
    EXPECT_EQ(run_hoardix({"--import", file, "--types", "sub"}, threads_env("1")).out, sub);
    EXPECT_EQ(run_hoardix({"--import", file, "--types", R() + "/sub"}, threads_env("1")).out, sub);
    std::remove(file.c_str());
}

// Under disk usage a file counts once where the count takes it: lnk at
// Photo.JPG, sub/twin.PNG (a second name of README) at README, the root's
// own names first. Each small file takes a block of 4 KiB, Photo.JPG two.
TEST_F(Types, DiskUsageCountsEachFileOnceUnderItsFirstName) {
    t_.hard_link("sub/twin.PNG", "README");
    if (on_disk(t_.path("Photo.JPG")) != 8192) GTEST_SKIP() << "not a file system of 4 KiB blocks";
    // (none) and .jpg 16384 each, (none) of more files first; .gz and .json
    // 4096 each in one file, by name. 40960 in 9 files.
    std::vector<std::string> rows = {"     16.0K  40.0%        4  (none)", "     16.0K  40.0%        3  .jpg"};
    // Where lnk looks like a plain file (wine), it is a second name of
    // Photo.JPG in the same directory, and whichever is read first takes the
    // file: read as lnk, (none) holds 24576 of 40960 (60.0%) in 5 files and
    // .jpg 8192 (20.0%) in 2.
    if (!file_links_seen_ && read_first(R(), "lnk", "Photo.JPG") == "lnk")
        rows = {"     24.0K  60.0%        5  (none)", "      8.0K  20.0%        2  .jpg"};
    const std::string want = lines({"scanned {R}: 40960 bytes (40.0K) in 9 files, 2 dirs", kHead, rows[0], rows[1],
                                    "      4.0K  10.0%        1  .gz", "      4.0K  10.0%        1  .json"},
                                   R());
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({R(), "--types", "--disk-usage"}, threads_env(threads)).out, want);
    }
    // Kept whole for an export, the entries give the same table.
    const std::string file = R() + ".json";
    EXPECT_EQ(run_hoardix({R(), "--types", "--disk-usage", "--export", file}, threads_env("3")).out, want);
    std::remove(file.c_str());
    // By length both names count: twin.PNG is a type of its own, 200 of 15660 (1.3%), after .json.
    EXPECT_EQ(split_lines(run_hoardix({R(), "--types"}, threads_env("3")).out)[5], "      200B   1.3%        1  .png");
}

TEST(TypesOptions, RefusedCombinations) {
    TempTree t;
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--types", "--list"}, "hoardix: error: --types is a report of its own: give it or --list or --files\n"},
        {{"--files", "--types"}, "hoardix: error: --types is a report of its own: give it or --list or --files\n"},
        {{"--types", "--tree"}, "hoardix: error: --tree is a report of its own: give it or --types\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {t.root()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcOutput p = run_hoardix(args);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.status, 2);
    }
}

}  // namespace
