// Entry names made safe to print.
#include <gtest/gtest.h>

#include <string>

#include "base/display_name.h"

namespace {

struct NameCase {
    const char* name;
    std::string in, shown;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class DisplayName : public testing::TestWithParam<NameCase> {};

TEST_P(DisplayName, EscapesControlBytesOnly) { EXPECT_EQ(display_name(GetParam().in), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Kelvo, DisplayName,
    testing::Values(NameCase{"plain", "dir/file name.txt", "dir/file name.txt"},
                    NameCase{"newline", "a\nFAKE", "a\\nFAKE"}, NameCase{"tab_and_return", "\t\r", "\\t\\r"},
                    NameCase{"escape_sequence", "\x1b[2J", "\\x1b[2J"}, NameCase{"bell_and_delete", "\a\x7f", "\\x07\\x7f"},
                    NameCase{"nul", std::string("nul\0x", 5), "nul\\x00x"},
                    NameCase{"backslash_cannot_forge_an_escape", "a\\x1b", "a\\\\x1b"},
                    NameCase{"c1_controls_in_utf8", "\xc2\x80" "a\xc2\x9b" "b\xc2\x9f", "\\u0080a\\u009bb\\u009f"},
                    NameCase{"other_utf8_kept", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac"},
                    NameCase{"lone_lead_byte_kept", "x\xc2", "x\xc2"},
                    NameCase{"raw_c1_bytes", "a\x9b" "2J\x80\x9f", "a\\x9b2J\\x80\\x9f"},
                    NameCase{"raw_bytes_past_c1_kept", "\xa0\xff", "\xa0\xff"},
                    NameCase{"c1_bytes_inside_utf8_kept", "\xe2\x80\x9b \xf0\x9f\x98\x80", "\xe2\x80\x9b \xf0\x9f\x98\x80"},
                    NameCase{"cut_character", "\xe2\x9b", "\xe2\\x9b"},
                    NameCase{"overlong_and_surrogate", "\xc0\x9b \xed\xa0\x80", "\xc0\\x9b \xed\xa0\\x80"},
                    NameCase{"empty", "", ""}),
    [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

// A report line on a terminal: its control bytes escaped as in a name; the
// backslash doubled where a name may hold one, and kept on Windows, where it
// is the path separator and no name can hold one.
TEST(DisplayReportLine, EscapesControlsAndTheBackslashOnlyWhereANameMayHoldOne) {
    const std::string line = "   1.0K  C:\\data\\a\nb\x1b[2J";
#ifdef _WIN32
    EXPECT_EQ(display_report_line(line), "   1.0K  C:\\data\\a\\nb\\x1b[2J");
#else
    EXPECT_EQ(display_report_line(line), "   1.0K  C:\\\\data\\\\a\\nb\\x1b[2J");
#endif
}

}  // namespace
