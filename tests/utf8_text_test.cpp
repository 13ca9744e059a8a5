// UTF-8 as the widgets decode it, the 16-bit characters they draw, and the
// text a key types; no display needed.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "widgets/utf8_text.h"

namespace {

struct DecodeCase {
    const char* bytes;
    char32_t code_point;
    int length;
    bool valid;
};

// Hand-encoded sequences: the code point and length of the first character.
const DecodeCase kDecode[] = {
    {"a", 0x61, 1, true},
    {"\xc3\xa9", 0xE9, 2, true},              // é
    {"\xe7\x85\xa7", 0x7167, 3, true},        // 照
    {"\xf0\x9f\x93\x81", 0x1F4C1, 4, true},   // a folder emoji, beyond 16 bits
    {"\xff", 0xFFFD, 1, false},               // never in UTF-8
    {"\x80", 0xFFFD, 1, false},               // a continuation on its own
    {"\xc3", 0xFFFD, 1, false},               // cut short at the end
    {"\xc3" "a", 0xFFFD, 1, false},           // cut short by ASCII
    {"\xc0\xaf", 0xFFFD, 1, false},           // overlong "/"
    {"\xe0\x80\xaf", 0xFFFD, 1, false},       // overlong again
    {"\xed\xa0\x80", 0xFFFD, 1, false},       // a surrogate
    {"\xf4\x90\x80\x80", 0xFFFD, 1, false},   // beyond U+10FFFF
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, FirstCharacter) {
    const DecodeCase& c = GetParam();
    xf::Utf8Char u = xf::utf8_at(c.bytes, 0);
    EXPECT_EQ(u.code_point, c.code_point);
    EXPECT_EQ(u.bytes, c.length);
    EXPECT_EQ(u.valid, c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kDecode));

TEST(Utf8Text, BoundariesStepByCharacter) {
    const std::string s = "a\xc3\xa9\xe7\x85\xa7\xff" "b";  // a é 照 stray b
    EXPECT_EQ(xf::utf8_next(s, 0), 1u);
    EXPECT_EQ(xf::utf8_next(s, 1), 3u);
    EXPECT_EQ(xf::utf8_next(s, 3), 6u);
    EXPECT_EQ(xf::utf8_next(s, 6), 7u);
    EXPECT_EQ(xf::utf8_next(s, 8), 8u);
    EXPECT_EQ(xf::utf8_prev(s, 8), 7u);
    EXPECT_EQ(xf::utf8_prev(s, 7), 6u);
    EXPECT_EQ(xf::utf8_prev(s, 6), 3u);
    EXPECT_EQ(xf::utf8_prev(s, 3), 1u);
    EXPECT_EQ(xf::utf8_prev(s, 1), 0u);
    EXPECT_EQ(xf::utf8_prev(s, 0), 0u);
    EXPECT_EQ(xf::utf8_floor(s, 2), 1u);
    EXPECT_EQ(xf::utf8_floor(s, 5), 3u);
    EXPECT_EQ(xf::utf8_floor(s, 6), 6u);
    EXPECT_EQ(xf::utf8_length(s), 5u);
    // Continuation bytes that follow no lead byte are characters of their own.
    const std::string strays = "\x80\x80";
    EXPECT_EQ(xf::utf8_prev(strays, 2), 1u);
    EXPECT_EQ(xf::utf8_floor(strays, 1), 1u);
}

TEST(Utf8Text, ControlsAndStraysAreDrawnAsThePlaceholder) {
    const std::string s = "a\t\x7f\xc2\x85\xff\xc3\xa9\xf0\x9f\x93\x81";  // a TAB DEL NEL stray é emoji
    std::vector<XChar2b> g = xf::to_xchar2b(s, '?');
    ASSERT_EQ(g.size(), 7u);
    const unsigned want[] = {'a', '?', '?', '?', '?', 0xE9, '?'};
    for (size_t i = 0; i < g.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned>(g[i].byte1 << 8 | g[i].byte2), want[i]) << i;
    }
    EXPECT_TRUE(xf::is_plain_ascii("Hello ~!"));
    EXPECT_FALSE(xf::is_plain_ascii("tab\there"));
    EXPECT_FALSE(xf::is_plain_ascii("caf\xc3\xa9"));
}

TEST(Utf8Text, TypedTextKeepsOnlyWhatCanBeTyped) {
    EXPECT_EQ(xf::typed_text("A\x01"), "A");
    EXPECT_EQ(xf::typed_text("\x01" "A"), "");
    EXPECT_EQ(xf::typed_text("\x7f"), "");
    EXPECT_EQ(xf::typed_text("~"), "~");
    EXPECT_EQ(xf::typed_text("\xc3\xa9\xff" "b"), "\xc3\xa9" "b");
    EXPECT_EQ(xf::typed_text(nullptr), "");
}

struct KeyCase {
    KeySym keysym;
    const char* lookup;
    const char* typed;
};

// Code points from the Unicode charts, encoded by hand; keysyms by number
// where the Windows build's keysym header has no name for them.
const KeyCase kKeys[] = {
    {XK_a, "a", "a"},
    {XK_asciitilde, "~", "~"},
    {0xe9 /* eacute */, "\xe9", "\xc3\xa9"},                 // Latin-1 keysym, Latin-1 lookup bytes
    {0xdf /* ssharp */, "", "\xc3\x9f"},
    {0x01007167, "", "\xe7\x85\xa7"},                // 照 as a Unicode keysym
    {0x010000e9, "", "\xc3\xa9"},
    {0x6c1 /* Cyrillic_a */, "", "\xd0\xb0"},                 // U+0430
    {0x7d9 /* Greek_OMEGA */, "", "\xce\xa9"},                // U+03A9
    {0x20ac /* EuroSign */, "", "\xe2\x82\xac"},               // U+20AC
    {XK_KP_1, "1", "1"},                             // the keypad types its lookup text
    {XK_Delete, "\x7f", ""},                          // DEL types nothing
    {XK_BackSpace, "\b", ""},
    {XK_Return, "\r", ""},
    {XK_Escape, "\x1b", ""},
    {XK_F1, "", ""},
    {0x0100007f, "", ""},                            // DEL as a Unicode keysym
    {0xa0 /* nobreakspace */, "", "\xc2\xa0"},
};

class KeysymUtf8 : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysymUtf8, TypesTheKeysCharacter) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(xf::keysym_utf8(c.keysym, c.lookup), c.typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysymUtf8, ::testing::ValuesIn(kKeys));

TEST(Utf8Text, EncodeIsTheInverseOfDecode) {
    const char32_t cps[] = {0x41, 0xE9, 0x7FF, 0x800, 0x7167, 0xFFFD, 0x10000, 0x10FFFF};
    for (char32_t cp : cps) {
        std::string s = xf::utf8_encode(cp);
        xf::Utf8Char u = xf::utf8_at(s, 0);
        EXPECT_TRUE(u.valid) << cp;
        EXPECT_EQ(u.code_point, cp);
        EXPECT_EQ(static_cast<size_t>(u.bytes), s.size());
    }
    EXPECT_EQ(xf::utf8_encode(0xD800), "");
    EXPECT_EQ(xf::utf8_encode(0x110000), "");
}

}  // namespace
