// Size display, formatting and trimming helpers, and the --min-size parser.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/run_command.h"
#include "scan/text_format.h"

namespace {

std::string human_of(long long size) {
    // The longest text in these tests, that of INT64_MIN, takes 21 characters and the terminating
    // zero.
    char buf[32];
    human(size, buf);
    return buf;
}

TEST(Human, Boundaries) {
    struct Case {
        long long size;
        const char* text;
    };
    // Sizes below 1024, negative ones included, are shown as plain bytes. The unit is chosen
    // before rounding: 1048575 is just under 1024 K, so it stays in K and rounds up to "1024.0K"
    // instead of becoming "1.0M".
    const Case cases[] = {
        {0, "0B"},
        {1, "1B"},
        {1023, "1023B"},
        {1024, "1.0K"},
        {1536, "1.5K"},
        {50000, "48.8K"},
        {50100, "48.9K"},
        {1280, "1.2K"},  // 1.25 and 1.75 exactly: ties go to the even tenth
        {1792, "1.8K"},
        {1126, "1.1K"},   // 1.0996...
        {1127, "1.1K"},   // 1.1005...
        {10189, "10.0K"},  // 9.9502...: the tenths carry into the units
        {10188, "9.9K"},   // 9.9492...
        {1073741824LL * 1000 + 536870912, "1000.5G"},  // exactly 1000.5
        {9007199254740991LL, "8192.0T"},  // the last exact double (2^53 - 1)
        {9007199254740992LL, "8192.0T"},
        {1048575, "1024.0K"},
        {1048576, "1.0M"},
        {10485760, "10.0M"},
        {1073741823, "1024.0M"},
        {1073741824, "1.0G"},
        {1099511627776LL, "1.0T"},
        {1125899906842624LL, "1024.0T"},  // 1024 T stays in T
        {INT64_MAX, "8388608.0T"},
        {-1, "-1B"},
        {-5000, "-5000B"},
        {INT64_MIN, "-9223372036854775808B"},
    };
    for (const Case& c : cases) EXPECT_EQ(human_of(c.size), c.text) << c.size;
}

// The C library's "%.1f" of the exact quotient, the spelling the sizes have always had.
std::string printf_human(long long size) {
    const char* const units[] = {"K", "M", "G", "T"};
    int u = 0;
    // Dividing by 1024 changes only the exponent, so the quotient stays exact and snprintf does
    // the only rounding. There is no unit for plain bytes, so size must be at least 1024.
    long double x = static_cast<long double>(size) / 1024;
    while (x >= 1024 && u < 3) x /= 1024, ++u;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1Lf%s", x, units[u]);
    return buf;
}

TEST(Human, TenthsAsPrintfRoundsThem) {
    // Every size from 1.0K to just under 293K, which covers ties and carries in each tenth; larger
    // units are left to the random sizes below.
    for (long long size = 1024; size < 300000; ++size) ASSERT_EQ(human_of(size), printf_human(size)) << size;
    // A fixed seed gives the same sizes in every run, so a failure can be repeated.
    unsigned long long seed = 42;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift runs from 11 to 50, so the values range from below 2^14 to below 2^53 and
        // reach all four units. Adding 1024 keeps them out of the plain bytes.
        const long long size = static_cast<long long>(seed >> (11 + seed % 40)) + 1024;
        ASSERT_EQ(human_of(size), printf_human(size)) << size;
    }
}

TEST(Fmt, FormatsAndCutsAt8191) {
    // 2.25 is an exact tie and goes to the even tenth, 2.2, padded to five characters.
    EXPECT_EQ(fmt("%s-%d-%5.1f", "a", 42, 2.25), "a-42-  2.2");
    EXPECT_EQ(fmt("%10s %8ld  %s", "0B", 0L, "/x"), "        0B        0  /x");
    // Lengths on both sides of the limit: 8191 comes back whole, 8192 loses one character. substr
    // stops at the end of a shorter string, so one expectation serves all.
    for (size_t n : {size_t(0), size_t(8190), size_t(8191), size_t(8192), size_t(20000)}) {
        std::string s(n, 'y');
        std::string got = fmt("%s", s.c_str());
        EXPECT_EQ(got, s.substr(0, 8191)) << n;
    }
    std::string long_arg(9000, 'z');
    std::string got = fmt("ab%sc", long_arg.c_str());
    // The limit counts the whole result, not the argument: "ab" and 8189 of the z fit, and the
    // closing "c" is cut off.
    EXPECT_EQ(got.size(), 8191u);
    EXPECT_EQ(got.substr(0, 3), "abz");
    EXPECT_EQ(got.back(), 'z');
}

TEST(Trim, StripsBlanksTabsReturnsNewlines) {
    struct Case {
        std::string in, out;
    };
    // Blanks are removed at both ends only; those between other characters stay, and a text of
    // nothing but blanks becomes empty.
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"abc", "abc"},
        {"  abc  ", "abc"},
        {"\t\r\nab c\n\r\t ", "ab c"},
        {"a \t b", "a \t b"},
        {"\vx\f", "\vx\f"},  // only the four listed characters are blanks
        {" x", "x"},
        {"x ", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(trim(c.in), c.out) << "'" << c.in << "'";
}

TEST(ParseSize, UnitsAndOddInput) {
    struct Case {
        const char* in;
        int64_t bytes;
    };
    // One letter directly after the digits may scale the number by a power of 1024, and what
    // follows is ignored, so "5kb" is 5 * 1024. An unknown letter, T among them, leaves the number
    // as it is, and a text without leading digits gives 0 even if it names a unit.
    const Case cases[] = {
        {"10M", 10485760},
        {"512k", 524288},
        {"512K", 524288},
        {"2g", 2147483648LL},
        {"3G", 3221225472LL},
        {"1.5M", 1},  // the "." ends the number and is no unit
        {"-3K", -3072},
        {" 7", 7},
        {"+8", 8},
        {"x", 0},
        {"", 0},
        {"K", 0},
        {"100", 100},
        {"100B", 100},
        {"100T", 100},
        {"5kb", 5120},
        // Past the 64-bit range the limit saturates instead of wrapping.
        {"9999999999999G", INT64_MAX},
        {"99999999999999999999", INT64_MAX},
        {"-9999999999999G", INT64_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_size(c.in), c.bytes) << "'" << c.in << "'";
}

}  // namespace
