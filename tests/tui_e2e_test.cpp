// The terminal browser through a real terminal: the program in a tmux pane,
// its keys sent as the terminal encodes them, its screen read back and
// compared with lines worked out by hand from the sizes the tree is made of.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal.h"
#include "tests/support/tmux_pane.h"

namespace {

const std::string kParent = "the-parent-of-the-tree/";  // a long path, for the 40-column top line

const char* const kWide = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // 日本語: six columns
const char* const kEscName = "esc\x1b[31mred";                    // would turn the terminal red, sent raw

void set_mtime(const std::string& path, time_t t) {
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// T/R: docs/ (a.txt 3000, b.txt 1000, old/c.txt 500), media/ (big.iso 40000,
// clip 8000), tiny (24), link -> media/clip, empty/, 日本語 (2048), and a
// name with an escape sequence in it (100): followed, 62672 bytes (61.2K) in
// 9 files. Shares of R: media 76.6%, link 12.8%, docs 7.2%, 日本語 3.3%,
// esc 0.2%, tiny 0.0%.
class Tui : public ::testing::Test {
protected:
    void SetUp() override {
        t_.file(kParent + "R/docs/a.txt", 3000);
        t_.file(kParent + "R/docs/b.txt", 1000);
        t_.file(kParent + "R/docs/old/c.txt", 500);
        t_.file(kParent + "R/media/big.iso", 40000);
        t_.file(kParent + "R/media/clip", 8000);
        t_.file(kParent + "R/tiny", 24);
        t_.file((kParent + "R/") + kWide, 2048);
        t_.file((kParent + "R/") + kEscName, 100);
        t_.symlink(kParent + "R/link", "media/clip");
        t_.dir(kParent + "R/empty");
        // Newest first: esc, 日本語, link (clip's time, followed), tiny, media, docs, empty.
        set_mtime(t_.path((kParent + "R/") + kEscName), 6000);
        set_mtime(t_.path((kParent + "R/") + kWide), 5000);
        set_mtime(t_.path(kParent + "R/media/clip"), 4000);
        set_mtime(t_.path(kParent + "R/tiny"), 3000);
        set_mtime(t_.path(kParent + "R/media"), 2000);
        set_mtime(t_.path(kParent + "R/docs"), 1000);
        set_mtime(t_.path(kParent + "R/empty"), 500);
        parent_ = t_.path("the-parent-of-the-tree");
        root_ = parent_ + "/R";
    }

    // The program in a pane, the terminal's modes saved before and after, its status shown when it ends.
    std::unique_ptr<TmuxPane> start(const std::string& args, int w = 80, int h = 24, const std::string& env = "") {
        // The shell stays, so that the terminal can be read after the program has ended.
        std::string cmd = "stty -g > " + io_.path("before") + "; env " + env + " " + HOARDIX_BIN + " " + common_ + " --tui " +
                                args + "; echo rc=$?; stty -g > " + io_.path("after") + "; exec sleep 1000";
        // A trap of its own, which the program does not inherit: the shell outlives Ctrl+C.
        cmd = "trap true INT; " + cmd;
        return std::make_unique<TmuxPane>(w, h, cmd);
    }

    // After the program ended with status rc: the terminal as it was before.
    // A terminal without an alternate screen (vt100, the Linux console) keeps the last screen drawn.
    void expect_restored(const TmuxPane& p, const std::string& rc, bool alternate = true) {
        std::vector<std::string> last;
        ASSERT_TRUE(p.wait_for([&](const std::vector<std::string>& s) { return joined(s).find("rc=") != std::string::npos; },
                               &last))
            << joined(last);
        EXPECT_NE(joined(p.screen()).find("rc=" + rc), std::string::npos) << joined(p.screen());
        // Off the alternate screen, the cursor shown, the keypad and cursor keys in their normal modes.
        EXPECT_EQ(p.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"), "0 1 0 0");
        ASSERT_TRUE(p.wait_for([&](const std::vector<std::string>&) { return !slurp(io_.path("after")).empty(); }));
        EXPECT_EQ(slurp(io_.path("after")), slurp(io_.path("before")));
        // Nothing printed after leaving: the screen holds only what the test's shell wrote.
        if (!alternate) return;
        std::vector<std::string> shell = trimmed(p.screen());
        // The shell's word on SIGTERM and SIGHUP.
        if (!shell.empty() && (shell.front() == "Terminated" || shell.front() == "Hangup")) shell.erase(shell.begin());
        EXPECT_EQ(shell, std::vector<std::string>{"rc=" + rc});
    }

    std::vector<std::string> root_screen_80() const {
        std::vector<std::string> s = {
            "hoardix: " + root_ + "  61.2K",
            "      SIZE               SHARE    FILES   NAME",
            "     46.9K [########  ]  76.6%        2   media/",
            "      7.8K [#         ]  12.8%        1 @ link",
            "      4.4K [#         ]   7.2%        3   docs/",
            std::string("      2.0K [          ]   3.3%        1   ") + kWide,
            "      100B [          ]   0.2%        1   esc\\x1b[31mred",
            "       24B [          ]   0.0%        1   tiny",
            "        0B [          ]   0.0%        0 e empty/",
        };
        s.resize(23);
        s.push_back("total 61.2K, 7 entries, by size, largest first; ? keys");
        return s;
    }

    // At 40 columns the bar and the file count give way; 40 - 9 - 7 columns
    // for the path, which keeps its last 21 behind "...".
    std::vector<std::string> root_screen_40() const {
        return {
            "hoardix: ..." + root_.substr(root_.size() - 21) + "  61.2K",
            "      SIZE  SHARE   NAME",
            "     46.9K  76.6%   media/",
            "      7.8K  12.8% @ link",
            "      4.4K   7.2%   docs/",
            std::string("      2.0K   3.3%   ") + kWide,
            "      100B   0.2%   esc\\x1b[31mred",
            "       24B   0.0%   tiny",
            "        0B   0.0% e empty/",
            "",
            "",
            "total 61.2K, 7 entries, by size, largest",
        };
    }

    bool shows(const TmuxPane& p, const std::vector<std::string>& want) const {
        std::vector<std::string> last;
        const bool ok = p.wait_for_screen(want, &last);
        if (!ok) ADD_FAILURE() << "screen:\n" << joined(last) << "wanted:\n" << joined(want);
        return ok;
    }

    // Waits for a row equal to line (trailing blanks aside) at row.
    bool row_is(const TmuxPane& p, size_t row, const std::string& line) const {
        std::vector<std::string> last;
        const bool ok = p.wait_for_row(row, line, &last);
        if (!ok) ADD_FAILURE() << "row " << row << " is not \"" << line << "\" in:\n" << joined(last);
        return ok;
    }

    // The names of the entries on screen, in order.
    std::vector<std::string> names(const std::vector<std::string>& screen, size_t name_at) const {
        std::vector<std::string> out;
        const auto t = trimmed(screen);
        for (size_t i = 2; i + 1 < t.size() && t[i].size() > name_at; ++i) out.push_back(t[i].substr(name_at));
        return out;
    }

    bool order_is(const TmuxPane& p, const std::vector<std::string>& want) const {
        std::vector<std::string> last;
        const bool ok = p.wait_for([&](const std::vector<std::string>& s) { return names(s, 42) == want; }, &last);
        if (!ok) ADD_FAILURE() << "order wanted: " << joined(want) << "screen:\n" << joined(last);
        return ok;
    }

    TempTree t_, io_;  // the tree; the files the test's shell writes
    std::string common_;  // the common options, before --tui
    std::string root_, parent_;
};

TEST_F(Tui, TheFirstScreenAt80x24IsTheListingWorkedOutByHandAndQRestoresTheTerminal) {
    auto p = start(root_);
    shows(*p, root_screen_80());
    p->keys({"q"});
    expect_restored(*p, "0");
}

TEST_F(Tui, At40x12TheColumnsGiveWayAndAResizeRedrawsAtOnce) {
    auto p = start(root_, 80, 24);
    shows(*p, root_screen_80());
    p->resize(40, 12);
    shows(*p, root_screen_40());
    p->resize(80, 24);
    shows(*p, root_screen_80());
    p->keys({"q"});
    expect_restored(*p, "0");
}

TEST_F(Tui, StartedAt40x12) {
    auto p = start(root_, 40, 12);
    shows(*p, root_screen_40());
    p->keys({"Escape"});
    expect_restored(*p, "0");
}

// Through the terminal, at 40x12 (size, share and name: 20 columns for the
// name): fifteen wide characters take 30 columns, so the name keeps its last
// eight (16 columns) behind "...." (the dots fill the odd column); e and a
// combining acute take one column, so that "café-au-lait-noir-xy" just fits.
TEST_F(Tui, AWideNameKeepsItsEndAndACombiningMarkTakesNoColumn) {
    const std::string wide = "一二三四五六七八九十百千万億兆";
    t_.file("W/" + wide, 1000);
    t_.file("W/cafe\xcc\x81-au-lait-noir-xy", 500);
    auto p = start(t_.path("W"), 40, 12);
    row_is(*p, 2, "     1000B  66.7%   ....八九十百千万億兆");
    row_is(*p, 3, "      500B  33.3%   cafe\xcc\x81-au-lait-noir-xy");
    p->keys({"q"});
    expect_restored(*p, "0");
}

// Every key of the browser, each seen to do what it says on the screen.
TEST_F(Tui, EveryKey) {
    auto p = start(root_);
    shows(*p, root_screen_80());
    // j and Down step down, k and Up step up: Enter on link, a file, says so.
    p->keys({"j", "Enter"});
    row_is(*p, 23, "link: not a directory");
    p->keys({"Down", "Up", "k", "l"});  // back on media, l opens it
    row_is(*p, 0, "hoardix: " + root_ + "/media  46.9K");
    row_is(*p, 2, "     39.1K [########  ]  83.3%        1   big.iso");
    row_is(*p, 3, "      7.8K [##        ]  16.7%        1   clip");
    p->keys({"h"});  // up, selecting media
    row_is(*p, 0, "hoardix: " + root_ + "  61.2K");
    p->keys({"Down", "Down", "Right"});
    row_is(*p, 0, "hoardix: " + root_ + "/docs  4.4K");
    row_is(*p, 2, "      2.9K [#######   ]  66.7%        1   a.txt");
    row_is(*p, 3, "     1000B [##        ]  22.2%        1   b.txt");
    row_is(*p, 4, "      500B [#         ]  11.1%        1   old/");
    p->keys({"End", "Enter"});
    row_is(*p, 0, "hoardix: " + root_ + "/docs/old  500B");
    row_is(*p, 2, "      500B [##########] 100.0%        1   c.txt");
    p->keys({"BSpace"});
    row_is(*p, 0, "hoardix: " + root_ + "/docs  4.4K");
    p->keys({"Enter"});  // BackSpace selected old, where we came from
    row_is(*p, 0, "hoardix: " + root_ + "/docs/old  500B");
    p->keys({"Left", "Left"});  // up twice: the root, docs selected
    row_is(*p, 0, "hoardix: " + root_ + "  61.2K");
    p->keys({"Enter"});
    row_is(*p, 0, "hoardix: " + root_ + "/docs  4.4K");
    p->keys({"Left", "Home", "Enter"});
    row_is(*p, 0, "hoardix: " + root_ + "/media  46.9K");
    // Page Down goes a page (21 rows) down: past the last, so onto empty/.
    p->keys({"Left", "NPage", "Enter"});
    row_is(*p, 0, "hoardix: " + root_ + "/empty  0B");
    row_is(*p, 23, "total 0B, 0 entries, by size, largest first; ? keys");
    p->keys({"Left", "PPage", "Enter"});
    row_is(*p, 0, "hoardix: " + root_ + "/media  46.9K");
    p->keys({"Left"});
    // n by name (bytes: docs, empty, esc, link, media, tiny, 日本語), again reversed.
    p->keys({"n"});
    order_is(*p, {"docs/", "empty/", "esc\\x1b[31mred", "link", "media/", "tiny", kWide});
    row_is(*p, 23, "total 61.2K, 7 entries, by name, A first; ? keys");
    p->keys({"n"});
    order_is(*p, {kWide, "tiny", "media/", "link", "esc\\x1b[31mred", "empty/", "docs/"});
    row_is(*p, 23, "total 61.2K, 7 entries, by name, Z first; ? keys");
    // s by size, again smallest first.
    p->keys({"s"});
    order_is(*p, {"media/", "link", "docs/", kWide, "esc\\x1b[31mred", "tiny", "empty/"});
    p->keys({"s"});
    order_is(*p, {"empty/", "tiny", "esc\\x1b[31mred", kWide, "docs/", "link", "media/"});
    row_is(*p, 23, "total 61.2K, 7 entries, by size, smallest first; ? keys");
    // C by count: docs 3, media 2, the files of 1 by name, empty 0.
    p->keys({"C"});
    order_is(*p, {"docs/", "media/", "esc\\x1b[31mred", "link", "tiny", kWide, "empty/"});
    // M by time, newest first.
    p->keys({"M"});
    order_is(*p, {"esc\\x1b[31mred", kWide, "link", "tiny", "media/", "docs/", "empty/"});
    row_is(*p, 23, "total 61.2K, 7 entries, by time, newest first; ? keys");
    p->keys({"M"});
    order_is(*p, {"empty/", "docs/", "media/", "tiny", "link", kWide, "esc\\x1b[31mred"});
    p->keys({"s"});
    // g: the bar alone, then the percent alone, then both again.
    p->keys({"g"});
    row_is(*p, 1, "      SIZE" + std::string(17, ' ') + "FILES   NAME");
    row_is(*p, 2, "     46.9K [########  ]        2   media/");
    p->keys({"g"});
    row_is(*p, 1, "      SIZE  SHARE    FILES   NAME");
    row_is(*p, 2, "     46.9K  76.6%        2   media/");
    p->keys({"g"});
    row_is(*p, 2, "     46.9K [########  ]  76.6%        2   media/");
    // a: sizes on disk (a scan again), and back to lengths; see ASwitches... for the figures.
    p->keys({"a"});
    row_is(*p, 23, "sizes on disk: the tree scanned again");
    p->keys({"a"});
    row_is(*p, 23, "lengths: the tree scanned again");
    row_is(*p, 0, "hoardix: " + root_ + "  61.2K");
    // r: the directory scanned again, a file made meanwhile in the listing.
    t_.file(kParent + "R/new", 10000);  // 72672 bytes: 71.0K; 10000 is 9.8K, 13.8%, 1 bar cell
    p->keys({"r"});
    row_is(*p, 0, "hoardix: " + root_ + "  71.0K");
    row_is(*p, 3, "      9.8K [#         ]  13.8%        1   new");
    // /: typed letters select the first name that starts with them.
    p->keys({"/"});
    row_is(*p, 23, "find:");
    p->keys({"ti"}, true);
    row_is(*p, 23, "find: ti");
    p->keys({"Enter", "Enter"});
    row_is(*p, 23, "tiny: not a directory");
    // ?: the help, every key; any key goes back.
    p->keys({"?"});
    row_is(*p, 0, "hoardix: keys");
    row_is(*p, 4, "  Enter, Right, l      open the selected directory");
    row_is(*p, 7, "  c                    sort by change, with --compare (again: reversed)");
    row_is(*p, 13, "  q, Escape            quit");
    p->keys({"x"});
    row_is(*p, 0, "hoardix: " + root_ + "  71.0K");
    // Up above the root asks first; anything but y keeps the listing.
    p->keys({"h"});
    row_is(*p, 23, "scan the directory above, " + parent_ + "? (y/N)");
    p->keys({"n"});
    row_is(*p, 23, "total 71.0K, 8 entries, by size, largest first; ? keys");
    p->keys({"BSpace", "y"});
    row_is(*p, 0, "hoardix: " + parent_ + "  71.0K");
    p->keys({"Enter"});  // R, the directory we came from, is selected
    row_is(*p, 0, "hoardix: " + root_ + "  71.0K");
    p->keys({"q"});
    expect_restored(*p, "0");
}

// The tree holds one total a directory: a is a scan of the whole tree again,
// the directory shown and its selection found again in it, so that Left still
// goes up within the tree. On disk (4096-byte blocks) each file of docs takes
// a block: 12288 bytes, 12.0K, a third each (3 bar cells), by name among
// equals. The root: link reaches clip first (the root's own files before
// media), so media keeps big.iso's 40960; 12288 + 40960 + 8192 + 3 x 4096 =
// 73728, 72.0K.
TEST_F(Tui, ASwitchesToSizesOnDiskKeepingThePlaceAndTheSelection) {
    auto p = start(root_);
    shows(*p, root_screen_80());
    p->keys({"Down", "Down", "Enter", "Down"});  // docs, b.txt selected
    row_is(*p, 3, "     1000B [##        ]  22.2%        1   b.txt");
    p->keys({"a"});
    row_is(*p, 23, "sizes on disk: the tree scanned again");
    row_is(*p, 0, "hoardix: " + root_ + "/docs  12.0K");
    row_is(*p, 2, "      4.0K [###       ]  33.3%        1   a.txt");
    row_is(*p, 3, "      4.0K [###       ]  33.3%        1   b.txt");
    row_is(*p, 4, "      4.0K [###       ]  33.3%        1   old/");
    p->keys({"Enter"});
    row_is(*p, 23, "b.txt: not a directory");
    p->keys({"Left"});  // no question: the root is the tree's
    row_is(*p, 0, "hoardix: " + root_ + "  72.0K");
    row_is(*p, 23, "total 72.0K, 7 entries, by size, largest first; disk usage; ? keys");
    row_is(*p, 2, "     40.0K [######    ]  55.6%        1   media/");
    row_is(*p, 3, "     12.0K [##        ]  16.7%        3   docs/");
    p->keys({"Enter"});  // docs, where Left came from
    row_is(*p, 0, "hoardix: " + root_ + "/docs  12.0K");
    p->keys({"Down", "a"});
    row_is(*p, 23, "lengths: the tree scanned again");
    row_is(*p, 0, "hoardix: " + root_ + "/docs  4.4K");
    p->keys({"Enter"});
    row_is(*p, 23, "b.txt: not a directory");
    p->keys({"q"});
    expect_restored(*p, "0");
}

// --min-size hides the smaller entries, as in --list and the window's
// listing; the keys move over the rows shown. -n does not apply: a browser
// shows every entry (of at least the size), the rest a scroll away.
TEST_F(Tui, MinSizeHidesSmallerEntriesAndNLimitsNothing) {
    auto p = start(root_ + " -n 2 --min-size 2K");
    std::vector<std::string> want = root_screen_80();
    want.erase(want.begin() + 6, want.begin() + 9);  // esc 100B, tiny 24B, empty 0B: under 2048
    want.insert(want.end() - 1, {"", "", ""});
    want.back() = "total 61.2K, 4 of 7 entries, by size, largest first; min size 2.0K; ? keys";
    shows(*p, want);
    p->keys({"End", "Enter"});  // the last shown, not empty/
    row_is(*p, 23, std::string(kWide) + ": not a directory");
    p->keys({"Up", "Up", "Enter"});
    row_is(*p, 23, "link: not a directory");
    p->keys({"Up", "Enter"});  // media: big.iso and clip, both shown
    row_is(*p, 0, "hoardix: " + root_ + "/media  46.9K");
    row_is(*p, 23, "total 46.9K, 2 entries, by size, largest first; min size 2.0K; ? keys");
    // By name the hidden entries lie among the shown (docs, empty, esc, link,
    // media, tiny, 日本語): two steps up from media pass over esc and empty.
    p->keys({"Left", "n"});
    row_is(*p, 2, "      4.4K [#         ]   7.2%        3   docs/");
    p->keys({"Up", "Up", "Enter"});  // docs, by name: a.txt alone is 2048 or more
    row_is(*p, 0, "hoardix: " + root_ + "/docs  4.4K");
    row_is(*p, 2, "      2.9K [#######   ]  66.7%        1   a.txt");
    row_is(*p, 3, "");
    row_is(*p, 23, "total 4.4K, 1 of 3 entries, by name, A first; min size 2.0K; ? keys");
    p->keys({"End", "Enter"});
    row_is(*p, 23, "a.txt: not a directory");
    p->keys({"q"});
    expect_restored(*p, "0");
}

// The terminal's own encodings of the keys, decoded by the terminal library.
TEST_F(Tui, Vt100AndTheLinuxConsole) {
    for (const char* term : {"vt100", "linux"}) {
        SCOPED_TRACE(term);
        auto p = start(root_, 80, 24, std::string("TERM=") + term);
        shows(*p, root_screen_80());
        p->keys({"Down", "Down", "Enter"});
        row_is(*p, 0, "hoardix: " + root_ + "/docs  4.4K");
        if (std::string(term) == "linux") {  // a vt100 has no Home, End or Page keys
            p->keys({"Left", "End", "Right"});
            row_is(*p, 0, "hoardix: " + root_ + "/empty  0B");
            p->keys({"Left", "Home", "NPage", "PPage", "Enter"});
        } else {
            p->keys({"Left", "Down", "Right"});
            row_is(*p, 23, std::string(kWide) + ": not a directory");
            p->keys({"Up", "Up", "Up", "Up", "Up", "Enter"});
        }
        row_is(*p, 0, "hoardix: " + root_ + "/media  46.9K");
        p->keys({"Escape"});
        expect_restored(*p, "0", false);
    }
}

// In percent alone the listing is --list's, line for line, under the same switches and sort.
TEST_F(Tui, TheSameListingAsList) {
    const std::vector<std::vector<std::string>> runs = {{},
                                                        {"--sort", "name"},
                                                        {"--sort", "count", "--reverse"},
                                                        {"--disk-usage"},
                                                        {"--no-follow", "--sort", "mtime"},
                                                        {"--min-size", "2K", "--sort", "name"}};
    for (const auto& opts : runs) {
        std::string args;
        for (const std::string& o : opts) args += " " + o;
        SCOPED_TRACE(args);
        std::vector<std::string> list_args = {"--list", root_};
        list_args.insert(list_args.end(), opts.begin(), opts.end());
        // On a terminal, so that names are escaped as a terminal shows them.
        std::string listed = run_on_terminal(list_args, {{"LANG", "C.UTF-8"}});
        for (size_t r; (r = listed.find('\r')) != std::string::npos;) listed.erase(r, 1);
        std::vector<std::string> want = split_lines(listed);
        ASSERT_GE(want.size(), 3u) << listed;
        want.erase(want.begin());  // "listed ...": the top line says it otherwise
        auto p = start(root_ + args);
        row_is(*p, 1, "      SIZE               SHARE    FILES   NAME");  // keys typed during the scan are not kept
        p->keys({"g", "g"});
        std::vector<std::string> last;
        const bool same = p->wait_for(
            [&](const std::vector<std::string>& s) {
                auto t = trimmed(s);
                return t.size() > want.size() && std::vector<std::string>(t.begin() + 1, t.begin() + 1 + want.size()) ==
                                                     trimmed(want);
            },
            &last);
        EXPECT_TRUE(same) << "screen:\n" << joined(last) << "--list:\n" << joined(want);
        p->keys({"q"});
        expect_restored(*p, "0");
    }
}

// The progress names the directory being read, not only the root: with two
// readers, the root's subdirectories are read by the one they were handed to.
// Every line seen while it scans names a directory of the tree by its path.
TEST_F(Tui, ScanProgressNamesTheDirectoryBeingRead) {
    auto p = start(root_, 80, 24, "HOARDIX_TEST_DIR_DELAY_MS=300 HOARDIX_THREADS=2");
    // The line keeps the path's end, after "...".
    const std::vector<std::string> dirs = {"/R", "/R/docs", "/R/docs/old", "/R/media", "/R/empty"};
    const auto names_dir = [&](const std::string& row) {
        for (const std::string& d : dirs)
            if (row.size() >= d.size() && row.compare(row.size() - d.size(), d.size(), d) == 0) return true;
        return false;
    };
    std::vector<std::string> seen, last;
    bool below_root = false;
    const bool listed = p->wait_for(
        [&](const std::vector<std::string>& s) {
            const auto t = trimmed(s);
            if (t.size() > 2 && t[2].rfind("scanning: ", 0) == 0) {
                if (seen.empty() || seen.back() != t[2]) seen.push_back(t[2]);
                below_root = below_root || (names_dir(t[2]) && t[2].compare(t[2].size() - 2, 2, "/R") != 0);
            }
            return t.size() > 1 && t[1] == "      SIZE               SHARE    FILES   NAME";
        },
        &last);
    ASSERT_TRUE(listed) << joined(last);
    EXPECT_TRUE(below_root) << joined(seen);
    for (const std::string& row : seen) {
        EXPECT_NE(row.find(" dirs, "), std::string::npos) << row;
        EXPECT_NE(row.find(" so far, reading ..."), std::string::npos) << row;
        EXPECT_TRUE(names_dir(row)) << row;
    }
    p->keys({"q"});
    expect_restored(*p, "0");
}

TEST_F(Tui, QWhileScanningStopsTheScanAndEnds) {
    auto p = start(root_, 80, 24, "HOARDIX_TEST_DIR_DELAY_MS=300 HOARDIX_THREADS=1");
    row_is(*p, 23, "q or Escape stops the scan");
    ASSERT_TRUE(p->wait_for([](const std::vector<std::string>& s) { return s.size() > 2 && s[2].rfind("scanning: ", 0) == 0; }));
    p->keys({"q"});
    expect_restored(*p, "0");
}

TEST_F(Tui, CtrlCWhileScanningEndsWithTheTerminalRestored) {
    auto p = start(root_, 80, 24, "HOARDIX_TEST_DIR_DELAY_MS=300 HOARDIX_THREADS=1");
    row_is(*p, 23, "q or Escape stops the scan");
    p->keys({"C-c"});
    expect_restored(*p, "130");
}

TEST_F(Tui, SigtermRestoresTheTerminal) {
    auto p = start(root_);
    shows(*p, root_screen_80());
    const int pid = p->child_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    expect_restored(*p, "143");
}

// SIGINT and SIGHUP while browsing, as SIGTERM: the terminal restored, then the end by that signal.
TEST_F(Tui, SigintAndSighupRestoreTheTerminal) {
    for (int sig : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        auto p = start(root_);
        shows(*p, root_screen_80());
        const int pid = p->child_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, sig), 0);
        expect_restored(*p, std::to_string(128 + sig));
    }
}

TEST_F(Tui, TheProgramEndsWhenItsTerminalGoesAway) {
    auto p = start(root_);
    shows(*p, root_screen_80());
    const int pid = p->child_pid();
    ASSERT_GT(pid, 0);
    p->kill();
    // Gone, or left only for its parent to reap: not spinning on a terminal that is no more.
    EXPECT_TRUE(p->wait_for([&](const std::vector<std::string>&) {
        const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
        const size_t paren = stat.rfind(')');
        return stat.empty() || (paren != std::string::npos && stat.compare(paren + 2, 1, "Z") == 0);
    }));
}

TEST_F(Tui, AnNcduExportBrowsesAsItsListing) {
    const std::string exported = io_.path("R.json");
    ProcOutput n = run_program("ncdu", {"-0", "-o", exported, root_});
    ASSERT_EQ(n.status, 0) << n.err;
    ProcOutput listed = run_hoardix({"--import", exported, "--list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> want = split_lines(listed.out);
    want.erase(want.begin());
    for (std::string& w : want)  // the one name not written as a terminal shows it
        if (w.find("esc\x1b") != std::string::npos) w.replace(w.find("\x1b"), 1, "\\x1b");
    auto p = start("--import " + exported);
    row_is(*p, 1, "      SIZE               SHARE    FILES   NAME");
    p->keys({"g", "g"});
    std::vector<std::string> last;
    const bool same = p->wait_for(
        [&](const std::vector<std::string>& s) {
            auto t = trimmed(s);
            return t.size() > want.size() &&
                   std::vector<std::string>(t.begin() + 1, t.begin() + 1 + want.size()) == trimmed(want);
        },
        &last);
    EXPECT_TRUE(same) << "screen:\n" << joined(last) << "--list:\n" << joined(want);
    // ncdu does not follow the link, which counts nothing; media is as scanned: 48000 of 54672 is 87.8%.
    row_is(*p, 2, "     46.9K  87.8%        2   media/");
    row_is(*p, 8, "        0B   0.0%        0 @ link");
    // The export records sizes on disk too: a reads it again, in docs as it
    // was, b.txt selected. On disk each file takes its 4096-byte blocks (the
    // link none): docs 12288 (12.0K), media 49152 (48.0K) of 73728 (72.0K), 66.7%.
    p->keys({"Down", "Enter", "Down", "a"});
    row_is(*p, 23, "sizes on disk: the export read again");
    row_is(*p, 0, "hoardix: " + root_ + "/docs  12.0K");
    p->keys({"Enter"});
    row_is(*p, 23, "b.txt: not a directory");
    p->keys({"Left"});
    row_is(*p, 0, "hoardix: " + root_ + "  72.0K");
    row_is(*p, 2, "     48.0K  66.7%        2   media/");
    row_is(*p, 23, "total 72.0K, 7 entries, by size, largest first; disk usage; ? keys");
    p->keys({"a"});
    row_is(*p, 23, "lengths: the export read again");
    row_is(*p, 2, "     46.9K  87.8%        2   media/");
    // An import has no disk to scan again.
    p->keys({"r"});
    row_is(*p, 23, (root_ + ": an import cannot be scanned again").substr(0, 80));
    p->keys({"q"});
    expect_restored(*p, "0");
}

TEST_F(Tui, PrintOnExitPrintsTheDirectoryLastShown) {
    const std::string cmd = std::string(HOARDIX_BIN) + " --tui --print-on-exit " + root_ + " > " + io_.path("out") +
                            "; echo rc=$?; exec sleep 1000";
    TmuxPane p(80, 24, cmd);
    shows(p, root_screen_80());
    p.keys({"Down", "Down", "Enter"});
    row_is(p, 0, "hoardix: " + root_ + "/docs  4.4K");
    p.keys({"q"});
    ASSERT_TRUE(p.wait_for([](const std::vector<std::string>& s) { return joined(s).find("rc=0") != std::string::npos; }));
    EXPECT_EQ(slurp(io_.path("out")), root_ + "/docs\n");
}

TEST_F(Tui, NotATerminal) {
    for (const ProcOptions& o : {ProcOptions(), ProcOptions{{}, {}, "", "q"}}) {
        ProcOutput r = run_hoardix({"--tui", root_}, o);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "hoardix: error: --tui needs a terminal on standard input and output\n");
    }
}

// The background colour (48;5;N) or foreground (38;5;N) in force at byte at of a styled row.
std::string colour_at(const std::string& row, size_t at, const char* which) {
    const size_t k = row.rfind(which, at);
    return k == std::string::npos ? std::string() : row.substr(k, row.find('m', k) - k);
}

// Whether row sets one of the eight colours, foreground or background ("\x1b[31m", "\x1b[44m").
bool eight_colour(const std::string& row) {
    for (size_t k = row.find("\x1b["); k != std::string::npos; k = row.find("\x1b[", k + 1))
        if (k + 4 < row.size() && (row[k + 2] == '3' || row[k + 2] == '4') && row[k + 3] >= '0' && row[k + 3] <= '7' &&
            row[k + 4] == 'm')
            return true;
    return false;
}

// A theme's palette on a terminal of 256 colours: the selection and the bars
// each in a colour of their own, apart from the text's; with NO_COLOR, no colour at all.
TEST_F(Tui, ThemesAndNoColor) {
    common_ = "--theme dracula";
    auto p = start(root_, 80, 24, "TERM=xterm-256color");
    shows(*p, root_screen_80());
    const std::vector<std::string> styled = p->styled_screen();
    ASSERT_GE(styled.size(), 4u);
    // Row 2 (media) is selected, row 3 (link) is not; link's one bar cell is its "[#".
    const std::string& selected = styled[2];
    const std::string& plain = styled[3];
    ASSERT_NE(plain.find("@ link"), std::string::npos);
    const std::string sel_bg = colour_at(selected, selected.find("46.9K"), "48;5;");
    const std::string text_bg = colour_at(plain, plain.find("7.8K"), "48;5;");
    const std::string text_fg = colour_at(plain, plain.find("7.8K"), "38;5;");
    const size_t hash = plain.find('#');
    ASSERT_NE(hash, std::string::npos) << plain;
    const std::string bar_fg = colour_at(plain, hash, "38;5;");
    EXPECT_FALSE(sel_bg.empty()) << selected;
    EXPECT_FALSE(text_bg.empty()) << plain;
    EXPECT_NE(sel_bg, text_bg);
    EXPECT_NE(bar_fg, text_fg);
    p->keys({"q"});
    expect_restored(*p, "0");

    common_.clear();
    auto mono = start(root_, 80, 24, "TERM=xterm-256color NO_COLOR=1");
    shows(*mono, root_screen_80());
    for (const std::string& row : mono->styled_screen()) {
        EXPECT_EQ(row.find("38;5;"), std::string::npos) << row;
        EXPECT_EQ(row.find("48;5;"), std::string::npos) << row;
        EXPECT_FALSE(eight_colour(row)) << row;  // nor one of the eight
    }
    // The selection is still seen: in reverse video.
    EXPECT_NE(mono->styled_screen()[2].find("\x1b[7m"), std::string::npos) << mono->styled_screen()[2];
    mono->keys({"q"});
    expect_restored(*mono, "0");
}

}  // namespace
