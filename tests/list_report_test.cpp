// --list and --files end to end on real trees, against listings worked out
// by hand: hard links, a link to a file, an excluded directory, one that
// cannot be read, on one, three and all threads; an ncdu export of the tree
// lists as hoardix's own scan of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/reading_order.h"
#include "tests/support/run_as.h"
#include "tests/support/temp_tree.h"

namespace {

const char* const kThreads[] = {"1", "3", "0"};

std::string lines(const std::vector<std::string>& l) {
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    return s;
}

// R: big/ (data 50000, twin: a second name of f), f (3000), lnk -> big/data,
// small/ (s 100), skip/ (x 7, left out by --exclude skip). Followed, R
// counts 106100 bytes in 5 files.
class Listings : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("big/data", 50000);
        t_.file("f", 3000);
        ASSERT_EQ(link(t_.path("f").c_str(), t_.path("big/twin").c_str()), 0);
        t_.symlink("lnk", "big/data");
        t_.file("small/s", 100);
        t_.file("skip/x", 7);
    }
    std::string R() const { return t_.root(); }
    TempTree t_;
};

struct Case {
    std::vector<std::string> args;  // after R
    std::vector<std::string> out;   // "{R}" stands for R
};

std::string at_root(std::string s, const std::string& root) {
    for (size_t p = 0; (p = s.find("{R}", p)) != std::string::npos; p += root.size()) s.replace(p, 3, root);
    return s;
}

// 53000 of 106100 is 50.0%, 50000 47.1%, 3000 2.8%, 100 0.1%.
const std::string kSummary = "listed {R}: 106100 bytes (103.6K) in 5 files, 5 entries";
const std::string kHead = "      SIZE  SHARE    FILES   NAME";
const std::string kBig = "     51.8K  50.0%        2   big/", kLnk = "     48.8K  47.1%        1 @ lnk",
                  kF = "      2.9K   2.8%        1 H f", kSmall = "      100B   0.1%        1   small/",
                  kSkip = "        0B   0.0%        0 < skip";
const std::string kFilesSummary = "scanned {R}: 106100 bytes (103.6K) in 5 files, 3 dirs";
const std::string kFilesHead = "      SIZE  FILE";

TEST_F(Listings, ListAndFilesAsWorkedOutOnEveryThreadCount) {
    const std::vector<Case> cases = {
        {{"--list"}, {kSummary, kHead, kBig, kLnk, kF, kSmall, kSkip}},
        {{"--list", "-n", "2"}, {kSummary, kHead, kBig, kLnk}},
        {{"--list", "-n", "0"}, {kSummary, kHead}},
        {{"--list", "--min-size", "1K"}, {kSummary, kHead, kBig, kLnk, kF}},
        // Hidden rows do not count toward -n: 3K hides f (3000 bytes) too.
        {{"--list", "-n", "3", "--min-size", "3K"}, {kSummary, kHead, kBig, kLnk}},
        {{"--list", "--sort", "name"}, {kSummary, kHead, kBig, kF, kLnk, kSkip, kSmall}},
        {{"--list", "--sort", "name", "--reverse"}, {kSummary, kHead, kSmall, kSkip, kLnk, kF, kBig}},
        {{"--list", "--sort", "count"}, {kSummary, kHead, kBig, kF, kLnk, kSmall, kSkip}},
        {{"--list", "--reverse"}, {kSummary, kHead, kSkip, kSmall, kF, kLnk, kBig}},
        {{"--list", "--sort", "size", "-n", "1"}, {kSummary, kHead, kBig}},
        // Equal sizes by path: big/data before lnk, big/twin before f.
        {{"--files"},
         {kFilesSummary, kFilesHead, "     48.8K  {R}/big/data", "     48.8K  {R}/lnk", "      2.9K  {R}/big/twin",
          "      2.9K  {R}/f", "      100B  {R}/small/s"}},
        {{"--files", "-n", "3"},
         {kFilesSummary, kFilesHead, "     48.8K  {R}/big/data", "     48.8K  {R}/lnk", "      2.9K  {R}/big/twin"}},
        {{"--files", "--min-size", "1K", "-n", "0"}, {kFilesSummary, kFilesHead}},
        {{"--files", "--min-size", "10K"}, {kFilesSummary, kFilesHead, "     48.8K  {R}/big/data", "     48.8K  {R}/lnk"}},
        // Not followed, the link counts nothing: 56100 bytes in 4 files.
        {{"--files", "--no-follow"},
         {"scanned {R}: 56100 bytes (54.8K) in 4 files, 3 dirs", kFilesHead, "     48.8K  {R}/big/data",
          "      2.9K  {R}/big/twin", "      2.9K  {R}/f", "      100B  {R}/small/s"}},
    };
    for (const char* threads : kThreads)
        for (const Case& c : cases) {
            std::vector<std::string> args = {R(), "--exclude", "skip"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string shown;
            for (const std::string& a : c.args) shown += " " + a;
            SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads + shown);
            const std::string want = at_root(lines(c.out), R());
            ProcOutput p = run_hoardix(args, threads_env(threads));
            EXPECT_EQ(p.out, want);
            EXPECT_EQ(p.err, "");
            EXPECT_EQ(p.status, 0);
            args.insert(args.begin(), {"--logic", "run"});
            EXPECT_EQ(run_hoardix(args, threads_env(threads)).out, want);
        }
}

// Under disk usage a file counts once, at its first meeting: the root's
// entries come before big's, so f (not big/twin) and lnk (not big/data)
// count; in one directory its own names before its links (pair/real, not
// pair/alias, whatever the reading order).
TEST_F(Listings, FilesUnderDiskUsageTakeEachFileOnceWhereTheCountDoes) {
    t_.file("pair/real", 20000);
    t_.symlink("pair/alias", "real");
    struct stat st;
    ASSERT_EQ(stat(t_.path("big/data").c_str(), &st), 0);
    if (st.st_blocks * 512 != 53248) GTEST_SKIP() << "not a file system of 4 KiB blocks";
    const std::string want =
        at_root(lines({"scanned {R}: 81920 bytes (80.0K) in 4 files, 4 dirs", kFilesHead, "     52.0K  {R}/lnk",
                       "     20.0K  {R}/pair/real", "      4.0K  {R}/f", "      4.0K  {R}/small/s"}),
                R());
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        ProcOutput p = run_hoardix({R(), "--exclude", "skip", "--disk-usage", "--files"}, threads_env(threads));
        EXPECT_EQ(p.out, want);
        EXPECT_EQ(p.status, 0);
    }
}

TEST_F(Listings, AnNcduExportListsAsTheScanWithoutFollowing) {
    if (run_program("sh", {"-c", "command -v ncdu >/dev/null"}).status != 0) GTEST_SKIP() << "no ncdu";
    const std::string file = R() + ".ncdu.json";
    ASSERT_EQ(run_program("ncdu", {"-0", "-o", file, "--exclude", "skip", R()}).status, 0);
    // Not followed: 56100 bytes in 4 files; 53000 is 94.5%, 3000 5.3%, 100 0.2%.
    const std::string want = at_root(
        lines({"listed {R}: 56100 bytes (54.8K) in 4 files, 5 entries", kHead, "     51.8K  94.5%        2   big/",
               "      2.9K   5.3%        1 H f", "      100B   0.2%        1   small/", "        0B   0.0%        0 @ lnk",
               "        0B   0.0%        0 < skip"}),
        R());
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({R(), "--no-follow", "--exclude", "skip", "--list"}, threads_env(threads)).out, want);
    }
    EXPECT_EQ(run_hoardix({"--import", file, "--list"}, threads_env("1")).out, want);
    // A directory inside the import, by the table's name or from its root.
    const std::string big = at_root(lines({"listed {R}/big: 53000 bytes (51.8K) in 2 files, 2 entries", kHead,
                                           "     48.8K  94.3%        1   data", "      2.9K   5.7%        1 H twin"}),
                                    R());
    EXPECT_EQ(run_hoardix({"--import", file, "--list", R() + "/big"}, threads_env("1")).out, big);
    EXPECT_EQ(run_hoardix({"--import", file, "--list", "big"}, threads_env("1")).out, big);
    EXPECT_EQ(run_hoardix({"--import", file, "--files", "-n", "1", "big"}, threads_env("1")).out,
              at_root(lines({"scanned {R}/big: 53000 bytes (51.8K) in 2 files, 1 dirs", kFilesHead,
                             "     48.8K  {R}/big/data"}),
                      R()));
    ProcOutput p = run_hoardix({"--import", file, "--list", "nowhere"}, threads_env("1"));
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: error: the import " + file + " holds no directory nowhere\n");
    EXPECT_EQ(p.status, 2);
    std::remove(file.c_str());
}

TEST_F(Listings, AnUnreadableDirectoryIsMarkedAndSoIsTheOneAboveIt) {
    t_.file("small/locked/hidden", 9000);
    ASSERT_EQ(chmod(t_.path("small/locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(R().c_str(), 0755), 0);
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        setenv("HOARDIX_THREADS", threads, 1);
        RunAsOutput top = run_hoardix_as(65534, {R(), "--exclude", "skip", "--list", "-n", "4"});
        if (!top.ok) GTEST_SKIP() << "cannot run as another user";
        EXPECT_EQ(top.proc.out, at_root(lines({kSummary, kHead, kBig, kLnk, kF, "      100B   0.1%        1 . small/"}), R()));
        EXPECT_EQ(top.proc.status, 0);
        RunAsOutput small = run_hoardix_as(65534, {R() + "/small", "--list"});
        EXPECT_EQ(small.proc.out, at_root(lines({"listed {R}/small: 100 bytes (100B) in 1 files, 2 entries", kHead,
                                                 "      100B 100.0%        1   s", "        0B   0.0%        0 ! locked/"}),
                                          R()));
    }
    unsetenv("HOARDIX_THREADS");
    chmod(t_.path("small/locked").c_str(), 0755);
}

// Files of one size on the edge of the N largest: the one first by path is
// shown, wherever the file system lists it, however many readers there are.
TEST(FilesOnTheEdge, EqualSizesGoByPathWhateverTheReadingOrder) {
    TempTree t;
    t.file("top", 900);
    std::vector<std::string> ties;
    for (int k = 0; k < 12; ++k) ties.push_back("t" + std::to_string(10 + k));
    for (const std::string& n : ties) t.file(n, 200);
    // Until the file system lists the first of them by name after another of them.
    auto first_read = [&] {
        for (const std::string& n : reading_order(t.root()))
            if (n != "top") return n;
        return std::string();
    };
    std::string first = *std::min_element(ties.begin(), ties.end());
    for (char c = 's'; first_read() == first && c >= 'a'; --c) {
        first = std::string(1, c) + "0";  // before every name so far
        t.file(first, 200);
    }
    ASSERT_NE(first_read(), first);
    const std::string want = "      900B  " + t.path("top") + "\n      200B  " + t.path(first) + "\n";
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        ProcOutput p = run_hoardix({t.root(), "--files", "-n", "2"}, threads_env(threads));
        const std::vector<std::string> l = split_lines(p.out);
        ASSERT_EQ(l.size(), 4u) << p.out;
        EXPECT_EQ(l[2] + "\n" + l[3] + "\n", want);
    }
}

// Without -n a listing is the whole directory, not the table's ten rows.
TEST(ListWhole, TwelveEntriesAllListed) {
    TempTree t;
    for (int k = 1; k <= 12; ++k) t.file("f" + std::string(k < 10 ? "0" : "") + std::to_string(k), k);
    // k bytes of 78: 12 is 15.4%, 11 14.1%, ... 1 1.3%.
    const char* const shares[] = {"1.3", "2.6", "3.8", "5.1", "6.4", "7.7", "9.0", "10.3", "11.5", "12.8", "14.1", "15.4"};
    std::string want = "listed " + t.root() + ": 78 bytes (78B) in 12 files, 12 entries\n" + kHead + "\n";
    for (int k = 12; k >= 1; --k) {
        char line[80];
        std::snprintf(line, sizeof line, "%9dB %5s%%        1   f%02d\n", k, shares[k - 1], k);
        want += line;
    }
    EXPECT_EQ(run_hoardix({t.root(), "--list"}, threads_env("3")).out, want);
}

TEST(ListOptions, RefusedCombinationsAndKeys) {
    TempTree t;
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--list", "--sort", "age"}, "hoardix: error: --sort takes size, name, count or mtime, not age\n"},
        {{"--list", "--files"}, "hoardix: error: --list lists a directory, --files the largest files: give one of them\n"},
        {{"--files", "--tree"}, "hoardix: error: --tree is a report of its own: give it or --list or --files\n"},
        {{"--list", "--sort"}, "unknown option: --sort (see --help)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {t.root()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcOutput p = run_hoardix(args, threads_env("1"));
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.status, 2);
    }
}

}  // namespace
