// The terminal browser's screen worked out without a terminal: each row's
// text at 80x24 and 40x12 against lines worked out by hand, names of every
// kind at their display width, and sizes too small to hold everything.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/tui_screen.h"

namespace {

ListEntry entry(const std::string& name, int64_t bytes, long files, bool dir, EntryMark mark = EntryMark::none) {
    ListEntry e;
    e.name = name;
    e.bytes = bytes;
    e.files = files;
    e.dir = dir;
    e.mark = mark;
    return e;
}

// /r: media/ 48000 in 2 files, link 8000, docs/ 4500 in 3, tiny 24, empty/,
// and three names of nothing: 60524 bytes in 7 files.
BrowseView root_view(size_t selected = 0) {
    auto l = std::make_shared<Listing>();
    l->path = "/r";
    l->bytes = 60524;
    l->files = 7;
    l->entries = {entry("media", 48000, 2, true),
                  entry("link", 8000, 1, false, EntryMark::not_file),
                  entry("docs", 4500, 3, true),
                  entry("tiny", 24, 1, false),
                  entry("empty", 0, 0, true, EntryMark::empty),
                  entry("esc\x1b[31mred", 0, 1, false),
                  entry("\xe6\x97\xa5\xe6\x9c\xac", 0, 1, false)};  // 日本, two wide characters
    BrowseView v;
    v.listing = l;
    v.selected = selected;
    return v;
}

std::vector<std::string> texts(const std::vector<ScreenRow>& rows) {
    std::vector<std::string> out;
    for (const ScreenRow& r : rows) out.push_back(row_text(r));
    return out;
}

std::string pad(std::string s, size_t width) {
    // Columns, not bytes: each of the two wide characters in the tests takes 3 bytes and 2 columns.
    size_t cols = 0;
    for (unsigned char c : s) cols += (c & 0xc0) != 0x80 ? ((c >= 0xe0) ? 2 : 1) : 0;
    s.append(width - cols, ' ');
    return s;
}

class TuiScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8")); }
};

TEST_F(TuiScreen, At80x24EveryColumnBarsFromTheSharesAndTheTotals) {
    // Shares: 48000/60524 = 79.3% (8 of 10 bar cells), 8000 13.2% (1), 4500 7.4% (1), 24 0.0%.
    std::vector<std::string> want = {
        "hoardix: /r  59.1K",
        "      SIZE               SHARE    FILES   NAME",
        "     46.9K [########  ]  79.3%        2   media/",
        "      7.8K [#         ]  13.2%        1 @ link",
        "      4.4K [#         ]   7.4%        3   docs/",
        "       24B [          ]   0.0%        1   tiny",
        "        0B [          ]   0.0%        0 e empty/",
        "        0B [          ]   0.0%        1   esc\\x1b[31mred",
        "        0B [          ]   0.0%        1   \xe6\x97\xa5\xe6\x9c\xac",
    };
    while (want.size() < 23) want.push_back("");
    want.push_back("total 59.1K, 7 entries, by size, largest first; ? keys");
    for (std::string& w : want) w = pad(w, 80);
    EXPECT_EQ(texts(tui_screen(root_view(), ScanSwitches(), TuiLook(), "", 80, 24)), want);
}

TEST_F(TuiScreen, At40x12TheBarAndTheCountGiveWayAndNamesKeepTheirEnd) {
    // 9 rows of entries; a name has 40 - 20 columns; the top line keeps the path's end.
    auto v = root_view(2);
    auto l = std::make_shared<Listing>(*v.listing);
    l->path = "/a/very/long/path/down/to/the/r";
    l->entries.push_back(entry("a-name-longer-than-twenty.txt", 0, 1, false));
    l->entries.push_back(entry("\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97"
                               "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97",
                               0, 1, false));  // 漢字 five times: 20 columns, just fits
    l->entries.push_back(entry("past the ninth row", 0, 1, false));
    v.listing = l;
    ScanSwitches sw;
    sw.disk_usage = true;
    sw.one_file_system = true;
    std::vector<std::string> want = {
        "hoardix: ...ng/path/down/to/the/r  59.1K",
        "      SIZE  SHARE   NAME",
        "     46.9K  79.3%   media/",
        "      7.8K  13.2% @ link",
        "      4.4K   7.4%   docs/",
        "       24B   0.0%   tiny",
        "        0B   0.0% e empty/",
        "        0B   0.0%   esc\\x1b[31mred",
        "        0B   0.0%   \xe6\x97\xa5\xe6\x9c\xac",
        "        0B   0.0%   ...r-than-twenty.txt",
        "        0B   0.0%   \xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97"
        "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97",
        "total 59.1K, 10 entries, by size, larges",
    };
    for (std::string& w : want) w = pad(w, 40);
    const auto rows = tui_screen(v, sw, TuiLook(), "", 40, 12);
    EXPECT_EQ(texts(rows), want);
    // The selected entry, docs, drawn as selected from edge to edge; the others not.
    ASSERT_EQ(rows.size(), 12u);
    for (const Cell& c : rows[4]) EXPECT_EQ(c.style, CellStyle::selected);
    for (const Cell& c : rows[3]) EXPECT_NE(c.style, CellStyle::selected);
}

// Names as the console report escapes them, then drawn at their width: no
// control byte and no byte that is not part of a character reaches the terminal.
struct NameCase {
    const char* name;
    const char* shown;  // the name column's text
    size_t cells;       // how many cells it takes (a wide character is one cell of two columns)
    size_t columns;     // how many columns of the terminal those take
};

TEST_F(TuiScreen, NamesAtTheirDisplayWidthEscapesAsTheConsoleReportWritesThem) {
    const NameCase cases[] = {
        {"plain", "plain", 5, 5},
        {"caf\xc3\xa9", "caf\xc3\xa9", 4, 4},                   // é, one column
        {"e\xcc\x81x", "e\xcc\x81x", 2, 2},                     // e and a combining acute: one cell
        {"\xe6\x97\xa5x", "\xe6\x97\xa5x", 2, 3},               // 日 takes two columns in one cell
        {"a\x1b[2Jb", "a\\x1b[2Jb", 9, 9},                      // an escape byte, written out
        {"tab\there", "tab\\there", 9, 9},
        {"bad\xff", "bad\\xff", 7, 7},                          // not UTF-8
        {"c1\xc2\x9b", "c1\\u009b", 8, 8},                      // a C1 control in UTF-8
        {"back\\slash", "back\\\\slash", 11, 11},                // so that no escape can be forged
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = std::make_shared<Listing>();
        l->path = "/r";
        l->entries = {entry(c.name, 0, 1, false)};
        BrowseView v;
        v.listing = l;
        TuiLook look;
        look.share = ShareShown::percent;
        const auto rows = tui_screen(v, ScanSwitches(), look, "", 60, 5);
        ASSERT_EQ(rows.size(), 5u);
        const ScreenRow& r = rows[2];
        // The fixed columns take 29 cells, the name follows, blanks fill the rest.
        std::string name;
        size_t cells = 0, name_columns = 0;
        for (size_t k = 29; k < r.size() && r[k].text != " "; ++k, ++cells) {
            name += r[k].text;
            name_columns += r[k].width;
        }
        EXPECT_EQ(name, c.shown);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(name_columns, c.columns);
        size_t columns = 0;
        for (const Cell& cell : r) columns += cell.width;
        EXPECT_EQ(columns, 60u);
    }
}

TEST_F(TuiScreen, WithoutUtf8EveryByteBeyondAsciiIsEscaped) {
    auto l = std::make_shared<Listing>();
    l->path = "/r";
    l->entries = {entry("\xe6\x97\xa5", 0, 1, false)};
    BrowseView v;
    v.listing = l;
    TuiLook look;
    look.share = ShareShown::percent;
    look.utf8 = false;
    EXPECT_EQ(row_text(tui_screen(v, ScanSwitches(), look, "", 60, 5)[2]),
              pad("        0B   0.0%        1   \\xe6\\x97\\xa5", 60));
}

// However small the terminal, each row is exactly its width and there are
// exactly its height of them: nothing wraps onto the next line.
TEST_F(TuiScreen, SmallTerminalsNeverOverflow) {
    const int sizes[][2] = {{1, 1}, {5, 1}, {5, 2}, {12, 3}, {20, 4}, {28, 6}, {41, 7}, {54, 8}, {79, 24}};
    for (const auto& s : sizes) {
        for (ShareShown share : {ShareShown::both, ShareShown::bar, ShareShown::percent}) {
            SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
            TuiLook look;
            look.share = share;
            for (const auto& rows : {tui_screen(root_view(6), ScanSwitches(), look, "", s[0], s[1]),
                                     tui_help_screen(look, s[0], s[1]),
                                     tui_progress_screen("/r", ScanProgress{3, 4096, "/r"}, look, s[0], s[1])}) {
                ASSERT_EQ(rows.size(), static_cast<size_t>(s[1]));
                for (const ScreenRow& r : rows) {
                    size_t columns = 0;
                    for (const Cell& c : r) columns += c.width;
                    EXPECT_EQ(columns, static_cast<size_t>(s[0]));
                }
            }
        }
    }
    // At 20 columns only the size, the mark and the name's end are left.
    EXPECT_EQ(row_text(tui_screen(root_view(), ScanSwitches(), TuiLook(), "", 20, 4)[2]), "  46.9K   media/    ");
}

// At 80x24, the size the keys are promised to show whole at, no line of the
// help is cut: each ends before the last column, which stays blank.
TEST_F(TuiScreen, EveryLineOfTheHelpFitsAnEightyColumnTerminal) {
    const std::vector<ScreenRow> rows = tui_help_screen(TuiLook(), 80, 24);
    ASSERT_EQ(rows.size(), 24u);
    for (const ScreenRow& r : rows) {
        const std::string text = row_text(r);
        ASSERT_EQ(text.size(), 80u);
        EXPECT_EQ(text.back(), ' ') << text;
    }
}

TEST_F(TuiScreen, TheBottomLineNamesTheSortAndTheSwitchesOrSaysWhatItIsGiven) {
    auto v = root_view();
    v.sort = SortOrder{SortKey::name, true};
    ScanSwitches sw;
    sw.disk_usage = true;
    sw.no_follow = true;
    sw.one_file_system = true;
    sw.excludes = {"*.o", "tmp"};
    EXPECT_EQ(row_text(tui_screen(v, sw, TuiLook(), "", 100, 24).back()),
              pad("total 59.1K, 7 entries, by name, Z first; disk usage, no-follow, -x, 2 excluded; ? keys", 100));
    EXPECT_EQ(row_text(tui_screen(v, sw, TuiLook(), "find: do", 100, 24).back()), pad("find: do", 100));
    const auto progress = tui_progress_screen("/r", ScanProgress{12, 1536, ""}, TuiLook(), 60, 5);
    EXPECT_EQ(row_text(progress[2]), pad("scanning: 12 dirs, 1.5K so far, reading /r", 60));
}

// The progress names the directory being read, escaped, and keeps its end
// when the line is short: "scanning: 12 dirs, 1.5K so far, reading " takes 40
// of the 60 columns, the 20 left are "..." and the path's last 17.
TEST_F(TuiScreen, TheProgressNamesTheDirectoryBeingRead) {
    const ScanProgress p{12, 1536, "/r/docs/esc\x1b[31mred/old/deeper-still"};
    EXPECT_EQ(row_text(tui_progress_screen("/r", ScanProgress{12, 1536, "/r/esc\x1b[31m"}, TuiLook(), 60, 5)[2]),
              pad("scanning: 12 dirs, 1.5K so far, reading /r/esc\\x1b[31m", 60));
    EXPECT_EQ(row_text(tui_progress_screen("/r", p, TuiLook(), 60, 5)[2]),
              "scanning: 12 dirs, 1.5K so far, reading .../old/deeper-still");
}

}  // namespace
