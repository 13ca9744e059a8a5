// The header reader behind the ratio report, over hand-built archives:
// well-formed, odd and broken ones, and entry names that hold control bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kelvo_bytes.h"
#include "tests/support/proc.h"
#include "tests/support/temp_tree.h"

namespace {

// Runs the ratio command on archives put together byte by byte and compares its standard output,
// standard error and exit status with values worked out by hand. One function builds the table of
// cases, and a value-parameterized test writes each one to a file in a scratch tree and checks it.
// The expected file sizes are literals that follow from the layout: 16 bytes of archive header, 80
// per entry header, then path and data, and 80 for the end record. Changing a name or a data
// length in a case therefore changes its expected lines too.
typedef std::vector<std::string> Lines;

// One archive with all that the command must produce for it. Both streams are compared whole, so
// an empty out or err means that stream has to stay silent.
struct RatioCase {
    const char* name;
    std::string bytes;
    Lines out;          // "{size}" in a line stands for the archive's size
    std::string err;    // "{path}" stands for the archive's path
    // 0 for a report that reached its totals, 3 for an archive that was rejected.
    int status;
};

// googletest finds this overload through the argument's namespace and shows a case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

// Replaces every occurrence of key. Each search starts again at the front, so value must not
// contain key, or the loop would not end.
std::string fill(std::string s, const std::string& key, const std::string& value) {
    for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
    return s;
}

// The sizes come in the order of the report's columns: original, blob, stored. data_bytes keeps
// its default here; a case whose data must differ from what the header declares sets it
// afterwards.
EntryFields entry(const std::string& path, unsigned level, unsigned flags, uint64_t original, uint64_t blob,
                uint64_t stored) {
    EntryFields e;
    e.path = path;
    e.level = level;
    e.flags = flags;
    e.original = original;
    e.blob = blob;
    e.stored = stored;
    return e;
}

// Ends an archive at a chosen point: the first 83 bytes of an entry are its 80-byte header and 3
// bytes of its path.
std::string cut(const std::string& s, size_t n) { return s.substr(0, n); }

// Worked through for full_report: the file is 16 + (80+4) + (80+10+150) + (80+5+64) + 80 = 569
// bytes, 214 stored of 264 original is 81.1%, and the parity is 214 - 164 = 50 bytes, 30.488% of
// the blob total.
std::vector<RatioCase> ratio_cases() {
    const std::string h = archive_header();
    const std::string cols = ratio_columns();
    // Declares 1000 bytes but holds 10, so the file ends inside the data: 16 + 80 + 3 + 10 = 109
    // bytes. The report still counts the declared sizes.
    EntryFields short_data = entry("big", 6, 0, 1000, 1000, 1000);
    short_data.data_bytes = 10;
    // The stored size is 2^64 - 81. Added to offset 97, where this entry's header and path end, it
    // would wrap round to 16, the entry's own start, and a reader following it would meet the same
    // entry again and again.
    EntryFields far_data = entry("p", 6, 0, 1, 1, 18446744073709551535ull);
    far_data.data_bytes = 0;
    // Two of these add up to 2^64, which is 0 in 64 bits. The expected total stops at 2^63 - 1
    // instead, while each row shows its own full value.
    const uint64_t huge = 9223372036854775808ull;  // one past the largest signed total
    // How the bytes end decides the result. Nothing more, or one stray byte, ends the list
    // normally even without an end record; a partial header or path gives status 3. The column
    // line and earlier rows are out by then and stay expected, whereas a wrong magic or version is
    // found before any output. Percentages need a nonzero original total and the parity line a
    // nonzero blob total. The csi name is split into two literals because the 2 would otherwise be
    // read as part of the hex escape.
    return {
        {"header_only", h,
         {cols, "0 entries (0 files)", "total original 0, blob 0, stored 0, archive file 16 bytes",
          "ratio (stored/original): 0 -> 0 bytes", "ratio (archive file/original): 0 -> 16 bytes"},
         "", 0},
        {"full_report",
         h + archive_entry(entry("docs", 6, 2, 0, 0, 0)) + archive_entry(entry("docs/a.txt", 9, 4, 200, 100, 150)) +
             archive_entry(entry("b.bin", 0, 0, 64, 64, 64)) + archive_end(),
         {cols, ratio_row("docs", 0, 0, 0, "-", 6, "-"), ratio_row("docs/a.txt", 200, 100, 150, "75.0%", 9, "BCH"),
          ratio_row("b.bin", 64, 64, 64, "100.0%", 0, "-"), "3 entries (2 files)",
          "total original 264, blob 164, stored 214, archive file 569 bytes",
          "ratio (stored/original): 264 -> 214 bytes (81.1% of original, 18.9% saved)",
          "ratio (archive file/original): 264 -> 569 bytes (215.5% of original, -115.5% saved)",
          "BCH parity overhead: 50 bytes (30.488% of blob)"},
         "", 0},
        {"entry_of_size_zero", h + archive_entry(entry("empty", 3, 0, 0, 0, 0)) + archive_end(),
         {cols, ratio_row("empty", 0, 0, 0, "-", 3, "-"), "1 entries (1 files)",
          "total original 0, blob 0, stored 0, archive file 181 bytes", "ratio (stored/original): 0 -> 0 bytes",
          "ratio (archive file/original): 0 -> 181 bytes"},
         "", 0},
        {"data_cut_short_ends_normally", h + archive_entry(short_data),
         {cols, ratio_row("big", 1000, 1000, 1000, "100.0%", 6, "-"), "1 entries (1 files)",
          "total original 1000, blob 1000, stored 1000, archive file 109 bytes",
          "ratio (stored/original): 1000 -> 1000 bytes (100.0% of original, 0.0% saved)",
          "ratio (archive file/original): 1000 -> 109 bytes (10.9% of original, 89.1% saved)",
          "BCH parity overhead: 0 bytes (0.000% of blob)"},
         "", 0},
        {"one_stray_byte_ends_the_list", h + archive_entry(entry("x", 1, 0, 4, 4, 4)) + "\x01",
         {cols, ratio_row("x", 4, 4, 4, "100.0%", 1, "-"), "1 entries (1 files)",
          "total original 4, blob 4, stored 4, archive file 102 bytes",
          "ratio (stored/original): 4 -> 4 bytes (100.0% of original, 0.0% saved)",
          "ratio (archive file/original): 4 -> 102 bytes (2550.0% of original, -2450.0% saved)",
          "BCH parity overhead: 0 bytes (0.000% of blob)"},
         "", 0},
        {"long_path_pushes_columns", h + archive_entry(entry(std::string(50, 'p'), 6, 4, 10, 5, 8)) + archive_end(),
         {cols, ratio_row(std::string(50, 'p'), 10, 5, 8, "80.0%", 6, "BCH"), "1 entries (1 files)",
          "total original 10, blob 5, stored 8, archive file 234 bytes",
          "ratio (stored/original): 10 -> 8 bytes (80.0% of original, 20.0% saved)",
          "ratio (archive file/original): 10 -> 234 bytes (2340.0% of original, -2240.0% saved)",
          "BCH parity overhead: 3 bytes (60.000% of blob)"},
         "", 0},
        {"totals_too_large_stay_at_the_largest_value",
         h + archive_entry(entry("a", 6, 0, huge, 0, 0)) + archive_entry(entry("b", 6, 0, huge, 0, 0)) + archive_end(),
         {cols, ratio_row("a", huge, 0, 0, "0.0%", 6, "-"), ratio_row("b", huge, 0, 0, "0.0%", 6, "-"),
          "2 entries (2 files)", "total original 9223372036854775807, blob 0, stored 0, archive file 258 bytes",
          "ratio (stored/original): 9223372036854775807 -> 0 bytes (0.0% of original, 100.0% saved)",
          "ratio (archive file/original): 9223372036854775807 -> 258 bytes (0.0% of original, 100.0% saved)"},
         "", 0},
        {"stray_bytes_give_truncated_header", h + "\x05\x00" + std::string(38, 'z'), {cols},
         "kelvo-wrap: truncated entry header\n", 3},
        {"79_bytes_of_header", h + cut(archive_entry(entry("abc", 6, 0, 1, 1, 1)), 79), {cols},
         "kelvo-wrap: truncated entry header\n", 3},
        {"truncated_path", h + cut(archive_entry(entry("abcdefghij", 6, 0, 1, 1, 1)), 83), {cols},
         "kelvo-wrap: truncated entry path\n", 3},
        {"rows_before_an_error_stay",
         h + archive_entry(entry("ok", 6, 0, 2, 2, 2)) + cut(archive_entry(entry("abcdefghij", 6, 0, 1, 1, 1)), 85),
         {cols, ratio_row("ok", 2, 2, 2, "100.0%", 6, "-")}, "kelvo-wrap: truncated entry path\n", 3},
        // A data size that, taken as a signed offset, would lead back to the entry's own header.
        {"data_size_past_any_offset", h + archive_entry(far_data), {cols},
         "kelvo-wrap: truncated entry data\n", 3},
        {"version_0", archive_header(0) + archive_end(), {},
         "kelvo-wrap: {path} is kelvo format v0; only v5 is supported\n", 3},
        {"version_4", archive_header(4) + archive_end(), {},
         "kelvo-wrap: {path} is kelvo format v4; only v5 is supported\n", 3},
        {"version_6", archive_header(6) + archive_end(), {},
         "kelvo-wrap: {path} is kelvo format v6; only v5 is supported\n", 3},
        {"version_255", archive_header(255) + archive_end(), {},
         "kelvo-wrap: {path} is kelvo format v255; only v5 is supported\n", 3},
        // A name that would retitle the terminal and one that would forge a report line.
        {"control_bytes_in_names_are_escaped",
         h + archive_entry(entry("\x1b]0;owned\x07", 6, 0, 4, 4, 4)) +
             archive_entry(entry("a\nFAKE 999 entries\r", 6, 0, 0, 0, 0)) +
             archive_entry(entry(std::string("t\tb\\s\x7f\x01") + std::string(1, '\0'), 6, 0, 0, 0, 0)) +
             archive_entry(entry("csi\xc2\x9b" "2J caf\xc3\xa9", 6, 0, 0, 0, 0)) + archive_end(),
         {cols, ratio_row("\\x1b]0;owned\\x07", 4, 4, 4, "100.0%", 6, "-"),
          ratio_row("a\\nFAKE 999 entries\\r", 0, 0, 0, "-", 6, "-"),
          ratio_row("t\\tb\\\\s\\x7f\\x01\\x00", 0, 0, 0, "-", 6, "-"),
          ratio_row("csi\\u009b2J caf\xc3\xa9", 0, 0, 0, "-", 6, "-"), "4 entries (4 files)",
          "total original 4, blob 4, stored 4, archive file 470 bytes",
          "ratio (stored/original): 4 -> 4 bytes (100.0% of original, 0.0% saved)",
          "ratio (archive file/original): 4 -> 470 bytes (11750.0% of original, -11650.0% saved)",
          "BCH parity overhead: 0 bytes (0.000% of blob)"},
         "", 0},
        {"bad_magic", "KLVX" + h.substr(4) + archive_end(), {}, "kelvo-wrap: {path} is not an kelvo archive (bad magic)\n",
         3},
        {"shorter_than_a_header", h.substr(0, 15), {}, "kelvo-wrap: {path} is not an kelvo archive (bad magic)\n", 3},
        {"empty_file", "", {}, "kelvo-wrap: {path} is not an kelvo archive (bad magic)\n", 3},
    };
}

// Holds no state; each case gets a scratch tree of its own inside the test body.
class RatioReport : public testing::TestWithParam<RatioCase> {};

TEST_P(RatioReport, PrintsTheReportOrTheMessage) {
    const RatioCase& c = GetParam();
    TempTree t;
    t.text("a.kelvo", c.bytes);
    const std::string path = t.path("a.kelvo");
    ProcOutput r = run_hoardix({"--kelvo", "ratio", path});
    Lines want;
    // The size is taken from the case's bytes; a line without the placeholder passes through
    // unchanged.
    for (const std::string& line : c.out) want.push_back(fill(line, "{size}", std::to_string(c.bytes.size())));
    EXPECT_EQ(split_lines(r.out), want);
    // The scratch path is known only at run time, so the message is completed here.
    EXPECT_EQ(r.err, fill(c.err, "{path}", path));
    EXPECT_EQ(r.status, c.status);
}

// The case name becomes the last part of the test name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Archives, RatioReport, testing::ValuesIn(ratio_cases()),
                         [](const testing::TestParamInfo<RatioCase>& i) { return std::string(i.param.name); });

}  // namespace
