// --compare end to end on pairs of real trees, against tables, trees and
// listings worked out by hand: growth, shrinkage, a new, a removed and a
// renamed directory, roots of different names, hard links under
// --disk-usage, on one, three and all threads; earlier exports made by
// hoardix, ncdu and gdu; the mixes it refuses; and the terminal browser's
// change column in a real terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux_pane.h"

namespace {

const char* const kThreads[] = {"1", "3", "0"};
const char* const kDate = "2000-02-29 00:00:00 UTC";  // SOURCE_DATE_EPOCH 951782400

std::string lines(const std::vector<std::string>& l) {
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    return s;
}

std::string pad(const std::string& s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }

// THEN, NOW and CHANGE right-aligned in ten columns, MARK in seven after two blanks.
std::string row(const std::string& then, const std::string& now, const std::string& change, const std::string& mark,
                const std::string& name) {
    return pad(then, 10) + " " + pad(now, 10) + " " + pad(change, 10) + "  " + mark + std::string(7 - mark.size(), ' ') +
           "  " + name;
}

std::string read_all(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool have(const char* tool) { return run_program("sh", {"-c", std::string("command -v ") + tool + " >/dev/null"}).status == 0; }

// The date a peer's export says it was made, as date(1) writes it.
std::string export_date(const std::string& file) {
    const std::string text = read_all(file), key = "\"timestamp\":";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "?";
    const size_t from = at + key.size();
    const std::string seconds = text.substr(from, text.find_first_not_of("0123456789", from) - from);
    ProcOutput d = run_program("date", {"-u", "-d", "@" + seconds, "+%Y-%m-%d %H:%M:%S UTC"});
    return d.out.substr(0, d.out.size() - 1);
}

ProcOptions dated(const char* threads) {
    ProcOptions o = threads_env(threads);
    o.set_env.push_back({"SOURCE_DATE_EPOCH", "951782400"});
    return o;
}

// THEN: top 600, a/f 1000, a/keep/k 2000, b/g 3000, gone/x 500, old_name/r
// 400: 7500 bytes in 6 files. NOW (another root name): top 900, added 50,
// a/ gains f2 4000, b/g is 100, gone/ is gone, fresh/y 700, old_name renamed
// new_name: 9150 bytes in 8 files.
class ComparePair : public ::testing::Test {
protected:
    void SetUp() override {
        then_.file("top", 600);
        then_.file("a/f", 1000);
        then_.file("a/keep/k", 2000);
        then_.file("b/g", 3000);
        then_.file("gone/x", 500);
        then_.file("old_name/r", 400);
        now_.file("top", 900);
        now_.file("added", 50);
        now_.file("a/f", 1000);
        now_.file("a/f2", 4000);
        now_.file("a/keep/k", 2000);
        now_.file("b/g", 100);
        now_.file("fresh/y", 700);
        now_.file("new_name/r", 400);
        old_ = then_.root() + ".json";
        ProcOutput p = run_hoardix({then_.root(), "--export", old_}, dated("1"));
        ASSERT_EQ(p.status, 0) << p.err;
    }
    void TearDown() override {
        for (const std::string& f : made_) std::remove(f.c_str());
        std::remove(old_.c_str());
    }
    std::string N() const { return now_.root(); }
    std::string summary(const char* verb, const std::string& old, const std::string& date) const {
        return std::string(verb) + " " + N() + " with " + old + " of " + date +
               ": then 7500 bytes (7.3K), now 9150 bytes (8.9K), change +1650 bytes (+1.6K)";
    }
    std::string file(const std::string& name) {
        made_.push_back(now_.root() + "." + name);
        return made_.back();
    }
    TempTree then_, now_;
    std::string old_;
    std::vector<std::string> made_;
};

const std::string kTableHead = "      THEN        NOW     CHANGE  MARK     DIRECTORY";
const std::string kListHead = "      THEN        NOW     CHANGE  MARK     NAME";

struct Rows {
    std::string root, a, b, fresh, gone, new_name, old_name;
};

Rows table_rows(const std::string& n) {
    return Rows{row("7.3K", "8.9K", "+1.6K", "", n),
                row("2.9K", "6.8K", "+3.9K", "", n + "/a"),
                row("2.9K", "100B", "-2.8K", "", n + "/b"),
                row("-", "700B", "+700B", "new", n + "/fresh"),
                row("500B", "-", "-500B", "removed", n + "/gone"),
                row("-", "400B", "+400B", "new", n + "/new_name"),
                row("400B", "-", "-400B", "removed", n + "/old_name")};
}

struct Case {
    std::vector<std::string> args;  // after PATH --compare OLD
    std::vector<std::string> rows;  // after the summary and the head
};

TEST_F(ComparePair, TablesAsWorkedOutOnEveryThreadCount) {
    const Rows r = table_rows(N());
    const std::vector<Case> cases = {
        // a/keep did not change: no row. Equal changes would keep the tree's order.
        {{}, {r.a, r.root, r.fresh, r.new_name, r.old_name, r.gone, r.b}},
        {{"--sort", "growth", "-n", "2"}, {r.a, r.root}},
        {{"--sort", "shrink"}, {r.b, r.gone, r.old_name, r.new_name, r.fresh, r.root, r.a}},
        {{"--reverse"}, {r.b, r.gone, r.old_name, r.new_name, r.fresh, r.root, r.a}},
        // new_name and old_name both changed by 400: the tree's order, by name.
        {{"--sort", "change"}, {r.a, r.b, r.root, r.fresh, r.gone, r.new_name, r.old_name}},
        {{"--min-size", "1K"}, {r.a, r.root, r.b}},
        {{"--sort", "change", "--min-size", "500", "-n", "4"}, {r.a, r.b, r.root, r.fresh}},
        {{"-n", "0"}, {}},
    };
    for (const char* threads : kThreads)
        for (const Case& c : cases) {
            std::vector<std::string> args = {N(), "--compare", old_};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string shown;
            for (const std::string& a : c.args) shown += " " + a;
            SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads + shown);
            std::vector<std::string> want = {summary("compared", old_, kDate), kTableHead};
            want.insert(want.end(), c.rows.begin(), c.rows.end());
            ProcOutput p = run_hoardix(args, threads_env(threads));
            EXPECT_EQ(p.out, lines(want));
            EXPECT_EQ(p.err, "");
            EXPECT_EQ(p.status, 0);
        }
}

TEST_F(ComparePair, TreeAndListingCarryEachLinesChange) {
    const std::vector<std::string> tree = {
        "8.9K  +1.6K  " + N() + " (8 files)",
        "  6.8K  +3.9K  a/",
        "    2.0K  0B  keep/",
        "  700B  +700B  fresh/ (new)",
        "  400B  +400B  new_name/ (new)",
        "  100B  -2.8K  b/",
        "  -  -500B  gone/ (removed)",
        "  -  -400B  old_name/ (removed)",
    };
    const std::vector<std::string> shallow = {tree[0], tree[1], tree[3], tree[4], tree[5], tree[6], tree[7]};
    const std::string a = row("2.9K", "6.8K", "+3.9K", "", "a/"), fresh = row("-", "700B", "+700B", "new", "fresh/"),
                      nn = row("-", "400B", "+400B", "new", "new_name/"), top = row("600B", "900B", "+300B", "", "top"),
                      added = row("-", "50B", "+50B", "new", "added"),
                      on = row("400B", "-", "-400B", "removed", "old_name/"),
                      gone = row("500B", "-", "-500B", "removed", "gone/"), b = row("2.9K", "100B", "-2.8K", "", "b/");
    const std::string head = summary("listed", old_, kDate);
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--tree"}, threads_env(threads)).out, lines(tree));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--tree", "--depth", "0"}, threads_env(threads)).out,
                  lines(shallow));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--list"}, threads_env(threads)).out,
                  lines({head, kListHead, a, fresh, nn, top, added, on, gone, b}));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--list", "--sort", "shrink", "-n", "3"}, threads_env(threads)).out,
                  lines({head, kListHead, b, gone, on}));
        EXPECT_EQ(run_hoardix({N(), "--compare", old_, "--list", "--min-size", "400"}, threads_env(threads)).out,
                  lines({head, kListHead, a, fresh, nn, on, gone, b}));
    }
}

TEST_F(ComparePair, PeersExportsAndAnImportCompareAsHoardixsOwn) {
    const Rows r = table_rows(N());
    const std::vector<std::string> rows = {r.a, r.root, r.fresh, r.new_name, r.old_name, r.gone, r.b};
    std::vector<std::pair<std::string, std::vector<std::string>>> peers;
    if (have("ncdu")) peers.push_back({file("ncdu.json"), {"ncdu", "-0", "-o", made_.back(), then_.root()}});
    if (have("gdu")) peers.push_back({file("gdu.json"), {"gdu", "-n", "-o", made_.back(), then_.root()}});
    ASSERT_FALSE(peers.empty()) << "neither ncdu nor gdu";
    for (const auto& [old, command] : peers) {
        SCOPED_TRACE(command[0]);
        ProcOutput made = run_program(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
        ASSERT_EQ(made.status, 0) << made.err;
        std::vector<std::string> want = {summary("compared", old, export_date(old)), kTableHead};
        want.insert(want.end(), rows.begin(), rows.end());
        for (const char* threads : kThreads) EXPECT_EQ(run_hoardix({N(), "--compare", old}, threads_env(threads)).out, lines(want));
    }
    // The later side an export too: its rows named from its root, the path it was made of.
    const std::string later = file("now.json");
    ASSERT_EQ(run_hoardix({N(), "--export", later}, threads_env("1")).status, 0);
    std::vector<std::string> want = {summary("compared", old_, kDate), kTableHead};
    want.insert(want.end(), rows.begin(), rows.end());
    ProcOutput p = run_hoardix({"--import", later, "--compare", old_}, threads_env("1"));
    EXPECT_EQ(p.out, lines(want));
    EXPECT_EQ(p.status, 0);
}

TEST_F(ComparePair, WithExportTheNewScanIsWrittenAsWithoutTheComparison) {
    const std::string with = file("with.json"), without = file("without.json");
    ProcOutput p = run_hoardix({N(), "--compare", old_, "--export", with, "-n", "1"}, dated("3"));
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, lines({summary("compared", old_, kDate), kTableHead, table_rows(N()).a}));
    ASSERT_EQ(run_hoardix({N(), "--export", without}, dated("1")).status, 0);
    EXPECT_EQ(read_all(with), read_all(without));
    // The chain a weekly run keeps: the export just written is the next run's OLD.
    p = run_hoardix({N(), "--compare", with, "-n", "1"}, threads_env("1"));
    EXPECT_EQ(p.out, lines({"compared " + N() + " with " + with + " of " + kDate +
                                ": then 9150 bytes (8.9K), now 9150 bytes (8.9K), change 0 bytes (0B)",
                            kTableHead}));
}

TEST_F(ComparePair, MixesAndUnreadableExportsAreRefused) {
    const std::string du = file("du.json"), cut = file("cut.json"), lengths = file("lengths.json"),
                      excl = file("excl.json"), never = file("never.json");
    ASSERT_EQ(run_hoardix({then_.root(), "--export", du, "--disk-usage"}, dated("1")).status, 0);
    ASSERT_EQ(run_hoardix({then_.root(), "--export", excl, "--exclude", "*.o"}, dated("1")).status, 0);
    {
        std::ofstream o(lengths);
        o << "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n[{\"name\":\"/x\"},\n"
             "{\"name\":\"f\",\"asize\":100}]]\n";
    }
    const std::string whole = read_all(old_);
    {
        std::ofstream o(cut, std::ios::binary);
        o << whole.substr(0, 100);
    }
    struct Refusal {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const std::vector<Refusal> refusals = {
        {{N(), "--compare", old_, "--disk-usage"},
         "hoardix: error: cannot compare: " + old_ + " was made with no switches, this scan with --disk-usage\n", 2},
        {{N(), "--compare", du},
         "hoardix: error: cannot compare: " + du + " was made with --disk-usage, this scan with no switches\n", 2},
        {{N(), "--compare", excl, "--exclude", "*.x"},
         "hoardix: error: cannot compare: " + excl + " was made with --exclude *.o, this scan with --exclude *.x\n", 2},
        {{"--import", du, "--compare", old_, "--disk-usage"},
         "hoardix: error: cannot compare: " + old_ + " was made with no switches, " + du + " with --disk-usage\n", 2},
        {{N(), "--compare", lengths, "--disk-usage"},
         "hoardix: error: cannot compare: " + lengths + " holds lengths only, no sizes on disk (--disk-usage)\n", 2},
        {{N(), "--compare", cut, "--export", never},
         "hoardix: error: cannot import " + cut + ": the file ends too early at byte 100\n", 3},
        {{N(), "--sort", "shrink"}, "hoardix: error: --sort growth, shrink and change need --compare OLD\n", 2},
        {{N(), "--compare", old_, "--sort", "name"},
         "hoardix: error: with --compare, --sort takes growth, shrink or change\n", 2},
        {{N(), "--compare", old_, "--files"}, "hoardix: error: --compare sets directories side by side: not with --files\n", 2},
    };
    for (const Refusal& c : refusals) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        ProcOutput p = run_hoardix(c.args, threads_env("1"));
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, c.err);
        EXPECT_EQ(p.status, c.status);
    }
    EXPECT_NE(access(never.c_str(), F_OK), 0) << "nothing is exported after a refusal";
    // Counted alike, the same exports compare.
    EXPECT_EQ(run_hoardix({N(), "--compare", du, "--disk-usage"}, threads_env("1")).status, 0);
    EXPECT_EQ(run_hoardix({N(), "--compare", excl, "--exclude", "*.o"}, threads_env("1")).status, 0);
}

int64_t on_disk(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_blocks) * 512 : -1;
}

// THEN: d/one (10000 bytes) and d/two, one file under two names; e/z 3000.
// NOW: a third name d/sub/three, e/z gone and e/w 20000.
TEST(CompareLinks, DiskUsageCountsAFileOnceAtBothTimes) {
    TempTree then, now;
    then.file("d/one", 10000);
    ASSERT_EQ(link(then.path("d/one").c_str(), then.path("d/two").c_str()), 0);
    then.file("e/z", 3000);
    now.file("d/one", 10000);
    ASSERT_EQ(link(now.path("d/one").c_str(), now.path("d/two").c_str()), 0);
    now.dir("d/sub");
    ASSERT_EQ(link(now.path("d/one").c_str(), now.path("d/sub/three").c_str()), 0);
    now.file("e/w", 20000);
    if (on_disk(then.path("d/one")) != 12288 || on_disk(then.path("e/z")) != 4096 || on_disk(now.path("e/w")) != 20480)
        GTEST_SKIP() << "not a file system of 4K blocks";
    const std::string du = then.root() + ".du.json", plain = then.root() + ".json", ncdu = then.root() + ".ncdu.json";
    ASSERT_EQ(run_hoardix({then.root(), "--export", du, "--disk-usage"}, dated("1")).status, 0);
    ASSERT_EQ(run_hoardix({then.root(), "--export", plain}, dated("1")).status, 0);
    const std::string n = now.root();
    // On disk: the file once in d, wherever else it is named; e from 4K to 20K.
    const std::vector<std::string> disk = {
        "compared " + n + " with " + du + " of " + kDate +
            ": then 16384 bytes (16.0K), now 32768 bytes (32.0K), change +16384 bytes (+16.0K)",
        kTableHead, row("16.0K", "32.0K", "+16.0K", "", n), row("4.0K", "20.0K", "+16.0K", "", n + "/e"),
        row("-", "0B", "0B", "new", n + "/d/sub")};
    // By length every name counts: 23000 then, 50000 now.
    const std::vector<std::string> length = {
        "compared " + n + " with " + plain + " of " + kDate +
            ": then 23000 bytes (22.5K), now 50000 bytes (48.8K), change +27000 bytes (+26.4K)",
        kTableHead, row("22.5K", "48.8K", "+26.4K", "", n), row("2.9K", "19.5K", "+16.6K", "", n + "/e"),
        row("19.5K", "29.3K", "+9.8K", "", n + "/d"), row("-", "9.8K", "+9.8K", "new", n + "/d/sub")};
    for (const char* threads : kThreads) {
        SCOPED_TRACE(std::string("HOARDIX_THREADS=") + threads);
        EXPECT_EQ(run_hoardix({n, "--compare", du, "--disk-usage"}, threads_env(threads)).out, lines(disk));
        EXPECT_EQ(run_hoardix({n, "--compare", plain}, threads_env(threads)).out, lines(length));
    }
    if (have("ncdu")) {
        ASSERT_EQ(run_program("ncdu", {"-0", "-o", ncdu, then.root()}).status, 0);
        std::vector<std::string> want = disk;
        want[0] = "compared " + n + " with " + ncdu + " of " + export_date(ncdu) +
                  ": then 16384 bytes (16.0K), now 32768 bytes (32.0K), change +16384 bytes (+16.0K)";
        EXPECT_EQ(run_hoardix({n, "--compare", ncdu, "--disk-usage"}, threads_env("3")).out, lines(want));
    }
    for (const std::string& f : {du, plain, ncdu}) std::remove(f.c_str());
}

// THEN: big/b 40000, grow/g 1000, gone/x 500, f 2000. NOW: grow/ gains h
// 9000, f is 3000, gone/ is gone, new/n 100: 53100 bytes (51.9K). Shares:
// big 75.3%, grow 18.8%, f 5.6%, new 0.2%.
TEST(CompareTui, TheListingShowsEachEntrysChangeSortedByItAndSaysAgainstWhat) {
    TempTree then, now, io;
    then.file("big/b", 40000);
    then.file("grow/g", 1000);
    then.file("gone/x", 500);
    then.file("f", 2000);
    now.file("big/b", 40000);
    now.file("grow/g", 1000);
    now.file("grow/h", 9000);
    now.file("f", 3000);
    now.file("new/n", 100);
    const std::string old = io.path("old.json");
    ASSERT_EQ(run_hoardix({then.root(), "--export", old}, dated("1")).status, 0);
    TmuxPane p(150, 12, std::string("env HOARDIX_THREADS=3 ") + HOARDIX_BIN + " --tui " + now.root() + " --compare " + old +
                            "; echo rc=$?; exec sleep 1000");
    const std::string foot = std::string("; against ") + old + " of " + kDate + "; ? keys";
    const std::string head = "      SIZE   CHANGE               SHARE    FILES   NAME";
    const std::string grow = "      9.8K    +8.8K [##        ]  18.8%        2   grow/",
                      f = "      2.9K   +1000B [#         ]   5.6%        1   f",
                      fresh = "      100B      new [          ]   0.2%        1   new/",
                      big = "     39.1K       0B [########  ]  75.3%        1   big/";
    auto screen_is = [&](const std::vector<std::string>& rows, const std::string& bottom) {
        std::vector<std::string> want = rows;
        want.resize(11);
        want.push_back(bottom);
        std::vector<std::string> last;
        const bool ok = p.wait_for_screen(want, &last);
        std::string shown;
        for (const std::string& l : last) shown += l + "\n";
        EXPECT_TRUE(ok) << shown;
    };
    screen_is({"hoardix: " + now.root() + "  51.9K", head, grow, f, fresh, big},
              "total 51.9K, 4 entries, by change, largest growth first" + foot);
    p.keys({"c"});  // the other way round, the selection (grow) kept
    screen_is({"hoardix: " + now.root() + "  51.9K", head, big, fresh, f, grow},
              "total 51.9K, 4 entries, by change, largest shrinkage first" + foot);
    p.keys({"c", "Enter"});  // growth first again; grow opened
    screen_is({"hoardix: " + now.root() + "/grow  9.8K", head,
               "      8.8K      new [######### ]  90.0%        1   h",
               "     1000B       0B [#         ]  10.0%        1   g"},
              "total 9.8K, 2 entries, by change, largest growth first" + foot);
    p.keys({"s"});  // by size: the column stays, the order is the size's
    screen_is({"hoardix: " + now.root() + "/grow  9.8K", head,
               "      8.8K      new [######### ]  90.0%        1   h",
               "     1000B       0B [#         ]  10.0%        1   g"},
              "total 9.8K, 2 entries, by size, largest first" + foot);
    p.keys({"q"});
    EXPECT_TRUE(p.wait_for([](const std::vector<std::string>& s) {
        for (const std::string& l : s)
            if (l == "rc=0") return true;
        return false;
    }));
}

}  // namespace
