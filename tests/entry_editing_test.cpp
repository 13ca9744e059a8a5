// The entry's editing without a display: key sequences with their modifier
// masks, pastes and the clipboard's chords, each worked out by hand.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "widgets/entry.h"

namespace {

const std::string kGrin = "\xf0\x9f\x98\x80";  // U+1F600, four bytes
const std::string kEuro = "\xe2\x82\xac";      // three bytes

struct Key {
    KeySym keysym;
    const char* text;  // what the key typed, as the window hands it on
    unsigned state;
};

Key plain(char c) { return Key{static_cast<KeySym>(c), nullptr, 0}; }  // text: typed_by
Key ctrl(char c) { return Key{static_cast<KeySym>(c), nullptr, ControlMask}; }
Key alt(char c) { return Key{static_cast<KeySym>(c), nullptr, Mod1Mask}; }
Key sym(KeySym k, unsigned state = 0) { return Key{k, "", state}; }

struct EditCase {
    const char* name;
    std::string start;  // the cursor at its end
    std::vector<Key> keys;
    std::string text;
    int cursor, anchor;
};

// A letter key's text is its letter with Control or Alt held too: the
// window hands on the keysym's character (xf::keysym_utf8), so Ctrl+A
// comes as "a" with ControlMask.
std::string typed_by(const Key& k) { return k.text ? k.text : std::string(1, static_cast<char>(k.keysym)); }

const EditCase kEdits[] = {
    {"SelectAllThenCtrlHThenATypedLetter", "ab", {ctrl('a'), ctrl('h'), plain('c')}, "c", 1, 1},
    // Ctrl+H is no Backspace here, as in other desktop fields: nothing happens.
    {"CtrlHDoesNothing", "ab", {ctrl('h')}, "ab", 2, 2},
    {"NoControlChordTypes", "ab", {ctrl('v'), ctrl('x'), ctrl('z'), ctrl('u'), ctrl('w'), ctrl('b')}, "ab", 2, 2},
    {"NoAltChordTypes", "ab", {alt('b'), alt('f'), alt('d'), sym(XK_Left, Mod1Mask)}, "ab", 2, 2},
    {"ShiftedControlChordsTypeNothingEither", "ab", {Key{'Z', "Z", ControlMask | ShiftMask}}, "ab", 2, 2},
    // AltGr (Mod5) is a layout's third level: its keys type.
    {"AltGrTypes", "ab", {Key{'@', "@", Mod5Mask}, Key{0x20ac /* EuroSign */, kEuro.c_str(), Mod5Mask}}, "ab@" + kEuro, 6, 6},
    {"AltGrWithShiftTypes", "a", {Key{'\\', "\\", Mod5Mask | ShiftMask}}, "a\\", 2, 2},
    {"SelectAllThenTypeReplaces", "hello", {ctrl('a'), plain('x'), plain('y')}, "xy", 2, 2},
    {"SelectAllThenBackSpaceEmpties", "hello", {ctrl('A'), sym(XK_BackSpace)}, "", 0, 0},
    {"SelectAllSelectsEverything", "hello", {sym(XK_Home), ctrl('a')}, "hello", 5, 0},
    {"ShiftLeftSelectsAndTypingReplaces", "hello", {sym(XK_Left, ShiftMask), sym(XK_Left, ShiftMask), plain('p')},
     "help", 4, 4},
    {"ShiftHomeThenDelete", "hello", {sym(XK_Left), sym(XK_Home, ShiftMask), sym(XK_Delete)}, "o", 0, 0},
    {"LeftCollapsesAShiftSelection", "hello", {sym(XK_Left, ShiftMask), sym(XK_Left, ShiftMask), sym(XK_Left)},
     "hello", 3, 3},
    {"CtrlLeftGoesToTheWordStart", "/usr/local bin", {sym(XK_Left, ControlMask), plain('x')}, "/usr/local xbin", 12,
     12},
    {"CtrlLeftTwice", "/usr/local", {sym(XK_Left, ControlMask), sym(XK_Left, ControlMask)}, "/usr/local", 1, 1},
    {"CtrlBackSpaceRemovesAWord", "/usr/local", {sym(XK_BackSpace, ControlMask)}, "/usr/", 5, 5},
    {"CtrlDeleteRemovesTheNextWord", "one two", {sym(XK_Home), sym(XK_Delete, ControlMask)}, " two", 0, 0},
    {"CtrlShiftLeftSelectsAWord", "one two", {sym(XK_Left, ControlMask | ShiftMask), sym(XK_BackSpace)}, "one ", 4, 4},
    // Backspace takes a whole character, however many bytes it has.
    {"BackSpaceAfterAFourByteCharacter", "a" + kGrin, {sym(XK_BackSpace)}, "a", 1, 1},
    {"BackSpaceAfterAFourByteCharacterInTheMiddle", "a" + kGrin + "b", {sym(XK_Left), sym(XK_BackSpace)}, "ab", 1, 1},
    {"DeleteBeforeAFourByteCharacter", kGrin + "b", {sym(XK_Home), sym(XK_Delete)}, "b", 0, 0},
    {"LeftAndRightStepOverAFourByteCharacter", "a" + kGrin, {sym(XK_Left), plain('x'), sym(XK_Right), plain('y')},
     "ax" + kGrin + "y", 7, 7},
};

class EntryEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(EntryEdits, GiveTheText) {
    const EditCase& c = GetParam();
    GtkEntry e;
    e.set_text(c.start);
    e.focused = true;
    for (const Key& k : c.keys) e.on_key(k.keysym, typed_by(k).c_str(), k.state);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.cursor, c.cursor);
    EXPECT_EQ(e.anchor, c.anchor);
}

INSTANTIATE_TEST_SUITE_P(Keys, EntryEdits, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

// A paste into "ab" (the cursor at its end, or "b" selected).
struct PasteCase {
    const char* name;
    std::string pasted;
    int max_length;
    bool select_b;
    std::string text;
    bool changed;
};

const PasteCase kPastes[] = {
    {"Inserted", "/tmp/x y", 0, false, "ab/tmp/x y", true},
    {"ANewlineEndsIt", "cd\nef", 4096, false, "abcd", true},
    {"ACarriageReturnEndsIt", "cd\r\nef", 4096, false, "abcd", true},
    {"ALoneCarriageReturnEndsIt", "cd\ref", 4096, false, "abcd", true},
    {"ATrailingNewlineIsNotPasted", "/home/u\n", 4096, false, "ab/home/u", true},
    {"ControlCharactersAreDropped", "c\td\x01" "e\x7f" "f\xc2\x85g\x1b", 4096, false, "abcdefg", true},
    {"InvalidBytesAreDropped", "c\xff" "d", 4096, false, "abcd", true},
    {"CutAtTheMaxLength", "cdefgh", 5, false, "abcde", true},
    {"CutNeverInsideACharacter", "c" + kEuro, 5, false, "abc", true},
    {"ReplacesTheSelection", "XY", 4096, true, "aXY", true},
    {"TheSelectionMakesRoom", "XYZ", 4, true, "aXYZ", true},
    {"AFirstLineEmptyPastesNothing", "\nabc", 4096, false, "ab", false},
    {"OnlyControlsPasteNothing", "\x01\x02", 4096, false, "ab", false},
    {"NoRoomLeftPastesNothing", "c", 2, false, "ab", false},
    {"UnboundedByDefault", std::string(9000, 'x'), 0, false, "ab" + std::string(9000, 'x'), true},
    {"UnicodeIsKept", "\xc3\xa9" + kGrin, 4096, false, "ab\xc3\xa9" + kGrin, true},
};

class EntryPastes : public ::testing::TestWithParam<PasteCase> {};

TEST_P(EntryPastes, GiveTheText) {
    const PasteCase& c = GetParam();
    GtkEntry e;
    e.set_text("ab");
    e.max_length = c.max_length;
    if (c.select_b) e.anchor = 1;
    int changes = 0;
    e.on_change = [&] { ++changes; };
    EXPECT_EQ(e.paste(c.pasted), c.changed);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.cursor, static_cast<int>(c.text.size()));
    EXPECT_EQ(e.anchor, e.cursor);
    EXPECT_EQ(changes, c.changed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pastes, EntryPastes, ::testing::ValuesIn(kPastes),
                         [](const ::testing::TestParamInfo<PasteCase>& i) { return std::string(i.param.name); });

TEST(EntryEditing, TypingStopsAtTheMaxLength) {
    GtkEntry e;
    e.set_text("abc");
    e.max_length = 4;
    e.focused = true;
    EXPECT_TRUE(e.on_key('d', "d"));
    EXPECT_TRUE(e.on_key('e', "e"));  // taken, and nothing typed
    EXPECT_TRUE(e.on_key(0xe9 /* eacute */, "\xc3\xa9"));
    EXPECT_EQ(e.text, "abcd");
    e.anchor = 3;  // "d" selected: a two-byte character does not fit in its place, which stays
    EXPECT_TRUE(e.on_key(0xe9 /* eacute */, "\xc3\xa9"));
    EXPECT_EQ(e.text, "abcd");
    EXPECT_EQ(e.anchor, 3);
}

// What the clipboard's chords hand the window.
class EntryClipboard : public ::testing::Test {
protected:
    GtkEntry e;
    std::vector<std::string> copied, offered;
    std::vector<bool> asked;  // paste requests: true for PRIMARY
    void SetUp() override {
        e.x0 = 100;  // for the presses
        e.y0 = 100;
        e.x1 = 300;
        e.y1 = 132;
        e.set_text("hello");
        e.focused = true;
        e.on_copy = [this](const std::string& s) { copied.push_back(s); };
        e.on_paste = [this](bool primary) { asked.push_back(primary); };
        e.on_selection = [this](const std::string& s) { offered.push_back(s); };
    }
    bool chord(KeySym k, unsigned state = ControlMask) { return e.on_key(k, "", state); }
};

TEST_F(EntryClipboard, CopyAndCutNeedASelection) {
    EXPECT_FALSE(chord('c'));  // nothing selected: the window's Ctrl+C
    EXPECT_FALSE(chord('x'));
    EXPECT_TRUE(copied.empty());
    e.anchor = 1;
    e.cursor = 3;
    EXPECT_TRUE(chord('c'));
    EXPECT_TRUE(chord(XK_Insert));
    EXPECT_EQ(e.text, "hello");
    EXPECT_TRUE(chord('X'));
    EXPECT_EQ(e.text, "hlo");
    EXPECT_EQ(e.cursor, 1);
    e.anchor = 3;
    EXPECT_TRUE(chord(XK_Delete, ShiftMask));  // Shift+Delete cuts
    EXPECT_EQ(e.text, "h");
    EXPECT_EQ(copied, (std::vector<std::string>{"el", "el", "el", "lo"}));
}

TEST_F(EntryClipboard, PasteChordsAskForTheClipboardAndTheMiddleButtonForPrimary) {
    EXPECT_TRUE(chord('v'));
    EXPECT_TRUE(chord(XK_Insert, ShiftMask));
    EXPECT_FALSE(chord(XK_Insert, 0));  // Insert alone is nothing
    // Without a font every character is 8 pixels: x 100 + 8 (pad) + 16 is after "he".
    EXPECT_TRUE(e.on_button_press(124, 116, 2));
    EXPECT_EQ(e.cursor, 2);
    EXPECT_FALSE(e.dragging);
    EXPECT_EQ(asked, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(e.paste("XY"));
    EXPECT_EQ(e.text, "heXYllo");
    e.on_paste = nullptr;
    EXPECT_FALSE(chord('v'));  // nobody to ask: still nothing typed
    EXPECT_EQ(e.text, "heXYllo");
}

TEST_F(EntryClipboard, ASelectionMadeIsOfferedAsItGrows) {
    EXPECT_TRUE(chord('a'));
    EXPECT_TRUE(e.on_key(XK_End, "", 0));  // a collapse offers nothing
    EXPECT_TRUE(e.on_key(XK_Left, "", ShiftMask));
    EXPECT_TRUE(e.on_key(XK_Left, "", ShiftMask));
    EXPECT_TRUE(e.on_button_press(108, 116, 1));
    EXPECT_TRUE(e.on_motion(124, 116));
    EXPECT_TRUE(e.on_button_release(124, 116, 1));
    EXPECT_TRUE(e.on_button_press(108, 116, 1));  // a click selects nothing
    EXPECT_TRUE(e.on_button_release(108, 116, 1));
    EXPECT_EQ(offered, (std::vector<std::string>{"hello", "o", "lo", "he"}));
}

TEST_F(EntryClipboard, AltChordsAndUnknownControlChordsAreLeftToTheWindow) {
    EXPECT_FALSE(chord('o'));
    EXPECT_FALSE(chord(XK_Left, Mod1Mask));
    EXPECT_FALSE(chord(XK_Return, Mod1Mask));
    EXPECT_EQ(e.cursor, 5);
    EXPECT_EQ(e.text, "hello");
    int activations = 0;
    e.on_activate = [&] { ++activations; };
    EXPECT_TRUE(chord(XK_Return));  // Ctrl+Return still scans
    EXPECT_EQ(activations, 1);
}

}  // namespace
