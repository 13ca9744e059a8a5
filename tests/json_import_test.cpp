// The reader of saved scans on what it must take and what it must refuse:
// exports as ncdu and gdu write them, and hostile or broken files, each
// refused with its reason and the byte where reading stopped.
#include <gtest/gtest.h>

#include <string>

#include "scan/disk_usage.h"
#include "scan/json_import.h"

namespace {

const std::string kHead = "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1},\n";

struct Totals {
    int64_t bytes;
    long files;
    // Directories only: files add to their directory's sums and get no node of their own.
    size_t nodes;
};

Totals read_totals(const std::string& text, bool disk_usage) {
    ScanTree t;
    ImportError e;
    EXPECT_TRUE(import_scan_text(text.data(), text.size(), disk_usage, t, e)) << e.reason << " at " << e.offset;
    // The failed EXPECT above does not stop the function, so an import that left no nodes must
    // return before nodes[0] is read. The -1 values match no expected total.
    if (t.nodes.empty()) return Totals{-1, -1, 0};
    if (disk_usage) count_first_file_meetings(t);
    scan_tree_totals(t);
    return Totals{t.nodes[0].bytes, t.nodes[0].files, t.nodes.size()};
}

TEST(JsonImport, CountsRegularFilesAsAScanDoes) {
    // Two links of one file in two directories, a link and a fifo (notreg),
    // an excluded directory with contents, and a sparse file.
    std::string text = kHead +
                       "[{\"name\":\"/r\",\"asize\":4096,\"dsize\":4096,\"dev\":7},\n"
                       "{\"name\":\"s\",\"asize\":1000000},\n"
                       "[{\"name\":\"a\",\"asize\":4096,\"dsize\":4096},\n"
                       "{\"name\":\"f\",\"asize\":100,\"dsize\":4096,\"ino\":5,\"hlnkc\":true,\"nlink\":2}],\n"
                       "[{\"name\":\"b\",\"asize\":4096,\"dsize\":4096},\n"
                       "{\"name\":\"g\",\"asize\":100,\"dsize\":4096,\"ino\":5,\"hlnkc\":true,\"nlink\":2},\n"
                       "{\"name\":\"l\",\"asize\":6,\"notreg\":true},{\"name\":\"p\",\"notreg\":true},\n"
                       "[{\"name\":\"x\",\"excluded\":\"pattern\"},{\"name\":\"big\",\"asize\":999}],\n"
                       "{\"name\":\"o\",\"excluded\":\"otherfs\"}]]]";
    // Lengths come from asize: 1000000 for s and 100 each for f and g make 1000200 in three files.
    // The entries l and p, the excluded ones and the directories' own 4096 add nothing, and big is
    // lost with its excluded parent x.
    Totals lengths = read_totals(text, false);
    EXPECT_EQ(lengths.bytes, 1000200);
    EXPECT_EQ(lengths.files, 3);
    EXPECT_EQ(lengths.nodes, 3u);  // the root, a and b
    // Disk usage comes from dsize. The entry s has none and adds 0 bytes but still counts as a
    // file; f and g share inode 5, so they are taken once: 4096 bytes, 2 files.
    Totals on_disk = read_totals(text, true);
    EXPECT_EQ(on_disk.bytes, 4096);
    EXPECT_EQ(on_disk.files, 2);
}

TEST(JsonImport, GduExportWithOtherFieldsAndOrder) {
    std::string text =
        "[1,2,{\"progname\":\"gdu\",\"progver\":\"5.22.0\",\"timestamp\":1797936108},\n"
        "[{\"name\":\"/t\",\"mtime\":1797936108},\n"
        "[{\"name\":\"a\",\"mtime\":1797936019},\n"
        "{\"name\":\"f\",\"asize\":100000,\"dsize\":102400,\"mtime\":1797936019}],\n"
        "{\"name\":\"z\",\"asize\":7,\"dsize\":4096,\"mtime\":-1.5e3,\"extra\":[{\"k\":[1,{}]},null,\"s\"]}]]\n";
    // 100000 for f plus 7 for z; by dsize it is 102400 + 4096 = 106496. The unknown key extra with
    // its nested value and the negative, fractional mtime must be passed over without an error.
    Totals t = read_totals(text, false);
    EXPECT_EQ(t.bytes, 100007);
    EXPECT_EQ(t.files, 2);
    EXPECT_EQ(read_totals(text, true).bytes, 106496);
}

TEST(JsonImport, NamesAreBytes) {
    // A raw byte that is not UTF-8, an escaped control byte and a surrogate pair.
    std::string text = kHead + "[{\"name\":\"/r\"},[{\"name\":\"\xff\\u0001\\ud83d\\ude00\"}]]]";
    ScanTree t;
    ImportError e;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, e)) << e.reason;
    ASSERT_EQ(t.nodes.size(), 2u);
    EXPECT_EQ(t.nodes[1].name, "\xff\x01\xf0\x9f\x98\x80");
}

TEST(JsonImport, UnreadableDirectoryWithoutEntriesIsNotOpened) {
    std::string text = kHead + "[{\"name\":\"/r\"},[{\"name\":\"d\",\"read_error\":true}],"
                               "[{\"name\":\"e\",\"read_error\":true},{\"name\":\"f\",\"asize\":3}]]]";
    ScanTree t;
    ImportError e;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, e)) << e.reason;
    ASSERT_EQ(t.nodes.size(), 3u);
    // Both directories carry read_error, but e lists f, so something was read from it and it
    // counts as opened.
    EXPECT_FALSE(t.nodes[1].opened);
    EXPECT_TRUE(t.nodes[2].opened);
}

struct Hostile {
    const char* what;
    std::string text;
    std::string reason;
    // Byte index into text, counted from 0. Input that ends too early is reported at text.size().
    uint64_t offset;
};

// Opens depth directories inside one another and closes none, so the reader must stop at its depth
// limit before it reaches the end. The offset in the table counts on 14 bytes for the root and 14
// for each level.
std::string nested(size_t depth) {
    std::string s = kHead + "[{\"name\":\"/r\"}";
    for (size_t i = 0; i < depth; ++i) s += ",[{\"name\":\"d\"}";
    return s;
}

std::string deep_value(size_t depth) { return kHead + "[{\"name\":\"/r\",\"x\":" + std::string(depth, '[') + "]]]"; }

// Defined after kHead and before kHostile, because objects initialised at run time are set up in
// their order of definition.
const size_t kHeadSize = kHead.size();

const Hostile kHostile[] = {
    {"empty", "", "the file ends too early", 0},
    {"not JSON", "hello", "not a JSON export (it does not begin with '[')", 0},
    {"only blanks", " \n\t", "the file ends too early", 3},
    {"truncated", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"asi", "the file ends too early", kHeadSize + 31},
    {"truncated string", kHead + "[{\"name\":\"/r", "the file ends too early", kHeadSize + 12},
    {"major version 2", "[2,0,{},[{\"name\":\"/r\"}]]", "the format's major version is not 1", 1},
    {"no metadata", "[1,2,[{\"name\":\"/r\"}]]", "the metadata object is expected", 5},
    {"root an object", "[1,2,{},{\"name\":\"/r\"}]", "the root directory is expected", 8},
    {"data after the end", "[1,2,{},[{\"name\":\"/r\"}]] x", "data after the end of the export", 25},
    {"asize 2^63", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":9223372036854775808}]]",
     "a number is out of range", kHeadSize + 35},
    {"ino past 2^64", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"ino\":18446744073709551616}]]",
     "a number is out of range", kHeadSize + 33},
    {"negative size", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"dsize\":-1}]]", "a size or number is negative",
     kHeadSize + 35},
    {"fraction", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":1.5}]]", "a number is not a whole number",
     kHeadSize + 35},
    {"sum past 2^63",
     kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":9223372036854775807},[{\"name\":\"d\"},{\"name\":\"g\",\"asize\":1}]]]",
     "the sizes add up past 2^63", kHeadSize + 70},
    {"name a number", kHead + "[{\"name\":\"/r\"},{\"name\":7}]]", "\"name\" is not a string", kHeadSize + 23},
    {"asize a string", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"asize\":\"7\"}]]", "a number is expected",
     kHeadSize + 35},
    {"hlnkc a number", kHead + "[{\"name\":\"/r\"},{\"name\":\"f\",\"hlnkc\":1}]]", "a true or false is expected",
     kHeadSize + 35},
    {"no name", kHead + "[{\"name\":\"/r\"},{\"asize\":1}]]", "an entry has no name", kHeadSize + 15},
    {"empty name", kHead + "[{\"name\":\"/r\"},{\"name\":\"\"}]]", "an entry has an empty name", kHeadSize + 15},
    {"name with a slash", kHead + "[{\"name\":\"/r\"},[{\"name\":\"a/b\"}]]",
     "an entry's name holds \"/\" or is \".\" or \"..\"", kHeadSize + 16},
    {"name ..", kHead + "[{\"name\":\"/r\"},{\"name\":\"..\"}]]", "an entry's name holds \"/\" or is \".\" or \"..\"",
     kHeadSize + 15},
    {"NUL in a name", kHead + "[{\"name\":\"/r\"},{\"name\":\"a\\u0000b\"}]]", "a string holds a NUL byte",
     kHeadSize + 25},
    {"bad escape", kHead + "[{\"name\":\"/r\"},{\"name\":\"a\\qb\"}]]", "bad escape in a string", kHeadSize + 25},
    {"deep and cut short", nested(70000), "the file ends too early", kHeadSize + 14 + 70000 * 14},
    {"values nest too deeply", deep_value(100000), "values nest too deeply", kHeadSize + 18 + 256},
};

TEST(JsonImport, ReadsAsDeepATreeAsAScanMakes) {
    // 70,000 levels, past any bound a reader recursing on the C stack could
    // keep: the root and one directory a level, each holding one 3-byte file.
    const size_t levels = 70000;
    std::string text = kHead + "[{\"name\":\"/r\"}";
    for (size_t i = 0; i < levels; ++i) text += ",[{\"name\":\"d\"},{\"name\":\"f\",\"asize\":3}";
    text += std::string(levels + 1, ']') + "]";
    ScanTree t;
    ImportError e;
    ASSERT_TRUE(import_scan_text(text.data(), text.size(), false, t, e)) << e.reason << " at " << e.offset;
    scan_tree_totals(t);
    ASSERT_EQ(t.nodes.size(), levels + 1);
    EXPECT_EQ(t.nodes[0].bytes, static_cast<int64_t>(3 * levels));
    EXPECT_EQ(t.nodes[0].files, static_cast<long>(levels));
    EXPECT_EQ(t.nodes[levels].parent, levels - 1);
    EXPECT_EQ(t.nodes[levels].bytes, 3);
    EXPECT_TRUE(t.nodes[levels].opened);
}

TEST(JsonImport, HostileFilesAreRefusedWithTheirOffset) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        ScanTree t;
        ImportError e;
        EXPECT_FALSE(import_scan_text(h.text.data(), h.text.size(), false, t, e));
        EXPECT_EQ(e.reason, h.reason);
        EXPECT_EQ(e.offset, h.offset);
    }
}

}  // namespace
