// Fonts, text, colours and keyboard translation of the Xlib emulation, on a
// real Win32.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>

#include "tests/x11_win32_pixels.h"

namespace {

using X11Win32Fonts = XDisplayTest;

// Adding both parts leaves out where a face puts its baseline, so two fonts can be compared by
// size alone.
int line_height(const XFontStruct* f) { return f->ascent + f->descent; }

// The monospaced face is chosen for a null name and for names that contain "fixed", "courier" or
// "mono" anywhere and in any case: "xmonox" matches inside a word and "DejaVu Sans MONO" in
// capitals. Equal widths for "iiii" and "MMMM" show that the face really is monospaced, whatever
// the bounds claim.
TEST_F(X11Win32Fonts, FixedNamesGiveAMonospacedFace) {
    for (const char* name : {static_cast<const char*>(nullptr), "fixed", "-misc-fixed-medium-r-normal--13-*",
                             "Courier", "DejaVu Sans MONO", "xmonox"}) {
        SCOPED_TRACE(name ? name : "(null)");
        XFontStruct* f = XLoadQueryFont(dpy, name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->min_bounds.width, f->max_bounds.width);
        EXPECT_GT(f->max_bounds.width, 0);
        EXPECT_EQ(XTextWidth(f, "iiii", 4), XTextWidth(f, "MMMM", 4));
        EXPECT_EQ(XTextWidth(f, "M", 1), f->max_bounds.width);  // the width of "M"
        // The bounds repeat the ascent and descent of the whole font; they are not measured per
        // character. With per_char null, a caller has just these bounds and the 32 to 255 range to
        // go by.
        EXPECT_EQ(f->min_bounds.ascent, f->ascent);
        EXPECT_EQ(f->max_bounds.descent, f->descent);
        EXPECT_EQ(f->min_char_or_byte2, 32u);
        EXPECT_EQ(f->max_char_or_byte2, 255u);
        EXPECT_EQ(f->direction, 0u);
        EXPECT_EQ(f->properties, nullptr);
        EXPECT_EQ(f->per_char, nullptr);
    }
}

// A name with none of the monospaced words gets a proportional face instead of a failed load. The
// width of narrow against wide letters tells the two kinds apart without naming the Windows face.
TEST_F(X11Win32Fonts, OtherNamesGiveAProportionalFace) {
    for (const char* name : {"helvetica", "-adobe-helvetica-bold-o-normal--14-*", "sans"}) {
        SCOPED_TRACE(name);
        XFontStruct* f = XLoadQueryFont(dpy, name);
        ASSERT_NE(f, nullptr);
        EXPECT_LT(XTextWidth(f, "iiii", 4), XTextWidth(f, "MMMM", 4));
        EXPECT_LT(f->min_bounds.width, f->max_bounds.width);  // average and widest
    }
}

// Both names are loaded and their heights compared, so a case states which pixel size a name means
// without tying the test to the metrics of one installed face.
struct SizeCase {
    const char* name;
    const char* same_height_as;
};

// The pixel size is field 7 of the name split at every dash; else 13.
TEST_F(X11Win32Fonts, PixelSizeComesFromField7) {
    // Split at every dash, "-misc-fixed-medium-r-normal--13-*" has an empty field 0, "misc" as 1,
    // "normal" as 5, an empty 6 and "13" as 7. With three dashes before the 5, field 7 is empty
    // and the 5 lands in field 8, so the default 13 applies. It applies as well to "*", to 0 and
    // to names with too few fields.
    const SizeCase cases[] = {
        {"-misc-fixed-medium-r-normal--13-*", "fixed"},
        {"-misc-fixed-medium-r-normal--*-*", "fixed"},
        {"-misc-fixed-medium-r-normal--0-*", "fixed"},
        {"-misc-fixed-medium-r-normal---5-*", "fixed"},
        {"-misc-fixed-medium-r", "fixed"},
        {"-misc-fixed-medium-r-normal--26-*", "-misc-fixed-bold-r-normal--26-120"},
        {"helvetica", "-adobe-helvetica-medium-r-normal--13-*"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        XFontStruct* a = XLoadQueryFont(dpy, c.name);
        XFontStruct* b = XLoadQueryFont(dpy, c.same_height_as);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(line_height(a), line_height(b));
    }
    XFontStruct* small = XLoadQueryFont(dpy, "-misc-fixed-medium-r-normal--13-*");
    XFontStruct* large = XLoadQueryFont(dpy, "-misc-fixed-medium-r-normal--26-*");
    EXPECT_GE(line_height(small), 13);
    // Ascent and descent are whole pixels, so doubling the size need not double the sum exactly.
    // With a small height of 15, the large one may be 27 to 33.
    EXPECT_GE(line_height(large), 2 * line_height(small) - 3);
    EXPECT_LE(line_height(large), 2 * line_height(small) + 3);
}

// XFontStruct has no weight field to read, so boldness is shown by the same text growing wider
// than in the normal face. The word is found with or without dashes around it and in mixed case.
TEST_F(X11Win32Fonts, BoldInAnyCaseMakesTheFaceBold) {
    XFontStruct* normal = XLoadQueryFont(dpy, "helvetica");
    const std::string text = "Hello, wide world";
    int w = XTextWidth(normal, text.c_str(), static_cast<int>(text.size()));
    for (const char* name : {"helvetica-bold", "HELVETICA BOLD", "-adobe-helvetica-BoLd-r-normal--13-*"}) {
        SCOPED_TRACE(name);
        XFontStruct* bold = XLoadQueryFont(dpy, name);
        EXPECT_GT(XTextWidth(bold, text.c_str(), static_cast<int>(text.size())), w);
    }
}

class X11Win32Text : public XDisplayTest {
protected:
    // The text drawn in white at (x, y) on a black 60 x 40 pixmap.
    std::vector<std::string> drawn(const char* font_name, const char* text, int x, int y) {
        // A new pixmap for each call keeps the text of an earlier call out of the picture. Text
        // reaching beyond 60 x 40 is lost, so the callers pick positions with room for their
        // glyphs.
        Pixmap p = XCreatePixmap(dpy, 1, 60, 40, 32);
        XFontStruct* f = XLoadQueryFont(dpy, font_name);
        // The default context is shared by successive calls, so font and foreground are both set
        // again here; otherwise a second call would draw with the font of the first.
        GC gc = DefaultGC(dpy, 0);
        XSetFont(dpy, gc, f->fid);
        XSetForeground(dpy, gc, 0xffffff);
        // This has to be an EXPECT: the ASSERT macros return without a value, which does not
        // compile in a function that returns rows.
        EXPECT_EQ(XDrawString(dpy, p, gc, x, y, text, static_cast<int>(std::strlen(text))), 1);
        return picture(dpy, p, 60, 40);
    }
};

struct Extent {
    // The starting values are reversed so that the first lit pixel replaces all four. A picture
    // with no lit pixel keeps them, and bottom then stays -1, which fails the checks for an exact
    // bottom row.
    int top = 1000, bottom = -1, left = 1000, right = -1;
};

Extent extent_of(const std::vector<std::string>& rows) {
    Extent e;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#') {
                // The bounds are inclusive: a glyph lit on rows 11 to 19 has top 11 and bottom 19,
                // so it is bottom - top + 1 rows high.
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
            }
    return e;
}

// The y passed to XDrawString is the baseline and not the top of the text. A bottom row of 19 for
// y = 20 pins this down to the pixel; text placed by its top edge would come out below row 20.
TEST_F(X11Win32Text, DrawStringStartsAtTheBaseline) {
    std::vector<std::string> rows = drawn("helvetica", "HI", 10, 20);
    Extent e = extent_of(rows);
    EXPECT_EQ(e.bottom, 19) << rows_text(rows);  // no descender: the glyphs end above row 20
    // The top may lie at most 14 rows above the baseline, one more than the 13 pixels this name
    // gets for lack of a size field.
    EXPECT_GE(e.top, 20 - 14) << rows_text(rows);
    EXPECT_GE(e.left, 10) << rows_text(rows);
    // Two columns are left for the blank space a glyph may have before its first stem.
    EXPECT_LE(e.left, 12) << rows_text(rows);
    // The opposite check: "g" and "p" have descenders, so they must light something below row 20.
    // Without it, text clipped at the baseline would pass.
    std::vector<std::string> descending = drawn("helvetica", "gp", 10, 20);
    EXPECT_GT(extent_of(descending).bottom, 20) << rows_text(descending);
}

TEST_F(X11Win32Text, TheContextsFontDrawsTheText) {
    // Baseline 30 leaves enough rows above it for the 26 pixel face; at baseline 20 its upper part
    // could fall outside the pixmap.
    Extent small = extent_of(drawn("-misc-fixed-medium-r-normal--13-*", "H", 5, 30));
    Extent large = extent_of(drawn("-misc-fixed-medium-r-normal--26-*", "H", 5, 30));
    // Both sides leave out the + 1 of an inclusive height, so the comparison holds as written: the
    // large "H" must be at least 5 rows taller.
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 4);
    EXPECT_EQ(large.bottom, 29);
    // An upright and an italic face of one size draw different pixels.
    EXPECT_NE(rows_text(drawn("helvetica", "lll", 5, 30)), rows_text(drawn("helvetica-italic", "lll", 5, 30)));
    // In field 4 the letter "i" gives the italic face, while "o" draws exactly the pixels of the
    // upright one. The text "lll" is all vertical stems, where a slant shows most clearly.
    EXPECT_NE(rows_text(drawn("helvetica", "lll", 5, 30)), rows_text(drawn("-adobe-helvetica-medium-i-normal--13-*", "lll", 5, 30)));
    EXPECT_EQ(rows_text(drawn("helvetica", "lll", 5, 30)), rows_text(drawn("-adobe-helvetica-medium-o-normal--13-*", "lll", 5, 30)));
}

// Here XDrawImageString lights the glyphs alone and leaves the background colour unused. The
// two-byte form, XDrawImageString16, does fill the cells and is tested further down, so the two
// must not be merged without changing one of these tests.
TEST_F(X11Win32Text, ImageStringFillsNoBackground) {
    Pixmap p = XCreatePixmap(dpy, 1, 60, 30, 32);
    GC gc = DefaultGC(dpy, 0);
    // The pixmap is first filled with a grey that is neither the foreground nor the background, so
    // each pixel can be counted as text, as background or as left alone.
    XSetForeground(dpy, gc, 0x333333);
    XFillRectangle(dpy, p, gc, 0, 0, 60, 30);
    XFontStruct* f = XLoadQueryFont(dpy, "fixed");
    XSetFont(dpy, gc, f->fid);
    XSetForeground(dpy, gc, 0xffffff);
    XSetBackground(dpy, gc, 0xff0000);
    EXPECT_EQ(XDrawImageString(dpy, p, gc, 2, 20, "Wm", 2), 1);
    XImage* img = XGetImage(dpy, p, 0, 0, 60, 30, AllPlanes, ZPixmap);
    int red = 0, white = 0, untouched = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            // Each comparison yields 0 or 1 and is added as a count. Pixels of other colours, such
            // as smoothed glyph edges, fall into none of the three.
            red += px == 0xff0000;
            white += px == 0xffffff;
            untouched += px == 0x333333;
        }
    XDestroyImage(img);
    EXPECT_EQ(red, 0);
    EXPECT_GT(white, 0);  // the text colour is the foreground
    // Of the 1800 pixels at most 199 may change, which allows for the strokes of two letters.
    EXPECT_GT(untouched, 60 * 30 - 200);
}

TEST_F(X11Win32Text, DrawStringRefusesWhatItCannotDraw) {
    Pixmap p = XCreatePixmap(dpy, 1, 10, 10, 32);
    // A null text, or a number that names no drawable such as 999 or 0, gives 0. The null context
    // is not the cause of these refusals, since the later calls on p pass one too and return 1.
    EXPECT_EQ(XDrawString(dpy, p, nullptr, 0, 8, nullptr, 1), 0);
    EXPECT_EQ(XDrawString(dpy, 999, nullptr, 0, 8, "x", 1), 0);
    EXPECT_EQ(XDrawImageString(dpy, 0, nullptr, 0, 8, "x", 1), 0);
    EXPECT_EQ(XDrawString(dpy, p, nullptr, 0, 8, "x", -4), 1);  // a negative length draws nothing
    EXPECT_EQ(lit_pixels(dpy, p, 10, 10), 0);
    // The default context is made white before the last call, which passes a null context, so that
    // this drawing has to light pixels on the black pixmap.
    XSetForeground(dpy, DefaultGC(dpy, 0), 0xffffff);
    EXPECT_EQ(XDrawString(dpy, p, nullptr, 0, 8, "x", 1), 1);  // without a font: the DC's own
    EXPECT_GT(lit_pixels(dpy, p, 10, 10), 0);
}

TEST_F(X11Win32Fonts, LoadsAreNeverSharedAndIdentifiersRunOn) {
    XFontStruct* a = XLoadQueryFont(dpy, "fixed");
    XFontStruct* b = XLoadQueryFont(dpy, "fixed");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Identifiers are handed out one after another: if a has n, then b has n + 1, and c, loaded
    // after a was freed, has n + 2.
    EXPECT_EQ(b->fid, a->fid + 1);
    EXPECT_EQ(XFreeFont(dpy, a), 1);
    XFontStruct* c = XLoadQueryFont(dpy, "fixed");
    EXPECT_EQ(c->fid, b->fid + 1);  // a freed identifier is not reused
    // A null record is the case that gives 0. A record that is simply unknown gives 1, as the test
    // of made-up fonts below shows.
    EXPECT_EQ(XFreeFont(dpy, nullptr), 0);
}

TEST_F(X11Win32Fonts, TextWidthMeasuresTheFirstCountBytes) {
    XFontStruct* f = XLoadQueryFont(dpy, "helvetica");
    // A count of zero or less, a null text and a null font all measure 0, so callers can add up
    // widths without checking first.
    EXPECT_EQ(XTextWidth(f, "abc", 0), 0);
    EXPECT_EQ(XTextWidth(f, "abc", -1), 0);
    EXPECT_EQ(XTextWidth(f, nullptr, 3), 0);
    EXPECT_EQ(XTextWidth(nullptr, "abc", 3), 0);
    // The count limits what is read: the four bytes after "ab" add nothing.
    EXPECT_EQ(XTextWidth(f, "abcdef", 2), XTextWidth(f, "ab", 2));
    const char with_zero[] = {'a', 'b', '\0', 'c', 'd'};
    EXPECT_EQ(XTextWidth(f, with_zero, 5), XTextWidth(f, "ab", 2));  // the zero byte ends the text
    EXPECT_GT(XTextWidth(f, "ab", 2), XTextWidth(f, "a", 1));
    // UTF-8: the two bytes of one character measure as that character.
    EXPECT_EQ(XTextWidth(f, "\xc3\xa9", 2), XTextWidth(f, "\xc3\xa9xyz", 2));
    // Two results of 0 would be equal too, so the line above proves something only together with
    // this one. The count is in bytes: 2 covers the whole of the two-byte character and stops
    // before "xyz".
    EXPECT_GT(XTextWidth(f, "\xc3\xa9", 2), 0);
}

// A record the module does not know falls back to count x its widest width.
TEST_F(X11Win32Fonts, UnknownFontsMeasureByTheirWidestCharacter) {
    XFontStruct* f = XLoadQueryFont(dpy, "helvetica");
    // The copy has to be taken before XFreeFont, because the record f points to is released there.
    // The copy keeps its old identifier, which by then belongs to no loaded font.
    XFontStruct copy = *f;
    ASSERT_EQ(XFreeFont(dpy, f), 1);
    EXPECT_EQ(XTextWidth(&copy, "abcde", 5), 5 * copy.max_bounds.width);
    XFontStruct made = {};
    made.fid = 4242;
    made.max_bounds.width = 7;
    // Three characters at 7 pixels each make 21; the letters themselves play no part.
    EXPECT_EQ(XTextWidth(&made, "abc", 3), 21);
    EXPECT_EQ(XFreeFont(dpy, &made), 1);  // not found: nothing to release
}

TEST_F(X11Win32Fonts, CloseReleasesFontsAndIdentifiersGoOn) {
    XFontStruct* a = XLoadQueryFont(dpy, "fixed");
    // The number is saved before the display is closed, since closing releases the record that a
    // points to.
    Font before = a->fid;
    XCloseDisplay(dpy);
    // The reopened display goes back into the fixture's own member, so later code works on an open
    // display and not on the closed one. The counter of identifiers outlives the display, hence
    // before + 1.
    dpy = XOpenDisplay(nullptr);
    XFontStruct* b = XLoadQueryFont(dpy, "fixed");
    EXPECT_EQ(b->fid, before + 1);
}

// ---- Colours ----------------------------------------------------------------

struct AllocCase {
    // Components have 16 bits each, while the pixel packs 8 bits of each as 0xRRGGBB.
    unsigned short red, green, blue;
    unsigned long pixel;
};

// The low byte is cut off and not rounded: 0x1234, 0x5678 and 0x9abc give 0x12569a, and 0x00ff
// gives 0 although it is close to 0x0100. No display is needed, so these tests pass null and use
// no fixture.
TEST(X11Win32Colours, AllocTakesTheHighByteOfEachComponent) {
    const AllocCase cases[] = {
        {0xffff, 0x8000, 0x00ff, 0xff8000}, {0x1234, 0x5678, 0x9abc, 0x12569a}, {0, 0, 0, 0},
        {0xffff, 0xffff, 0xffff, 0xffffff}, {0x00ff, 0x01ff, 0x0100, 0x000101},
    };
    for (const AllocCase& c : cases) {
        XColor x = {};
        x.red = c.red;
        x.green = c.green;
        x.blue = c.blue;
        // Just the red flag is set, yet green and blue are expected in the pixel as well:
        // allocation does not look at the flags.
        x.flags = DoRed;
        EXPECT_EQ(XAllocColor(nullptr, 1, &x), 1);
        EXPECT_EQ(x.pixel, c.pixel);
        EXPECT_EQ(x.red, c.red);  // left as they were
        EXPECT_EQ(x.flags, DoRed);
    }
    EXPECT_EQ(XAllocColor(nullptr, 1, nullptr), 0);
}

TEST(X11Win32Colours, QueryRepeatsEachByteAndRoundTrips) {
    XColor c = {};
    c.pixel = 0x123456;
    EXPECT_EQ(XQueryColor(nullptr, 1, &c), 1);
    // Repeating the byte equals multiplying by 257: 0x12 becomes 0x1212. This maps 0xff to the
    // full 0xffff, and the high byte gives back the original value.
    EXPECT_EQ(c.red, 0x1212);
    EXPECT_EQ(c.green, 0x3434);
    EXPECT_EQ(c.blue, 0x5656);
    // The pixel is cleared so that the round trip has to write it; otherwise the old value would
    // pass the check.
    c.pixel = 0;
    XAllocColor(nullptr, 1, &c);
    EXPECT_EQ(c.pixel, 0x123456u);
    c.pixel = 0xff00ff00;  // the top byte is no colour
    XQueryColor(nullptr, 1, &c);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 0xffff);
    EXPECT_EQ(c.blue, 0);
    EXPECT_EQ(XQueryColor(nullptr, 1, nullptr), 0);
}

struct NamedCase {
    const char* name;
    Status found;
    unsigned long pixel;
};

// Names must match in case and to the last character, so "Red" and "red " are not found, and
// neither is the "#ff0000" notation. Both spellings of grey are entries of the table.
TEST(X11Win32Colours, NamedColoursComeFromTheTableExactlyAsSpelled) {
    const NamedCase cases[] = {
        {"black", 1, 0x000000},   {"white", 1, 0xffffff},  {"red", 1, 0xff0000},     {"green", 1, 0x00ff00},
        {"blue", 1, 0x0000ff},    {"yellow", 1, 0xffff00}, {"cyan", 1, 0x00ffff},    {"magenta", 1, 0xff00ff},
        {"gray", 1, 0x808080},    {"grey", 1, 0x808080},   {"orange", 1, 0xffa500},  {"purple", 1, 0x800080},
        {"Red", 0, 0},            {"#ff0000", 0, 0},       {"", 0, 0},               {nullptr, 0, 0},
        {"navy", 0, 0},           {"red ", 0, 0},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        XColor screen = {}, exact = {};
        // Both records start with a value no case expects. This shows that a failed lookup writes
        // them too: pixel and components become 0 instead of keeping 0x777777.
        screen.pixel = exact.pixel = 0x777777;
        screen.red = exact.red = 0x7777;
        EXPECT_EQ(XAllocNamedColor(nullptr, 1, c.name, &screen, &exact), c.found);
        for (const XColor& x : {screen, exact}) {
            EXPECT_EQ(x.pixel, c.pixel);
            // The expected component is the pixel's byte repeated. For orange, 0xffa500, green is
            // 0xa5 * 257 = 0xa5a5.
            EXPECT_EQ(x.red, ((c.pixel >> 16) & 0xff) * 257);
            EXPECT_EQ(x.green, ((c.pixel >> 8) & 0xff) * 257);
            EXPECT_EQ(x.blue, (c.pixel & 0xff) * 257);
        }
    }
    XColor only = {};
    // Either of the two result records may be null; the other is still filled in.
    EXPECT_EQ(XAllocNamedColor(nullptr, 1, "grey", nullptr, &only), 1);
    EXPECT_EQ(only.red, 0x8080);
    EXPECT_EQ(XAllocNamedColor(nullptr, 1, "grey", &only, nullptr), 1);
}

// ---- Keyboard -----------------------------------------------------------------

class X11Win32Keys : public XWindowTest {
protected:
    // Sets the thread's key state: these keys down, Caps Lock toggled on when asked.
    void hold(std::vector<int> down, bool caps = false) {
        // The table starts out empty, so keys held by an earlier case count as released. In a
        // Win32 key state the bit 0x80 means down and the lowest bit means toggled on.
        BYTE keys[256] = {};
        for (int vk : down) keys[vk] = 0x80;
        if (caps) keys[VK_CAPITAL] |= 1;
        // Win32 keeps this table per thread, so hold has to run on the thread that handles the key
        // message, and before that message is sent.
        SetKeyboardState(keys);
    }
    // The queued events of one key message; lparam carries the scan code and flags.
    std::vector<XEvent> key(UINT message, WPARAM vk, LPARAM lparam) {
        // SendMessageW returns after the window procedure has run, so the resulting events are
        // already queued when the loop below collects them.
        SendMessageW(h, message, vk, lparam);
        std::vector<XEvent> out;
        XEvent e;
        // Just the kind that belongs to the message is taken out. Events of other types stay
        // queued, where XPending can still see them.
        while (XCheckTypedEvent(dpy, message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? KeyPress : KeyRelease, &e))
            out.push_back(e);
        return out;
    }
    // The low word is the repeat count 1, the scan code starts at bit 16 and bit 24 marks an
    // extended key. For 'A' on a US keyboard, scan code 0x1e, this gives 0x001e0001.
    LPARAM lparam_of(WPARAM vk, bool extended = false) {
        LPARAM scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
        return 1 | (scan << 16) | (extended ? 1 << 24 : 0);
    }
    std::string text_of(XEvent& e, KeySym* sym = nullptr) {
        char buf[32];
        // The buffer is not relied on to end in a zero byte: the string is built from the returned
        // length, with a negative one counted as empty.
        int n = XLookupString(&e.xkey, buf, sizeof buf, sym, nullptr);
        return std::string(buf, static_cast<size_t>(std::max(n, 0)));
    }
};

// The keys in down are held while vk is pressed. The extended flag separates keys that share a
// virtual key, such as the two Enter keys.
struct KeysymCase {
    int vk;
    std::vector<int> down;
    bool caps, extended;
    KeySym want;
};

// Letters follow Shift and Caps Lock together, and both at once cancel out: 'A' with both gives
// XK_a. Digits keep their keysym under Shift. Punctuation follows Shift but not Caps Lock, as the
// last case shows. A Return with the extended flag is the keypad's Enter.
TEST_F(X11Win32Keys, VirtualKeysBecomeXKeysyms) {
    // Function keys are consecutive: F1 is 0xffbe, so F24 is 0xffbe + 23 = 0xffd5.
    const KeysymCase cases[] = {
        {VK_BACK, {}, false, false, XK_BackSpace},    {VK_TAB, {}, false, false, XK_Tab},
        {VK_TAB, {VK_SHIFT}, false, false, XK_ISO_Left_Tab}, {VK_RETURN, {}, false, false, XK_Return},
        {VK_RETURN, {}, false, true, XK_KP_Enter},    {VK_SHIFT, {}, false, false, XK_Shift_L},
        {VK_CONTROL, {}, false, false, XK_Control_L}, {VK_MENU, {}, false, false, XK_Alt_L},
        {VK_CAPITAL, {}, false, false, XK_Caps_Lock}, {VK_ESCAPE, {}, false, false, XK_Escape},
        {VK_SPACE, {}, false, false, XK_space},       {VK_PRIOR, {}, false, false, XK_Prior},
        {VK_NEXT, {}, false, false, XK_Next},         {VK_END, {}, false, false, XK_End},
        {VK_HOME, {}, false, false, XK_Home},         {VK_LEFT, {}, false, false, XK_Left},
        {VK_UP, {}, false, false, XK_Up},             {VK_RIGHT, {}, false, false, XK_Right},
        {VK_DOWN, {}, false, false, XK_Down},         {VK_INSERT, {}, false, false, XK_Insert},
        {VK_DELETE, {}, false, false, XK_Delete},     {'0', {}, false, false, XK_0},
        {'1', {VK_SHIFT}, false, false, XK_1},        {'9', {VK_CONTROL}, false, false, XK_9},
        {'A', {}, false, false, XK_a},                {'A', {VK_SHIFT}, false, false, XK_A},
        {'A', {}, true, false, XK_A},                 {'A', {VK_SHIFT}, true, false, XK_a},
        {'Z', {}, false, false, XK_z},                {VK_NUMPAD0, {}, false, false, XK_KP_0},
        {VK_NUMPAD9, {}, false, false, XK_KP_9},      {VK_MULTIPLY, {}, false, false, XK_KP_Multiply},
        {VK_ADD, {}, false, false, XK_KP_Add},        {VK_SUBTRACT, {}, false, false, XK_KP_Subtract},
        {VK_DECIMAL, {}, false, false, XK_KP_Decimal}, {VK_DIVIDE, {}, false, false, XK_KP_Divide},
        {VK_F1, {}, false, false, XK_F1},             {VK_F12, {}, false, false, XK_F12},
        {VK_F24, {}, false, false, 0xffd5},           {VK_OEM_1, {}, false, false, XK_semicolon},
        {VK_OEM_1, {VK_SHIFT}, false, false, XK_colon}, {VK_OEM_PLUS, {}, false, false, XK_equal},
        {VK_OEM_PLUS, {VK_SHIFT}, false, false, XK_plus}, {VK_OEM_COMMA, {}, false, false, XK_comma},
        {VK_OEM_COMMA, {VK_SHIFT}, false, false, XK_less}, {VK_OEM_MINUS, {}, false, false, XK_minus},
        {VK_OEM_MINUS, {VK_SHIFT}, false, false, XK_underscore}, {VK_OEM_PERIOD, {}, false, false, XK_period},
        {VK_OEM_PERIOD, {VK_SHIFT}, false, false, XK_greater}, {VK_OEM_2, {}, false, false, XK_slash},
        {VK_OEM_2, {VK_SHIFT}, false, false, XK_question}, {VK_OEM_3, {}, false, false, XK_grave},
        {VK_OEM_3, {VK_SHIFT}, false, false, XK_asciitilde}, {VK_OEM_4, {}, false, false, XK_bracketleft},
        {VK_OEM_4, {VK_SHIFT}, false, false, XK_braceleft}, {VK_OEM_5, {}, false, false, XK_backslash},
        {VK_OEM_5, {VK_SHIFT}, false, false, XK_bar}, {VK_OEM_6, {}, false, false, XK_bracketright},
        {VK_OEM_6, {VK_SHIFT}, false, false, XK_braceright}, {VK_OEM_7, {}, false, false, XK_apostrophe},
        {VK_OEM_7, {VK_SHIFT}, false, false, XK_quotedbl}, {VK_OEM_7, {}, true, false, XK_apostrophe},
    };
    for (const KeysymCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vk " << c.vk << " shift " << c.down.size() << " caps " << c.caps);
        hold(c.down, c.caps);
        std::vector<XEvent> press = key(WM_KEYDOWN, c.vk, lparam_of(c.vk, c.extended));
        ASSERT_EQ(press.size(), 1u);
        // The X keycode is the Windows virtual key itself, not the scan code that was sent along.
        EXPECT_EQ(press[0].xkey.keycode, static_cast<unsigned>(c.vk));
        EXPECT_EQ(XLookupKeysym(&press[0].xkey, 0), c.want);
        EXPECT_EQ(XLookupKeysym(&press[0].xkey, 1), c.want);  // the index plays no part
        // Bits 30 and 31 are set on a Win32 key-up: the key was down before and is now being
        // released.
        std::vector<XEvent> release = key(WM_KEYUP, c.vk, lparam_of(c.vk, c.extended) | (3u << 30));
        ASSERT_EQ(release.size(), 1u);
        KeySym sym = 0;
        EXPECT_EQ(text_of(release[0], &sym), "");  // a release types nothing
        EXPECT_EQ(sym, c.want);
    }
}

// Such keys are dropped in both directions, so a program does not see a release without its press.
// The XPending check covers what key() does not collect, namely events of other types.
TEST_F(X11Win32Keys, KeysWithoutAKeysymMakeNoEvent) {
    for (int vk : {VK_PAUSE, VK_NUMLOCK, VK_LWIN, VK_RWIN, 0x6c, VK_APPS, VK_SCROLL}) {
        SCOPED_TRACE(vk);
        EXPECT_TRUE(key(WM_KEYDOWN, vk, lparam_of(vk)).empty());
        EXPECT_TRUE(key(WM_KEYUP, vk, lparam_of(vk) | (3u << 30)).empty());
        EXPECT_EQ(XPending(dpy), 0);
    }
}

// The keysym and the text are expected separately because they can differ for the same press. An
// empty text means that the key types nothing.
struct TextCase {
    int vk;
    std::vector<int> down;
    bool caps;
    KeySym keysym;
    const char* text;
};

// The text follows the active layout (US here): Shift+1 types "!" while the keysym stays the digit.
TEST_F(X11Win32Keys, PressesTypeTheirText) {
    // Control with 'A' types the single control character 1 while the keysym stays XK_a. Return
    // and Escape type control characters as well, but the arrow, function and Shift keys have a
    // keysym and no text.
    const TextCase cases[] = {
        {'A', {}, false, XK_a, "a"},           {'A', {VK_SHIFT}, false, XK_A, "A"},
        {'A', {VK_SHIFT}, true, XK_a, "a"},    {'A', {}, true, XK_A, "A"},
        {'1', {VK_SHIFT}, false, XK_1, "!"},   {'1', {}, false, XK_1, "1"},
        {VK_SPACE, {}, false, XK_space, " "},  {VK_OEM_2, {VK_SHIFT}, false, XK_question, "?"},
        {'A', {VK_CONTROL}, false, XK_a, "\x01"}, {VK_LEFT, {}, false, XK_Left, ""},
        {VK_F5, {}, false, XK_F1 + 4, ""},     {VK_SHIFT, {VK_SHIFT}, false, XK_Shift_L, ""},
        {VK_RETURN, {}, false, XK_Return, "\r"}, {VK_ESCAPE, {}, false, XK_Escape, "\x1b"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "vk " << c.vk << " mods " << c.down.size() << " caps " << c.caps);
        // The state has to be set before the press is sent, because the text depends on the Shift,
        // Control and Caps Lock state at that time.
        hold(c.down, c.caps);
        std::vector<XEvent> press = key(WM_KEYDOWN, c.vk, lparam_of(c.vk));
        ASSERT_EQ(press.size(), 1u);
        KeySym sym = 0;
        EXPECT_EQ(text_of(press[0], &sym), c.text);
        EXPECT_EQ(sym, c.keysym);
    }
}

TEST_F(X11Win32Keys, LookupsFollowTheEventsSerialAndTheBuffer) {
    std::vector<XEvent> press = key(WM_KEYDOWN, 'B', lparam_of('B'));
    ASSERT_EQ(press.size(), 1u);
    // The copy lies at another address but carries the same serial number, so its text cannot
    // depend on where the event is stored.
    XEvent copy = press[0];
    EXPECT_EQ(text_of(copy), "b");  // a copy keeps its text
    EXPECT_EQ(text_of(press[0]), "b");  // and asking twice gives the same answer
    // A buffer of one byte is filled completely, with no terminating zero. Callers have to use the
    // returned length.
    char one[1] = {'?'};
    KeySym sym = 0;
    EXPECT_EQ(XLookupString(&copy.xkey, one, 1, &sym, nullptr), 1);
    EXPECT_EQ(one[0], 'b');
    // With no buffer or no room there is no text to return, and the result is 0 instead of a
    // failure. The keysym pointer may be null too; sym then keeps the 'b', 0x62, of the earlier
    // call.
    EXPECT_EQ(XLookupString(&copy.xkey, nullptr, 8, &sym, nullptr), 0);
    EXPECT_EQ(XLookupString(&copy.xkey, one, 0, nullptr, nullptr), 0);
    EXPECT_EQ(sym, KeySym{0x62});
    // An event never queued has neither text nor keysym.
    XEvent made = {};
    made.type = KeyPress;
    made.xkey.serial = 999999;
    // A value other than 0 is put in first to show that the lookup clears the keysym when it finds
    // nothing.
    sym = 7;
    EXPECT_EQ(XLookupString(&made.xkey, one, 1, &sym, nullptr), 0);
    EXPECT_EQ(sym, 0u);
    EXPECT_EQ(XLookupKeysym(&made.xkey, 0), 0u);
}

// Real keyboard input: Windows types on the focused window.
TEST_F(X11Win32Keys, RealTypingArrivesAsKeysWithTextOnScreen) {
    XMapWindow(dpy, w);
    XRaiseWindow(dpy, w);
    // Injected keystrokes go to the window with the keyboard focus, so the window has to be
    // mapped, raised and focused before SendInput.
    SetFocus(h);
    INPUT in[4] = {};
    // Shift goes down before the H and comes up after it, so the H is pressed and released while
    // Shift is held.
    const WORD keys[] = {VK_SHIFT, 'H', 'H', VK_SHIFT};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.dwFlags = (i == 2 || i == 3) ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(SendInput(4, in, sizeof(INPUT)), 4u);
    std::string typed;
    KeySym last = 0;
    int releases = 0;
    // The keystrokes arrive some time after SendInput returns, so the loop polls until both
    // releases are in or 20 seconds have passed. Subtracting unsigned tick counts stays right even
    // when the counter wraps around.
    for (DWORD start = GetTickCount(); releases < 2 && GetTickCount() - start < 20000;) {
        if (!XPending(dpy)) {
            Sleep(10);
            continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == KeyPress) {
            KeySym sym = 0;
            typed += text_of(e, &sym);
            // Shift presses are left out so that last ends as the keysym of the letter. Shift adds
            // nothing to typed, which is therefore exactly "H".
            if (sym != XK_Shift_L) last = sym;
        } else if (e.type == KeyRelease) {
            ++releases;
        }
    }
    EXPECT_EQ(typed, "H");
    EXPECT_EQ(last, static_cast<KeySym>(XK_A + 7));
}

struct NameCase {
    KeySym keysym;
    const char* name;  // null: none
};

TEST(X11Win32KeysymNames, KeysymsToNames) {
    // Printable characters 0x20 to 0x7e are their own names, with nothing at 0x1f or 0x7f.
    // Function keys run from 0xffbe, "F1", to 0xffe0, "F35": 0xffc7 is 0xffbe + 9 and so "F10".
    // The next value, 0xffe1, has no name.
    const NameCase cases[] = {
        {0x20, " "},           {0x41, "A"},         {0x7e, "~"},        {0x7f, nullptr},     {0x1f, nullptr},
        {XK_BackSpace, "BackSpace"}, {XK_Tab, "Tab"}, {XK_Return, "Return"}, {XK_Escape, "Escape"},
        {XK_Home, "Home"},     {XK_Left, "Left"},   {XK_Up, "Up"},      {XK_Right, "Right"}, {XK_Down, "Down"},
        {XK_Page_Up, "Page_Up"}, {XK_Page_Down, "Page_Down"}, {XK_End, "End"}, {XK_Insert, "Insert"},
        {XK_Delete, "Delete"}, {0xffbe, "F1"},      {0xffc7, "F10"},    {0xffe0, "F35"},     {0xffe1, nullptr},
        {XK_KP_Enter, nullptr}, {0, nullptr},       {0xfe20, nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.keysym);
        const char* got = XKeysymToString(c.keysym);
        if (!c.name) {
            EXPECT_EQ(got, nullptr);
        } else {
            // The pointer is checked first and ends the test when null, before the text behind it
            // is compared.
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.name);
        }
    }
}

TEST(X11Win32KeysymNames, NamesToKeysyms) {
    // This is not a full inverse of the table above. "F1" gives 0 although its keysym has that
    // name, and "space" is accepted although 0x20 is named " ". A single byte stands for itself,
    // even 0xff. Case matters, so "page_down" is not found.
    const NameCase cases[] = {
        {0x78, "x"},          {0x20, " "},         {0x20, "space"},      {XK_Page_Down, "Page_Down"},
        {0, "F1"},            {0, "page_down"},    {0, ""},              {0, nullptr},
        {XK_BackSpace, "BackSpace"}, {XK_Delete, "Delete"}, {0, "Shift_L"}, {0xff, "\xff"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(XStringToKeysym(c.name), c.keysym);
    }
}

TEST(X11Win32KeysymNames, EachThreadHasItsOwnNameBuffer) {
    const char* mine = XKeysymToString(0xffc7);
    const char* theirs = nullptr;
    std::string their_text;
    std::thread t([&] {
        theirs = XKeysymToString(XK_Escape);
        // The text is copied inside the thread because its buffer may be gone once the thread
        // ends. After the join, theirs is compared as an address and not read.
        their_text = theirs;
    });
    t.join();
    EXPECT_NE(mine, theirs);
    EXPECT_STREQ(mine, "F10");
    EXPECT_EQ(their_text, "Escape");
    // The name is valid until the same thread asks for the next one: the memory that held "F10"
    // now holds "Home". Code that keeps a name has to copy it.
    EXPECT_EQ(XKeysymToString(XK_Home), mine);  // reused by the same thread's next call
    EXPECT_STREQ(mine, "Home");
}

}  // namespace

// The two-byte text calls and the ISO 10646 core font names: names beyond ASCII
// drawn and measured.
namespace {

// This name stops before the character set fields; the first Unicode name below adds just those,
// and the second also has another width field.
const char kTodaysFont[] = "-misc-fixed-medium-r-normal--13-*";
const char* const kUnicodeFonts[] = {"-misc-fixed-medium-r-normal--13-*-iso10646-1",
                                     "-misc-fixed-medium-r-semicondensed--13-*-iso10646-1"};

// "café 照片" as UCS-2 characters and as UTF-8.
const std::vector<XChar2b> kWide = {{0, 'c'}, {0, 'a'}, {0, 'f'}, {0, 0xe9}, {0, ' '}, {0x71, 0x67}, {0x72, 0x47}};
// The same seven characters take 12 bytes here: three letters, two bytes for the é, a space and
// three bytes for each of the last two. The pair {0x71, 0x67} is the code 0x7167, written e7 85 a7
// in UTF-8.
const char kUtf8[] = "caf\xc3\xa9 \xe7\x85\xa7\xe7\x89\x87";

class X11Win32WideText : public XDisplayTest {
protected:
    Pixmap canvas() {
        Pixmap p = XCreatePixmap(dpy, 1, 120, 30, 32);
        // This leaves the default context with a black foreground, so callers have to set their
        // own colour after calling canvas, not before.
        XSetForeground(dpy, DefaultGC(dpy, 0), 0x000000);
        XFillRectangle(dpy, p, DefaultGC(dpy, 0), 0, 0, 120, 30);
        return p;
    }
    // White text at (4, 20) in the font; wide or UTF-8.
    std::vector<std::string> drawn(const char* font, bool wide, const std::vector<XChar2b>& chars, const char* utf8) {
        // The wide flag picks the call and the source of the text; the other source is not read,
        // which is why callers can pass an empty list or null for it.
        Pixmap p = canvas();
        XFontStruct* f = XLoadQueryFont(dpy, font);
        EXPECT_NE(f, nullptr);
        GC gc = DefaultGC(dpy, 0);
        XSetFont(dpy, gc, f->fid);
        XSetForeground(dpy, gc, 0xffffff);
        if (wide)
            EXPECT_EQ(XDrawString16(dpy, p, gc, 4, 20, chars.data(), static_cast<int>(chars.size())), 1);
        else
            EXPECT_EQ(XDrawString(dpy, p, gc, 4, 20, utf8, static_cast<int>(std::strlen(utf8))), 1);
        return picture(dpy, p, 120, 30);
    }
};

// The window asks for the ISO 10646 form of the font it uses today: the same face.
TEST_F(X11Win32WideText, Iso10646NamesGiveTodaysFace) {
    XFontStruct* today = XLoadQueryFont(dpy, kTodaysFont);
    ASSERT_NE(today, nullptr);
    for (const char* name : kUnicodeFonts) {
        SCOPED_TRACE(name);
        XFontStruct* f = XLoadQueryFont(dpy, name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ascent, today->ascent);
        EXPECT_EQ(f->descent, today->descent);
        EXPECT_EQ(f->max_bounds.width, today->max_bounds.width);
        EXPECT_EQ(XTextWidth(f, "Mil", 3), XTextWidth(today, "Mil", 3));
        // Equal metrics could still belong to different faces, so the drawn pixels are compared as
        // well.
        EXPECT_EQ(rows_text(drawn(name, false, {}, "Mil")), rows_text(drawn(kTodaysFont, false, {}, "Mil")));
    }
}

// Each two-byte character is one UCS-2 code: the same glyphs as the UTF-8 text,
// not the placeholders of bytes.
TEST_F(X11Win32WideText, DrawString16DrawsWhatTheUtf8TextDraws) {
    const char* font = kUnicodeFonts[0];
    std::vector<std::string> wide = drawn(font, true, kWide, nullptr);
    EXPECT_EQ(rows_text(wide), rows_text(drawn(font, false, {}, kUtf8)));
    // This guards against both calls failing alike: two pictures of question marks would be equal
    // and pass the check above.
    EXPECT_NE(rows_text(wide), rows_text(drawn(font, false, {}, "caf? ??")));
    std::vector<XChar2b> low_bytes = kWide;
    // With byte1 cleared, 0x7167 becomes 0x67, "g", and 0x7247 becomes 0x47, "G". If the pictures
    // matched, the high byte would be going unused.
    for (XChar2b& c : low_bytes) c.byte1 = 0;  // the rows dropped: other characters
    EXPECT_NE(rows_text(wide), rows_text(drawn(font, true, low_bytes, nullptr)));
}

TEST_F(X11Win32WideText, TextWidth16MeasuresTheCharacters) {
    XFontStruct* f = XLoadQueryFont(dpy, kUnicodeFonts[0]);
    ASSERT_NE(f, nullptr);
    int whole = XTextWidth16(f, kWide.data(), static_cast<int>(kWide.size()));
    EXPECT_EQ(whole, XTextWidth(f, kUtf8, static_cast<int>(std::strlen(kUtf8))));
    // The two counts have different units: four characters on the left, five bytes on the right,
    // because the é takes two.
    EXPECT_EQ(XTextWidth16(f, kWide.data(), 4), XTextWidth(f, "caf\xc3\xa9", 5));
    EXPECT_EQ(XTextWidth16(f, kWide.data(), 4), 4 * f->max_bounds.width);  // monospaced, é included
    EXPECT_EQ(XTextWidth16(f, kWide.data(), 0), 0);
    EXPECT_EQ(XTextWidth16(f, nullptr, 3), 0);
    EXPECT_EQ(XTextWidth16(nullptr, kWide.data(), 3), 0);
    XFontStruct unknown = *f;
    // An identifier that belongs to no loaded font makes the width fall back to count times widest
    // width, as with XTextWidth: 3 * 7 = 21.
    unknown.fid = 9999;
    unknown.max_bounds.width = 7;
    EXPECT_EQ(XTextWidth16(&unknown, kWide.data(), 3), 21);
}

// As in Xlib: the cells from ascent above the baseline to descent below,
// as wide as the text, take the background colour.
TEST_F(X11Win32WideText, DrawImageString16FillsTheGlyphCells) {
    Pixmap p = canvas();
    XFontStruct* f = XLoadQueryFont(dpy, kUnicodeFonts[0]);
    ASSERT_NE(f, nullptr);
    GC gc = DefaultGC(dpy, 0);
    XSetFont(dpy, gc, f->fid);
    XSetForeground(dpy, gc, 0xffffff);
    XSetBackground(dpy, gc, 0xff0000);
    EXPECT_EQ(XDrawImageString16(dpy, p, gc, 4, 20, kWide.data(), 4), 1);
    int top = 1000, bottom = -1, left = 1000, right = -1, white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            uint32_t px = pixel_of(dpy, p, x, y);
            white += px == 0xffffff;
            // Everything that is not black counts towards the bounds, background and glyph pixels
            // alike, so they describe the filled cells and not just the letters.
            if (px == 0) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_GT(white, 0);
    EXPECT_EQ(top, 20 - f->ascent);
    // The bounds are inclusive while the cells end before baseline + descent, hence the - 1 here
    // and for the right edge. With a descent of 3 the last filled row would be 22.
    EXPECT_EQ(bottom, 20 + f->descent - 1);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 4 + XTextWidth16(f, kWide.data(), 4) - 1);
    // The top left corner of the first cell lies outside the strokes of the "c", so it must show
    // the plain background colour.
    EXPECT_EQ(pixel_of(dpy, p, 4, 20 - f->ascent), 0xff0000u);

    // The two-byte calls refuse in the same way as the byte calls: an unknown drawable or a null
    // text gives 0.
    EXPECT_EQ(XDrawImageString16(dpy, 999, gc, 0, 8, kWide.data(), 1), 0);
    EXPECT_EQ(XDrawString16(dpy, p, gc, 0, 8, nullptr, 1), 0);
}

}  // namespace
