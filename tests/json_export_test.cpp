// The export of real trees: the exact text for a hand-built tree, the same
// bytes on one thread and on all, and the round trips through the real ncdu
// and gdu, which must read hoardix's export as they read their own, and whose
// exports hoardix must report as it reports its own scan of the tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/reading_order.h"
#include "tests/support/temp_tree.h"

namespace {

// Pins the export's timestamp to the 1000 that expected() writes out, so that whole exports can be
// compared byte for byte.
ProcOptions env(const char* threads) {
    ProcOptions o = threads_env(threads);
    o.set_env.push_back({"SOURCE_DATE_EPOCH", "1000"});
    return o;
}

// With follow false a link is described itself, not its target. A failed call marks the test as
// failed but still returns, and the zeroed struct keeps the caller from reading leftover memory.
struct stat stat_of(const std::string& p, bool follow = true) {
    struct stat st;
    std::memset(&st, 0, sizeof st);
    int rc = follow ? stat(p.c_str(), &st) : lstat(p.c_str(), &st);
    EXPECT_EQ(rc, 0) << p;
    return st;
}

std::string n(long long v) { return std::to_string(v); }

std::string sizes(const struct stat& st) {
    return ",\"asize\":" + n(st.st_size) + ",\"dsize\":" + n(static_cast<long long>(st.st_blocks) * 512) +
           ",\"mtime\":" + n(st.st_mtime);
}

bool have(const char* tool) {
    // command -v is built into the shell, so it has to run through sh; status 0 means that the
    // tool was found.
    return run_program("sh", {"-c", std::string("command -v ") + tool + " >/dev/null"}).status == 0;
}

// f (100 bytes) with a second link d/g; d/p a fifo; l a link to f.
class ExportTree : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("f", 100);
        t_.dir("d");
        ASSERT_EQ(link(t_.path("f").c_str(), t_.path("d/g").c_str()), 0);
        ASSERT_EQ(mkfifo(t_.path("d/p").c_str(), 0644), 0);
        t_.symlink("l", "f");
    }
    // The entries of the root and of d in reading order, as hand-written objects.
    std::string expected(bool follow) const {
        struct stat f = stat_of(t_.path("f")), d = stat_of(t_.path("d")), root = stat_of(t_.root());
        std::string linked = ",\"ino\":" + n(f.st_ino) + ",\"hlnkc\":true,\"nlink\":2}";
        // A scan that follows links, as by default, says nothing of its switches.
        const std::string said = follow ? "" : ",\"hoardix_switches\":\"--no-follow\"";
        std::string out = "[1,2,{\"progname\":\"hoardix\",\"progver\":\"1.0.0\",\"timestamp\":1000" + said +
                          "},\n[{\"name\":\"" +
                          t_.root() + "\"" + sizes(root) + ",\"dev\":" + n(root.st_dev) + "}";
        for (const std::string& e : reading_order(t_.root())) {
            out += ",\n";
            if (e == "f") {
                out += "{\"name\":\"f\"" + sizes(f) + linked;
            } else if (e == "l") {
                out += follow ? "{\"name\":\"l\"" + sizes(f) + linked
                              : "{\"name\":\"l\"" + sizes(stat_of(t_.path("l"), false)) + ",\"notreg\":true}";
            } else {
                out += "[{\"name\":\"d\"" + sizes(d) + "}";
                for (const std::string& in : reading_order(t_.path("d"))) {
                    out += ",\n";
                    out += in == "g" ? "{\"name\":\"g\"" + sizes(f) + linked : "{\"name\":\"p\"" + sizes(stat_of(t_.path("d/p"))) + ",\"notreg\":true}";
                }
                out += "]";
            }
        }
        return out + "]]\n";
    }
    TempTree t_;
};

TEST_F(ExportTree, WritesEveryEntryWithBothSizesTheSameOnAnyThreads) {
    for (const char* threads : {"1", "3", "0"}) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        // With "-" the export goes to standard output and must be all that is there: a report
        // printed beside it would break the comparison.
        ProcOutput p = run_hoardix({"--logic", "run", t_.root(), "--export", "-"}, env(threads));
        EXPECT_EQ(p.out, expected(true));
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.status, 0);
        p = run_hoardix({"--logic", "run", t_.root(), "--export", "-", "--no-follow"}, env(threads));
        EXPECT_EQ(p.out, expected(false));
    }
}

TEST_F(ExportTree, ToAFileTheReportIsPrintedAsWithoutIt) {
    // For a root /tmp/abc this is /tmp/abc/../abc.json, next to the tree. Inside the tree the
    // export would become one of the entries being scanned, and neither the report nor expected()
    // would match.
    std::string file = t_.path("../" + t_.root().substr(t_.root().rfind('/') + 1) + ".json");
    ProcOutput plain = run_hoardix({t_.root(), "--tree"}, env("0"));
    ProcOutput p = run_hoardix({t_.root(), "--tree", "--export", file}, env("0"));
    EXPECT_EQ(p.out, plain.out);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(read_file_bytes(file), expected(true));
    // The file lies outside the temporary tree, so it is removed by hand.
    std::remove(file.c_str());
}

TEST_F(ExportTree, ExcludedEntriesAreMarked) {
    ProcOutput p = run_hoardix({"--logic", "run", t_.root(), "--export", "-", "--exclude", "d"}, env("1"));
    // An excluded directory stays in the export as a plain object without sizes, not as an array;
    // the next check shows that nothing below it was written.
    EXPECT_NE(p.out.find("\n{\"name\":\"d\",\"excluded\":\"pattern\"}"), std::string::npos) << p.out;
    EXPECT_EQ(p.out.find("\"name\":\"g\""), std::string::npos);
}

TEST(ExportErrors, UnwritableFileIsAnErrorAndNothingIsScanned) {
    TempTree t;
    // Missing parent directories make the open fail for every user, where a matter of permissions
    // would not stop root. The status is 2, while a failed import gives 3.
    std::string bad = t.path("no/such/dir/x.json");
    ProcOutput p = run_hoardix({"--logic", "run", t.root(), "--export", bad}, env("1"));
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: error: cannot write --export " + bad + ": No such file or directory\n");
    EXPECT_EQ(p.status, 2);
}

TEST(ImportErrors, HostileFileGivesOneLineAndStatus3) {
    TempTree t;
    // The offset counts from 0 and points at the opening brace of the refused entry: the header
    // and "[" take bytes 0 to 8, the root's object 9 to 21, the comma 22. The root's own name may
    // hold a slash, since it is a path.
    t.text("x.json", "[1,2,{},[{\"name\":\"/r\"},{\"name\":\"a/b\"}]]");
    ProcOutput p = run_hoardix({"--logic", "run", "--import", t.path("x.json")}, env("1"));
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "hoardix: error: cannot import " + t.path("x.json") +
                         ": an entry's name holds \"/\" or is \".\" or \"..\" at byte 23\n");
    EXPECT_EQ(p.status, 3);
    p = run_hoardix({"--import", t.path("none.json")}, env("1"));
    // A file that cannot be opened is reported in the same form, with offset 0.
    EXPECT_EQ(p.err, "hoardix: error: cannot import " + t.path("none.json") + ": No such file or directory at byte 0\n");
    EXPECT_EQ(p.status, 3);
}

// A tree of every kind ncdu knows: hard links across directories, a sparse
// file, links to a file and to a directory, a fifo, an empty directory.
void build_mixed(const TempTree& t) {
    t.file("a/f", 5000);
    t.file("a/b/c/deep", 300);
    t.file("z", 70000);
    t.dir("empty");
    // The file a/f ends up with three names, in a, in a/b and in the root, so its links cross
    // directories both downwards and upwards.
    ASSERT_EQ(link(t.path("a/f").c_str(), t.path("a/b/f2").c_str()), 0);
    ASSERT_EQ(link(t.path("a/f").c_str(), t.path("z2").c_str()), 0);
    t.file("sparse", 0);
    // Growing the file without writing gives it a length of 1048576 bytes but hardly any blocks
    // where sparse files are supported, so a mix-up of asize and dsize shows in the reports.
    ASSERT_EQ(truncate(t.path("sparse").c_str(), 1 << 20), 0);
    t.symlink("lf", "z");
    t.symlink("ld", "a");
    ASSERT_EQ(mkfifo(t.path("a/p").c_str(), 0644), 0);
}

// Without links, fifos or sparse files, following links or not makes no difference, so the gdu
// tests can use hoardix's default.
void build_plain(const TempTree& t) {
    t.file("a/f", 5000);
    t.file("a/b/c/deep", 300);
    t.file("z", 70000);
    t.file("a/b/g", 12345);
    t.dir("empty");
}

// The table and the tree, from a scan or from an import.
void expect_same_reports(const std::vector<std::string>& scan, const std::vector<std::string>& import) {
    // Four comparisons in all: table and tree, each by apparent size and by disk usage. Depth 9 is
    // well beyond a/b/c, the deepest directory of either tree.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{{"-n", "100"}, {"--tree", "--depth", "9"}}) {
        for (bool du : {false, true}) {
            std::vector<std::string> a = scan, b = import;
            a.insert(a.end(), extra.begin(), extra.end());
            b.insert(b.end(), extra.begin(), extra.end());
            if (du) {
                a.push_back("--disk-usage");
                b.push_back("--disk-usage");
            }
            ProcOutput s = run_hoardix(a, env("0"));
            ProcOutput i = run_hoardix(b, env("0"));
            EXPECT_EQ(i.out, s.out) << (du ? "--disk-usage " : "") << extra[0];
            // Two runs that both failed could print the same nothing, so the import must also end
            // cleanly.
            EXPECT_EQ(i.err, "");
            EXPECT_EQ(i.status, 0);
        }
    }
}

TEST(RoundTrip, NcduExportReportsAsTheScanWithoutFollowing) {
    if (!have("ncdu")) GTEST_SKIP() << "ncdu is not installed";
    TempTree t;
    build_mixed(t);
    ProcOutput again = run_program("ncdu", {"-0", "-o", "-", t.root()});
    ASSERT_EQ(again.status, 0);
    // The saved export gets a tree of its own, because t is scanned again afterwards and must
    // still be what ncdu saw.
    TempTree keep;
    keep.text("ncdu.json", again.out);
    // ncdu does not follow symbolic links by default, so hoardix must not either, or lf and ld
    // would count differently.
    expect_same_reports({t.root(), "--no-follow"}, {"--import", keep.path("ncdu.json")});
}

TEST(RoundTrip, GduExportReportsAsTheScan) {
    if (!have("gdu")) GTEST_SKIP() << "gdu is not installed";
    TempTree t, keep;
    build_plain(t);
    ProcOutput g = run_program("gdu", {"-n", "-p", "-o", keep.path("gdu.json"), t.root()});
    ASSERT_EQ(g.status, 0) << g.err;
    expect_same_reports({t.root()}, {"--import", keep.path("gdu.json")});
}

// ncdu reads hoardix's export and writes it back exactly as it writes its own
// scan of the tree (the timestamp aside).
TEST(RoundTrip, NcduReadsTheExportAsItsOwn) {
    if (!have("ncdu")) GTEST_SKIP() << "ncdu is not installed";
    TempTree t, keep;
    build_mixed(t);
    ProcOutput own = run_program("ncdu", {"-0", "-o", "-", t.root()});
    ASSERT_EQ(own.status, 0);
    ProcOutput ours = run_hoardix({"--logic", "run", t.root(), "--no-follow", "--export", keep.path("h.json")}, env("0"));
    ASSERT_EQ(ours.status, 0) << ours.err;
    ProcOutput back = run_program("ncdu", {"-0", "-f", keep.path("h.json"), "-o", "-"});
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.err, "");  // ncdu exits 0 even when it could not read the file
    // Drops the first line, which holds the program's header and its timestamp. Without a newline
    // find gives npos and substr throws, hence the check before the comparison.
    auto body = [](const std::string& s) { return s.substr(s.find('\n')); };
    ASSERT_NE(back.out.find('\n'), std::string::npos) << back.out;
    EXPECT_EQ(body(back.out), body(own.out));
}

// Names holding control bytes: each is written as a \u00XX escape, never raw
// (ncdu refuses a raw one and reads nothing after it), and ncdu reads the
// export back as its own scan of the tree.
TEST(RoundTrip, ControlBytesInNamesAreEscapedAndNcduReadsThem) {
    TempTree t, keep;
    t.file("a\x01" "b", 1);
    t.file("t\tn\nq\x1f", 3);
    t.file("d\x7f", 2);
    ProcOutput ours = run_hoardix({"--logic", "run", t.root(), "--export", keep.path("h.json")}, env("0"));
    ASSERT_EQ(ours.status, 0) << ours.err;
    std::string text = read_file_bytes(keep.path("h.json"));
    for (const char* name : {"{\"name\":\"a\\u0001b\"", "{\"name\":\"t\\u0009n\\u000aq\\u001f\"", "{\"name\":\"d\\u007f\""})
        EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 ? c != 0x7f : c == '\n') << "raw byte " << static_cast<int>(c);
    if (!have("ncdu")) GTEST_SKIP() << "ncdu is not installed";
    ProcOutput own = run_program("ncdu", {"-0", "-o", "-", t.root()});
    ASSERT_EQ(own.status, 0);
    ProcOutput back = run_program("ncdu", {"-0", "-f", keep.path("h.json"), "-o", "-"});
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.err, "");
    auto body = [](const std::string& s) { return s.substr(s.find('\n')); };
    ASSERT_NE(back.out.find('\n'), std::string::npos) << back.out;
    EXPECT_EQ(body(back.out), body(own.out));
}

// gdu's totals of hoardix's export are its totals of the tree itself.
TEST(RoundTrip, GduReadsTheExportWithTheSameTotals) {
    if (!have("gdu")) GTEST_SKIP() << "gdu is not installed";
    TempTree t, keep;
    build_plain(t);
    ProcOutput ours = run_hoardix({"--logic", "run", t.root(), "--export", keep.path("h.json")}, env("0"));
    ASSERT_EQ(ours.status, 0) << ours.err;
    for (bool apparent : {true, false}) {
        // Only the total is printed, as a raw number of bytes, so rounding to a unit cannot hide a
        // small difference.
        std::vector<std::string> flags{"-n", "-p", "-s", "--no-prefix"};
        if (apparent) flags.push_back("-a");
        std::vector<std::string> a = flags, b = flags;
        a.push_back(t.root());
        // Both runs share their flags and differ in the source alone: the directory for one, the
        // export for the other.
        b.insert(b.end(), {"-f", keep.path("h.json")});
        ProcOutput scan = run_program("gdu", a);
        ProcOutput read = run_program("gdu", b);
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, scan.out) << (apparent ? "apparent" : "disk usage");
    }
}

}  // namespace
