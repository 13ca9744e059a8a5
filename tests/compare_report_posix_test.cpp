// --compare end to end where it needs POSIX: earlier exports made by ncdu
// and gdu, and the terminal browser's change column in a real terminal (tmux).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/compare_pair.h"
#include "tests/support/file_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux_pane.h"

namespace {

using Rows = CompareRows;

bool have(const char* tool) { return run_program("sh", {"-c", std::string("command -v ") + tool + " >/dev/null"}).status == 0; }

// The date a peer's export says it was made, as date(1) writes it.
std::string export_date(const std::string& file) {
    const std::string text = read_file_bytes(file), key = "\"timestamp\":";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "?";
    const size_t from = at + key.size();
    const std::string seconds = text.substr(from, text.find_first_not_of("0123456789", from) - from);
    ProcOutput d = run_program("date", {"-u", "-d", "@" + seconds, "+%Y-%m-%d %H:%M:%S UTC"});
    return d.out.substr(0, d.out.size() - 1);
}

TEST_F(ComparePair, PeersExportsCompareAsHoardixsOwn) {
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
}

// ncdu's export of the pair, on disk, counts as hoardix's own.
TEST_F(CompareLinkPair, NcduExportOnDiskComparesAsHoardixsOwn) {
    if (!have("ncdu")) GTEST_SKIP() << "no ncdu";
    const std::string ncdu = then_.root() + ".ncdu.json";
    ASSERT_EQ(run_program("ncdu", {"-0", "-o", ncdu, then_.root()}).status, 0);
    EXPECT_EQ(run_hoardix({now_.root(), "--compare", ncdu, "--disk-usage"}, threads_env("3")).out,
              lines(disk_table(ncdu, export_date(ncdu))));
    std::remove(ncdu.c_str());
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
