// What a scan could not read, said by the real program: a root that cannot be
// scanned is an error with the system's reason; directories below it that
// could not be read leave the report as it was, are named once on standard
// error after it, and are marked read_error in an export that the real ncdu
// reads back. The scans run as an ordinary user: root reads everything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/run_as.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal.h"

namespace {

const int kNobody = 65534;

bool have(const char* tool) {
    return run_program("sh", {"-c", std::string("command -v ") + tool + " >/dev/null"}).status == 0;
}

ProcOptions env(const char* threads) {
    ProcOptions o = threads_env(threads);
    o.set_env.push_back({"SOURCE_DATE_EPOCH", "1000"});
    return o;
}

bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Each kind of root that cannot be scanned, in each way a scan is asked for:
// the message, status 2, nothing on standard output, no export left behind.
TEST(UnscannableRoot, IsAnErrorWithTheSystemsReason) {
    TempTree t;
    ASSERT_EQ(chmod(t.root().c_str(), 0755), 0);
    t.file("plain", 10);
    t.file("closed/inside", 10);
    ASSERT_EQ(chmod(t.path("closed").c_str(), 0), 0);
    t.symlink("dangling", "nowhere");
    t.dir("out");
    ASSERT_EQ(chmod(t.path("out").c_str(), 0777), 0);
    const struct {
        std::string root, reason;
    } roots[] = {
        {t.path("missing"), "No such file or directory"},
        {t.path("plain"), "Not a directory"},
        {t.path("closed"), "Permission denied"},
        {t.path("dangling"), "No such file or directory"},
    };
    const std::string exported = t.path("out/scan.json");
    const std::vector<std::vector<std::string>> ways = {
        {}, {"--tree"}, {"-n", "3", "--disk-usage"}, {"--export", exported}, {"--export", "-"}};
    for (const auto& r : roots) {
        for (bool logic : {false, true}) {
            for (const auto& way : ways) {
                std::vector<std::string> args;
                if (logic) args = {"--logic", "run"};
                args.push_back(r.root);
                args.insert(args.end(), way.begin(), way.end());
                RunAsOutput p = run_hoardix_as(kNobody, args);
                if (!p.ok) GTEST_SKIP() << "cannot run as uid 65534";
                const std::string what = r.root + (logic ? " (--logic run)" : "") + (way.empty() ? "" : " " + way[0]);
                EXPECT_EQ(p.proc.err, "hoardix: error: cannot scan " + r.root + ": " + r.reason + "\n") << what;
                EXPECT_EQ(p.proc.status, 2) << what;
                EXPECT_EQ(p.proc.out, "") << what;
                EXPECT_FALSE(exists(exported)) << what;
            }
        }
    }
    // An import is no scan: its root is whatever the export says, an
    // unreadable one named like any other directory that was not read.
    t.text("out/empty.json",
           "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n[{\"name\":\"/x\",\"asize\":1,"
           "\"dsize\":1,\"read_error\":true}]]\n");
    ProcOutput imported = run_hoardix({"--import", t.path("out/empty.json")});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "scanned /x: 0 bytes (0B) in 0 files, 0 dirs\n      SIZE    FILES  DIRECTORY\n");
    EXPECT_EQ(imported.err, "hoardix: cannot read /x: not read when it was exported\n");
}

// A tree with directories that cannot be opened (mode 000: shut00..shut20 and
// deep/inner) and one that can be listed but not searched (look, mode 644),
// whose entries therefore cannot be examined.
class UnreadableTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chmod(t_.root().c_str(), 0755), 0);
        t_.file("top", 10);
        t_.file("pub/a", 100);
        t_.file("deep/f", 50);
        t_.file("deep/inner/s", 7);
        t_.file("look/hidden", 300);
        t_.dir("look/sub");
        for (int i = 0; i <= 20; ++i) t_.file(shut(i) + "/x", 1);
        for (int i = 0; i <= 20; ++i) ASSERT_EQ(chmod(t_.path(shut(i)).c_str(), 0), 0);
        ASSERT_EQ(chmod(t_.path("deep/inner").c_str(), 0), 0);
        ASSERT_EQ(chmod(t_.path("look").c_str(), 0644), 0);
    }
    static std::string shut(int i) { return (i < 10 ? "shut0" : "shut") + std::to_string(i); }

    // Worked out by hand: what could be read holds top, pub/a and deep/f;
    // look is read but holds nothing that could be examined.
    std::string table() const {
        const std::string& R = t_.root();
        return "scanned " + R + ": 160 bytes (160B) in 3 files, 4 dirs\n"
               "      SIZE    FILES  DIRECTORY\n"
               "      160B        3  " + R + "\n"
               "      100B        1  " + R + "/pub\n"
               "       50B        1  " + R + "/deep\n"
               "        0B        0  " + R + "/look\n";
    }
    std::string tree() const {
        std::string s = "160B  " + t_.root() + " (3 files)\n  100B  pub/\n  50B  deep/\n    0B  inner/\n  0B  look/\n";
        for (int i = 0; i <= 20; ++i) s += "  0B  " + shut(i) + "/\n";
        return s;
    }
    // In byte order of the paths: deep/inner, look, then shut00 to shut17;
    // shut18 to shut20 are only counted.
    std::string named() const {
        const std::string& R = t_.root();
        std::string s = "hoardix: cannot read " + R + "/deep/inner: Permission denied\n"
                        "hoardix: cannot read " + R + "/look: Permission denied\n";
        for (int i = 0; i < 18; ++i) s += "hoardix: cannot read " + R + "/" + shut(i) + ": Permission denied\n";
        return s + "hoardix: ... and 3 more directories could not be read\n";
    }

    TempTree t_;
};

TEST_F(UnreadableTree, ReportStaysAsItWasAndEachDirectoryIsNamedOnce) {
    for (const char* threads : {"1", "16"}) {
        RunAsOutput p = run_hoardix_as(kNobody, {t_.root()}, env(threads));
        if (!p.ok) GTEST_SKIP() << "cannot run as uid 65534";
        EXPECT_EQ(p.proc.out, table()) << threads;
        EXPECT_EQ(p.proc.err, named()) << threads;
        EXPECT_EQ(p.proc.status, 0) << threads;

        p = run_hoardix_as(kNobody, {"--logic", "run", "--tree", t_.root()}, env(threads));
        EXPECT_EQ(p.proc.out, tree()) << threads;
        EXPECT_EQ(p.proc.err, named()) << threads;
        EXPECT_EQ(p.proc.status, 0) << threads;
    }
    // Below the cap every one is named, and no count follows.
    RunAsOutput few = run_hoardix_as(kNobody, {t_.path("deep")});
    EXPECT_EQ(few.proc.err, "hoardix: cannot read " + t_.path("deep/inner") + ": Permission denied\n");
    EXPECT_EQ(few.proc.status, 0);
}

// ncdu 1.18 reads the export back with read_error on every directory that
// could not be read, and on no other; hoardix's own import names them again.
TEST_F(UnreadableTree, ExportMarksReadBackByNcduAndTheImport) {
    if (!have("ncdu")) GTEST_SKIP() << "ncdu is not installed";
    RunAsOutput p = run_hoardix_as(kNobody, {t_.root(), "--export", "-"}, env("16"));
    if (!p.ok) GTEST_SKIP() << "cannot run as uid 65534";
    ASSERT_EQ(p.proc.status, 0) << p.proc.err;
    EXPECT_EQ(p.proc.err, named());
    TempTree keep;
    keep.text("scan.json", p.proc.out);
    ProcOutput back = run_program("ncdu", {"--ignore-config", "-0", "-f", keep.path("scan.json"), "-o", "-"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "");
    std::vector<std::string> marked, unmarked;
    for (const std::string& line : split_lines(back.out)) {
        if (line.empty() || line[0] != '[' || line.find("\"name\":") == std::string::npos) continue;
        const size_t at = line.find("\"name\":\"") + 8;
        const std::string name = line.substr(at, line.find('"', at) - at);
        (line.find("\"read_error\":true") != std::string::npos ? marked : unmarked).push_back(name);
    }
    std::vector<std::string> want = {"inner", "look"};
    for (int i = 0; i <= 20; ++i) want.push_back(shut(i));
    std::sort(marked.begin(), marked.end());
    std::sort(unmarked.begin(), unmarked.end());
    EXPECT_EQ(marked, want);
    std::vector<std::string> read = {"deep", "pub", t_.root()};
    std::sort(read.begin(), read.end());
    EXPECT_EQ(unmarked, read);

    ProcOutput again = run_hoardix({"--import", keep.path("scan.json")});
    EXPECT_EQ(again.status, 0) << again.err;
    const std::string& R = t_.root();
    std::string reason = ": not read when it was exported\n";
    std::string s = "hoardix: cannot read " + R + "/deep/inner" + reason + "hoardix: cannot read " + R + "/look" + reason;
    for (int i = 0; i < 18; ++i) s += "hoardix: cannot read " + R + "/" + shut(i) + reason;
    EXPECT_EQ(again.err, s + "hoardix: ... and 3 more directories could not be read\n");
}

// A name of a directory that could not be read reaches a terminal escaped, as
// the report's lines do, and a pipe as it is.
TEST(UnreadName, IsEscapedOnATerminalOnly) {
    TempTree t;
    t.text("saved.json",
           "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n[{\"name\":\"/x\"},\n"
           "[{\"name\":\"a\\u001b]0;t\\u0007b\",\"read_error\":true}],\n[{\"name\":\"ok\"}]]]\n");
    const std::vector<std::string> args = {"--import", t.path("saved.json")};
    ProcOutput piped = run_hoardix(args);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "hoardix: cannot read /x/a\x1b]0;t\x07" "b: not read when it was exported\n");
    const std::string seen = run_on_terminal(args, {});
    EXPECT_NE(seen.find(as_on_terminal("hoardix: cannot read /x/a\\x1b]0;t\\x07b: not read when it was exported\n")),
              std::string::npos)
        << seen;
    EXPECT_EQ(seen.find('\x1b'), std::string::npos) << seen;
}

// A directory met again through links is read once, wherever that is; the
// parallel scan's other meetings are entered elsewhere, never unreadable.
TEST(MetThroughLinks, ParallelScanExportsEnteredElsewhereNotReadError) {
    TempTree t;
    const int kDirs = 40;
    for (int i = 0; i < kDirs; ++i)
        for (int k = 0; k < 4; ++k) t.file("d" + std::to_string(i) + "/s" + std::to_string(k) + "/f", 10 + i);
    for (int i = 0; i < kDirs; ++i) {
        const std::string d = "d" + std::to_string(i);
        t.symlink("l" + std::to_string(i), d);
        t.symlink("d" + std::to_string((i + 1) % kDirs) + "/back", "../" + d);
    }
    auto count = [](const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
        return n;
    };
    for (int run = 0; run < 20; ++run) {
        ProcOutput p = run_hoardix({t.root(), "--export", "-"}, env("16"));
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.err, "") << run;
        EXPECT_EQ(count(p.out, "\"read_error\""), 0u) << run;
        // Each directory has three ways in (its name, l<i>, back in the next
        // one): two of them meet it after it was read.
        EXPECT_EQ(count(p.out, "\"entered_elsewhere\":true"), 2u * kDirs) << run;
    }
}

}  // namespace
