// Journeys through a scan tree with the browser alone, no display: each step
// an operation and the listing, selection and status it must leave, every
// listing worked out by hand from the sizes the tree is made of.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>

#include "browse/browser.h"
#include "scan/json_import.h"
#include "scan/scan_parallel.h"
#include "tests/support/temp_tree.h"

namespace {

void set_mtime(const std::string& path, time_t t) {
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// R: docs/ (a.txt 3000, b.txt 1000, old/c.txt 500), media/ (big.iso 40000,
// clip 8000), tiny (24), link -> media/clip, empty/. Followed, R counts
// 60524 bytes in 7 files.
class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file("docs/a.txt", 3000);
        t_.file("docs/b.txt", 1000);
        t_.file("docs/old/c.txt", 500);
        t_.file("media/big.iso", 40000);
        t_.file("media/clip", 8000);
        t_.file("tiny", 24);
        t_.symlink("link", "media/clip");
        t_.dir("empty");
        set_mtime(t_.path("docs"), 1000);
        set_mtime(t_.path("media"), 2000);
        set_mtime(t_.path("tiny"), 3000);
        set_mtime(t_.path("media/clip"), 4000);  // what link shows, followed
        set_mtime(t_.path("empty"), 500);
    }

    // The face's scanner: every scan on `threads`, entries kept; counts what it was asked to.
    BrowseScanner scanner(const char* threads = "3") {
        return [this, threads](const std::string& path, const ScanSwitches& s) {
            ++scans_;
            scanned_.push_back(path);
            BrowseScan b;
            if (stop_next_) {
                stop_next_ = false;
                b.stopped = true;
                return b;
            }
            ScanOptions o;
            o.switches = s;
            o.keep_entries = true;
            b.tree = scan_totalled(path.c_str(), std::atoi(threads), o);
            if (!b.tree.nodes[0].opened) b.error = "No such file or directory";
            return b;
        };
    }
    Browser browse(const std::string& path, ScanSwitches s = ScanSwitches(), const char* threads = "3") {
        BrowseScanner sc = scanner(threads);
        auto tree = std::make_shared<ScanTree>(sc(path, s).tree);
        return Browser(tree, path, s, sc);
    }

    TempTree t_;
    int scans_ = 0;
    std::vector<std::string> scanned_;
    bool stop_next_ = false;
};

struct Expect {
    std::string path;
    std::vector<std::string> lines;
    size_t selected;
    size_t top;
    std::string status;  // "@" stands for the tree's root path
};

void check(const BrowseView& v, const Expect& e, const std::string& root, const std::string& step) {
    SCOPED_TRACE(step);
    auto at_root = [&](std::string s) {
        for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, root);
        return s;
    };
    ASSERT_TRUE(v.listing);
    EXPECT_EQ(v.listing->path, at_root(e.path));
    EXPECT_EQ(v.lines(0, SIZE_MAX), e.lines);
    EXPECT_EQ(v.selected, e.selected);
    EXPECT_EQ(v.top, e.top);
    EXPECT_EQ(v.status, at_root(e.status));
}

// R by size: 48000 of 60524 is 79.3%, 8000 13.2%, 4500 7.4%, 24 0.0%.
const std::vector<std::string> kRootBySize = {
    "     46.9K  79.3%        2   media/",
    "      7.8K  13.2%        1 @ link",
    "      4.4K   7.4%        3   docs/",
    "       24B   0.0%        1   tiny",
    "        0B   0.0%        0 e empty/",
};
// docs: 3000 of 4500 is 66.7%, 1000 22.2%, 500 11.1%.
const std::vector<std::string> kDocs = {
    "      2.9K  66.7%        1   a.txt",
    "     1000B  22.2%        1   b.txt",
    "      500B  11.1%        1   old/",
};
const std::vector<std::string> kOld = {"      500B 100.0%        1   c.txt"};
const char* const kRootStatus = "@: 59.1K in 7 files";  // 60524 / 1024 = 59.1
const char* const kDocsStatus = "@/docs: 4.4K, 7% of @";
const char* const kOldStatus = "@/docs/old: 500B, 11% of @/docs";

struct Step {
    const char* name;
    std::function<BrowseView(Browser&)> op;
    Expect want;
};

void run_steps(Browser& b, const std::vector<Step>& steps, const std::string& root) {
    for (const Step& s : steps) check(s.op(b), s.want, root, s.name);
}

TEST_F(Journey, OpenUpBackAndForwardRestoreSelectionAndScroll) {
    for (const char* threads : {"1", "3", "0"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        Browser b = browse(t_.root(), ScanSwitches(), threads);
        check(b.view(), {"@", kRootBySize, 0, 0, kRootStatus}, t_.root(), "start");
        run_steps(b,
                  {
                      {"scroll", [](Browser& x) { return x.scroll(3); }, {"@", kRootBySize, 0, 3, kRootStatus}},
                      {"open docs", [](Browser& x) { return x.open(2); }, {"@/docs", kDocs, 0, 0, kDocsStatus}},
                      {"open old", [](Browser& x) { return x.open(2); }, {"@/docs/old", kOld, 0, 0, kOldStatus}},
                      {"up to docs", [](Browser& x) { return x.up(); }, {"@/docs", kDocs, 2, 0, kDocsStatus}},
                      {"up to R", [](Browser& x) { return x.up(); }, {"@", kRootBySize, 2, 0, kRootStatus}},
                      {"back", [](Browser& x) { return x.back(); }, {"@/docs", kDocs, 2, 0, kDocsStatus}},
                      {"back", [](Browser& x) { return x.back(); }, {"@/docs/old", kOld, 0, 0, kOldStatus}},
                      {"back", [](Browser& x) { return x.back(); }, {"@/docs", kDocs, 2, 0, kDocsStatus}},
                      {"back to the start", [](Browser& x) { return x.back(); }, {"@", kRootBySize, 2, 3, kRootStatus}},
                      {"back at the start", [](Browser& x) { return x.back(); },
                       {"@", kRootBySize, 2, 3, "nothing to go back to"}},
                      {"forward", [](Browser& x) { return x.forward(); }, {"@/docs", kDocs, 2, 0, kDocsStatus}},
                      {"select b.txt", [](Browser& x) { return x.select(1); }, {"@/docs", kDocs, 1, 0, kDocsStatus}},
                      {"back", [](Browser& x) { return x.back(); }, {"@", kRootBySize, 2, 3, kRootStatus}},
                      {"forward again", [](Browser& x) { return x.forward(); }, {"@/docs", kDocs, 1, 0, kDocsStatus}},
                      {"open a file", [](Browser& x) { return x.open(0); },
                       {"@/docs", kDocs, 0, 0, "a.txt: not a directory"}},
                  },
                  t_.root());
        // A new place after Back drops what lay ahead.
        b.back();
        BrowseView v = b.open(4);  // empty/
        EXPECT_EQ(v.listing->path, t_.root() + "/empty");
        EXPECT_TRUE(v.lines(0, SIZE_MAX).empty());
        EXPECT_FALSE(v.can_forward);
        EXPECT_TRUE(v.can_back);
    }
    EXPECT_EQ(scans_, 3);  // one for each start: the journeys themselves scan nothing
}

// R by size lists media/, link, docs/, tiny, empty/: the moves a face makes
// of its keys (a step, a page, Home and End), type-ahead and the scroll that
// follows the selection.
TEST_F(Journey, MovesTypeAheadAndTheViewFollowingTheSelection) {
    Browser b = browse(t_.root());
    auto at = [](size_t selected, size_t top) { return Expect{"@", kRootBySize, selected, top, kRootStatus}; };
    run_steps(b,
              {
                  {"down", [](Browser& x) { return x.move(1); }, at(1, 0)},
                  {"a page up past the top", [](Browser& x) { return x.move(-5); }, at(0, 0)},
                  {"End", [](Browser& x) { return x.move(LONG_MAX); }, at(4, 0)},
                  {"two rows follow End", [](Browser& x) { return x.keep_in_view(2); }, at(4, 3)},
                  {"a page down at the end", [](Browser& x) { return x.move(2); }, at(4, 3)},
                  {"Home", [](Browser& x) { return x.move(LONG_MIN); }, at(0, 3)},
                  {"the view follows Home", [](Browser& x) { return x.keep_in_view(2); }, at(0, 0)},
                  {"down stays in view", [](Browser& x) { return x.move(1); }, at(1, 0)},
                  {"no scroll needed", [](Browser& x) { return x.keep_in_view(2); }, at(1, 0)},
                  {"type T", [](Browser& x) { return x.select_prefix("T"); }, at(3, 0)},
                  {"type d: on from tiny, round past the end", [](Browser& x) { return x.select_prefix("d"); },
                   at(2, 0)},
                  {"type do: the selected entry still matches", [](Browser& x) { return x.select_prefix("do"); },
                   at(2, 0)},
                  {"type EM", [](Browser& x) { return x.select_prefix("EM"); }, at(4, 0)},
                  {"no name starts so", [](Browser& x) { return x.select_prefix("zz"); }, at(4, 0)},
                  {"a longer prefix than any name", [](Browser& x) { return x.select_prefix("emptyish"); }, at(4, 0)},
              },
              t_.root());
}

// With entries under 1000 bytes hidden (tiny and empty/), the moves and
// type-ahead pass over them: media/, link and docs/ are the rows; a
// selection among the hidden ones moves from the row after it, or the last.
TEST_F(Journey, MovesAndTypeAheadPassOverTheEntriesMinSizeHides) {
    Browser b = browse(t_.root());
    auto at = [](size_t selected) { return Expect{"@", kRootBySize, selected, 0, kRootStatus}; };
    run_steps(b,
              {
                  {"down", [](Browser& x) { return x.move(1, 1000); }, at(1)},
                  {"a page down stops at docs", [](Browser& x) { return x.move(5, 1000); }, at(2)},
                  {"End is docs", [](Browser& x) { return x.move(LONG_MAX, 1000); }, at(2)},
                  {"up", [](Browser& x) { return x.move(-1, 1000); }, at(1)},
                  {"Home", [](Browser& x) { return x.move(LONG_MIN, 1000); }, at(0)},
                  {"tiny selected, hidden", [](Browser& x) { return x.select(3); }, at(3)},
                  {"up from below the rows", [](Browser& x) { return x.move(-1, 1000); }, at(1)},
                  {"empty selected, hidden", [](Browser& x) { return x.select(4); }, at(4)},
                  {"down from below the rows stays on the last", [](Browser& x) { return x.move(1, 1000); }, at(2)},
                  {"nothing hidden under 1 byte but empty/", [](Browser& x) { return x.move(2, 1); }, at(3)},
                  {"End over empty/", [](Browser& x) { return x.move(LONG_MAX, 1); }, at(3)},
                  {"all hidden: nothing moves", [](Browser& x) { return x.move(-2, 100000); }, at(3)},
                  {"docs/ of 4500 bytes is a row at 4500", [](Browser& x) { return x.move(LONG_MAX, 4500); }, at(2)},
                  {"type t: tiny is hidden", [](Browser& x) { return x.select_prefix("t", 1000); }, at(2)},
                  {"type e: so is empty/", [](Browser& x) { return x.select_prefix("e", 1000); }, at(2)},
                  {"type l: link is shown", [](Browser& x) { return x.select_prefix("l", 1000); }, at(1)},
              },
              t_.root());
}

// Two names that share a prefix: type-ahead starts at the selected entry
// itself (more letters keep it), then goes on, then round from the top.
TEST_F(Journey, TypeAheadStartsAtTheSelectedEntryAndGoesRound) {
    t_.file("fruit/apple", 300);
    t_.file("fruit/apricot", 200);
    t_.file("fruit/banana", 100);
    t_.file("fruit/Cherry", 50);
    Browser b = browse(t_.path("fruit"));  // by size: apple, apricot, banana, Cherry
    EXPECT_EQ(b.select_prefix("ap").selected, 0u);
    EXPECT_EQ(b.move(2).selected, 2u);
    EXPECT_EQ(b.select_prefix("ap").selected, 0u) << "round from the top";
    EXPECT_EQ(b.select(1).selected, 1u);
    EXPECT_EQ(b.select_prefix("ap").selected, 1u) << "the selected entry matches";
    EXPECT_EQ(b.select_prefix("APR").selected, 1u);
    EXPECT_EQ(b.select_prefix("b").selected, 2u);
    EXPECT_EQ(b.select_prefix("ch").selected, 3u) << "the name's capital folded too";
}

TEST_F(Journey, EverySortBothWaysKeepsTheSelectedEntry) {
    Browser b = browse(t_.root());
    b.select(3);  // tiny
    const std::string m = "     46.9K  79.3%        2   media/", l = "      7.8K  13.2%        1 @ link",
                      d = "      4.4K   7.4%        3   docs/", y = "       24B   0.0%        1   tiny",
                      e = "        0B   0.0%        0 e empty/";
    // count: docs 3, media 2, link and tiny 1 (by name), empty 0; mtime: link
    // 4000 (its file's), tiny 3000, media 2000, docs 1000, empty 500.
    run_steps(b,
              {
                  {"name", [](Browser& x) { return x.sort({SortKey::name, false}); },
                   {"@", {d, e, l, m, y}, 4, 0, kRootStatus}},
                  {"name reversed", [](Browser& x) { return x.sort({SortKey::name, true}); },
                   {"@", {y, m, l, e, d}, 0, 0, kRootStatus}},
                  {"count", [](Browser& x) { return x.sort({SortKey::count, false}); },
                   {"@", {d, m, l, y, e}, 3, 0, kRootStatus}},
                  {"count reversed", [](Browser& x) { return x.sort({SortKey::count, true}); },
                   {"@", {e, l, y, m, d}, 2, 0, kRootStatus}},
                  {"mtime", [](Browser& x) { return x.sort({SortKey::mtime, false}); },
                   {"@", {l, y, m, d, e}, 1, 0, kRootStatus}},
                  {"mtime reversed", [](Browser& x) { return x.sort({SortKey::mtime, true}); },
                   {"@", {e, d, m, y, l}, 3, 0, kRootStatus}},
                  {"size reversed", [](Browser& x) { return x.sort({SortKey::size, true}); },
                   {"@", {e, y, d, l, m}, 1, 0, kRootStatus}},
                  {"size", [](Browser& x) { return x.sort({SortKey::size, false}); },
                   {"@", kRootBySize, 3, 0, kRootStatus}},
              },
              t_.root());
    // The sort holds in the directories opened after it.
    b.sort({SortKey::name, true});
    BrowseView v = b.open(4);  // docs/, last by name reversed
    EXPECT_EQ(v.lines(0, SIZE_MAX), (std::vector<std::string>{kDocs[2], kDocs[1], kDocs[0]}));
}

TEST_F(Journey, UpAboveTheRootScansTheParentAndSelectsWhereItCameFrom) {
    Browser b = browse(t_.path("docs"));
    check(b.view(), {"@/docs", kDocs, 0, 0, "@/docs: 4.4K in 3 files"}, t_.root(), "start at docs");
    check(b.up(), {"@", kRootBySize, 2, 0, kRootStatus}, t_.root(), "up above");
    EXPECT_EQ(scanned_.back(), t_.root());
    check(b.back(), {"@/docs", kDocs, 0, 0, "@/docs: 4.4K in 3 files"}, t_.root(), "back to the first scan");
    check(b.forward(), {"@", kRootBySize, 2, 0, kRootStatus}, t_.root(), "forward");
    EXPECT_EQ(scans_, 2);
    // A scan that was stopped, and a parent that cannot be scanned, leave all as it was.
    stop_next_ = true;
    BrowseView v = b.back().listing ? b.up() : BrowseView();
    EXPECT_EQ(v.status, "scan stopped: " + t_.path("docs") + " shown as before");
    EXPECT_EQ(v.listing->path, t_.path("docs"));
    EXPECT_TRUE(v.can_forward);
    ScanTree moved = scanner()(t_.path("docs"), ScanSwitches()).tree;
    moved.nodes[0].name = t_.path("no/such/docs");
    Browser nowhere(std::make_shared<ScanTree>(std::move(moved)), t_.path("no/such/docs"), ScanSwitches(), scanner());
    v = nowhere.up();
    EXPECT_EQ(v.status, "cannot scan " + t_.path("no/such") + ": No such file or directory");
    EXPECT_EQ(v.lines(0, SIZE_MAX), kDocs);
}

TEST_F(Journey, RefreshGraftsTheDirectoryScannedAgainAndKeepsTheSelection) {
    Browser b = browse(t_.root());
    b.open(2);   // docs
    b.select(1); // b.txt
    t_.file("docs/new.bin", 10000);
    // docs: 14500 bytes; 10000 is 69.0%, 3000 20.7%, 1000 6.9%, 500 3.4%; of R's 70524, 21%.
    check(b.refresh(),
          {"@/docs",
           {"      9.8K  69.0%        1   new.bin", "      2.9K  20.7%        1   a.txt",
            "     1000B   6.9%        1   b.txt", "      500B   3.4%        1   old/"},
           2, 0, "@/docs: 14.2K, 21% of @"},
          t_.root(), "refresh");
    EXPECT_EQ(scanned_.back(), t_.path("docs"));
    // The tree above follows: R is 70524 bytes (68.9K) in 8 files; 48000 is 68.1%,
    // 14500 20.6%, 8000 11.3%.
    check(b.up(),
          {"@",
           {"     46.9K  68.1%        2   media/", "     14.2K  20.6%        4   docs/",
            "      7.8K  11.3%        1 @ link", "       24B   0.0%        1   tiny", "        0B   0.0%        0 e empty/"},
           1, 0, "@: 68.9K in 8 files"},
          t_.root(), "up after the refresh");
    stop_next_ = true;
    BrowseView v = b.refresh();
    EXPECT_EQ(v.status, "scan stopped: " + t_.root() + " shown as before");
    EXPECT_EQ(v.lines(0, 1), (std::vector<std::string>{"     46.9K  68.1%        2   media/"}));
}

TEST_F(Journey, RefreshUnderDiskUsageScansTheWholeTreeAgain) {
    ScanSwitches du;
    du.disk_usage = true;
    Browser b = browse(t_.root(), du);
    const std::vector<ListEntry>& top = b.view().listing->entries;
    size_t media = 0;
    while (top[media].name != "media") ++media;
    b.open(media);
    const std::string at = b.view().listing->path;
    b.refresh();
    EXPECT_EQ(scanned_.back(), t_.root());  // the whole tree, not the directory alone
    EXPECT_EQ(b.view().listing->path, at);
}

TEST_F(Journey, ASwitchChangeScansTheDirectoryShownAgainAsANewPlace) {
    Browser b = browse(t_.root());
    b.select(3);  // tiny
    ScanSwitches s;
    s.no_follow = true;
    // Not followed, link counts nothing: R is 52524 bytes in 6 files; 48000 is 91.4%, 4500 8.6%.
    check(b.change_switches(s),
          {"@",
           {"     46.9K  91.4%        2   media/", "      4.4K   8.6%        3   docs/", "       24B   0.0%        1   tiny",
            "        0B   0.0%        0 e empty/", "        0B   0.0%        0 @ link"},
           2, 0, "@: 51.3K in 6 files"},
          t_.root(), "no-follow");
    check(b.back(), {"@", kRootBySize, 3, 0, kRootStatus}, t_.root(), "back to the followed scan");
}

TEST_F(Journey, BackToAPlaceWhoseTreeWasLetGoScansItAgain) {
    Browser b = browse(t_.root());
    b.select(3);  // tiny
    ScanSwitches s;
    for (int k = 0; k < 3; ++k) {  // three more trees: the first is let go
        s.no_follow = !s.no_follow;
        b.change_switches(s);
    }
    EXPECT_EQ(scans_, 4);
    b.back();
    b.back();
    EXPECT_EQ(scans_, 4);
    // Its scan stopped: the place before stays, and says so.
    stop_next_ = true;
    BrowseView v = b.back();
    EXPECT_EQ(scans_, 5);
    EXPECT_EQ(v.status, "scan stopped: " + t_.root() + " shown as before");
    EXPECT_TRUE(v.can_back);
    // Not followed there: link is the last of the five.
    EXPECT_EQ(v.lines(4, 1), (std::vector<std::string>{"        0B   0.0%        0 @ link"}));
    check(b.back(), {"@", kRootBySize, 3, 0, kRootStatus}, t_.root(), "back to the first, scanned again");
    EXPECT_EQ(scans_, 6);
    EXPECT_EQ(scanned_.back(), t_.root());
    EXPECT_FALSE(b.view().can_back);
}

TEST_F(Journey, SortsShownBeforeComeBackAsTheyWereAndARefreshSortsAfresh) {
    t_.file("same/b", 100);
    t_.file("same/a", 100);
    t_.file("same/B", 100);
    t_.file("same/c", 7);
    Browser b = browse(t_.path("same"));
    b.select(3);  // c
    // 100 of 307 is 32.6%, 7 2.3%; equal sizes by name, B before a in byte order.
    const std::string B = "      100B  32.6%        1   B", a = "      100B  32.6%        1   a",
                      bb = "      100B  32.6%        1   b", c = "        7B   2.3%        1   c";
    const char* const status = "@/same: 307B in 4 files";
    run_steps(b,
              {
                  {"size reversed", [](Browser& x) { return x.sort({SortKey::size, true}); },
                   {"@/same", {c, B, a, bb}, 0, 0, status}},
                  {"size again", [](Browser& x) { return x.sort({SortKey::size, false}); },
                   {"@/same", {B, a, bb, c}, 3, 0, status}},
                  {"name reversed", [](Browser& x) { return x.sort({SortKey::name, true}); },
                   {"@/same", {c, bb, a, B}, 0, 0, status}},
                  {"size reversed again", [](Browser& x) { return x.sort({SortKey::size, true}); },
                   {"@/same", {c, B, a, bb}, 0, 0, status}},
              },
              t_.root());
    // Scanned again with A among them: 100 of 407 is 24.6%, 7 1.7%; the orders shown before are not kept.
    t_.file("same/A", 100);
    const std::string A2 = "      100B  24.6%        1   A", B2 = "      100B  24.6%        1   B",
                      a2 = "      100B  24.6%        1   a", b2 = "      100B  24.6%        1   b",
                      c2 = "        7B   1.7%        1   c";
    const char* const status2 = "@/same: 407B in 5 files";
    run_steps(b,
              {
                  {"refresh", [](Browser& x) { return x.refresh(); }, {"@/same", {c2, A2, B2, a2, b2}, 0, 0, status2}},
                  {"name", [](Browser& x) { return x.sort({SortKey::name, false}); },
                   {"@/same", {A2, B2, a2, b2, c2}, 4, 0, status2}},
                  {"size", [](Browser& x) { return x.sort({SortKey::size, false}); },
                   {"@/same", {A2, B2, a2, b2, c2}, 4, 0, status2}},
                  {"name reversed", [](Browser& x) { return x.sort({SortKey::name, true}); },
                   {"@/same", {c2, b2, a2, B2, A2}, 0, 0, status2}},
              },
              t_.root());
}

// An ncdu export by hand: /r holds f (100), d/ (g 3000 with two names, h 250,
// bad/ unreadable), again/ read elsewhere, ex excluded, other/ on another
// file system, l a link. d is 3250 bytes, /r 3350.
const char* const kExport =
    "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\"},\n"
    "[{\"name\":\"/r\"},\n"
    "{\"name\":\"f\",\"asize\":100,\"dsize\":4096,\"mtime\":50},\n"
    "[{\"name\":\"d\",\"mtime\":70},{\"name\":\"g\",\"asize\":3000,\"ino\":5,\"hlnkc\":true,\"nlink\":2},"
    "{\"name\":\"h\",\"asize\":250},[{\"name\":\"bad\",\"read_error\":true}]],\n"
    "[{\"name\":\"again\",\"entered_elsewhere\":true}],\n"
    "{\"name\":\"ex\",\"excluded\":\"pattern\"},\n"
    "[{\"name\":\"other\",\"excluded\":\"otherfs\"}],\n"
    "{\"name\":\"l\",\"asize\":6,\"notreg\":true}]]\n";

TEST(ImportJourney, AnImportListsItsEntriesWithTheirMarksAndScansNothing) {
    ScanTree t;
    ImportError err;
    ASSERT_TRUE(import_scan_text(kExport, std::strlen(kExport), false, t, err, true)) << err.reason;
    scan_tree_totals(t);
    int scans = 0;
    Browser b(std::make_shared<ScanTree>(std::move(t)), "/r", ScanSwitches(),
              [&](const std::string&, const ScanSwitches&) {
                  ++scans;
                  return BrowseScan();
              },
              true);
    // 3250 of 3350 is 97.0%, 100 3.0%; the rest count nothing, by name.
    const std::vector<std::string> root = {
        "      3.2K  97.0%        2 . d/",      "      100B   3.0%        1   f",
        "        0B   0.0%        0 H again/", "        0B   0.0%        0 < ex",
        "        0B   0.0%        0 @ l",      "        0B   0.0%        0 > other/",
    };
    check(b.view(), {"/r", root, 0, 0, "/r: 3.3K in 3 files"}, "", "start");
    check(b.sort({SortKey::mtime, false}),
          {"/r", {root[0], root[1], root[2], root[3], root[4], root[5]}, 0, 0, "/r: 3.3K in 3 files"}, "",
          "by time: d 70, f 50, the rest unknown");
    b.sort(SortOrder());
    // 3000 of 3250 is 92.3%, 250 7.7%.
    const std::vector<std::string> d = {"      2.9K  92.3%        1 H g", "      250B   7.7%        1   h",
                                        "        0B   0.0%        0 ! bad/"};
    run_steps(b,
              {
                  {"open d", [](Browser& x) { return x.open(0); }, {"/r/d", d, 0, 0, "/r/d: 3.2K, 97% of /r"}},
                  {"open bad", [](Browser& x) { return x.open(2); }, {"/r/d", d, 2, 0, "bad: could not be read"}},
                  {"up", [](Browser& x) { return x.up(); }, {"/r", root, 0, 0, "/r: 3.3K in 3 files"}},
                  {"up above", [](Browser& x) { return x.up(); },
                   {"/r", root, 0, 0, "/r: nothing above the root of an import"}},
                  {"refresh", [](Browser& x) { return x.refresh(); },
                   {"/r", root, 0, 0, "/r: an import cannot be scanned again"}},
                  {"open again", [](Browser& x) { return x.open(2); },
                   {"/r", root, 2, 0, "again: read at another of its names"}},
                  {"open ex", [](Browser& x) { return x.open(3); }, {"/r", root, 3, 0, "ex: left out by a pattern"}},
                  {"open other", [](Browser& x) { return x.open(5); },
                   {"/r", root, 5, 0, "other: on another file system, not entered"}},
              },
              "");
    EXPECT_EQ(scans, 0);
}

TEST(ParentDirectory, IsTheLexicalParent) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib", "/usr"}, {"/usr", "/"}, {"/", ""}, {"big", "."}, {".", ".."}, {"a/..", "a/../.."}, {"/usr//", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(parent_directory(c.first), c.second) << c.first;
}

}  // namespace
