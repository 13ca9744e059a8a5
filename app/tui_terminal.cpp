#include "app/tui_terminal.h"

// The wide-character interface, and functions rather than macros, which would
// rename the browser's own move() and scroll().
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "framework/ql_theme.h"

namespace {

// The nearest of xterm's 256 colours: the 6x6x6 cube or the grey ramp.
short xterm_colour(QlRgb8 c) {
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    auto value = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
    const int r = level(c.r), g = level(c.g), b = level(c.b);
    const int cube = 16 + 36 * r + 6 * g + b;
    auto distance = [&](int x, int y, int z) {
        return (x - c.r) * (x - c.r) + (y - c.g) * (y - c.g) + (z - c.b) * (z - c.b);
    };
    const int grey_level = std::min(23, std::max(0, ((c.r + c.g + c.b) / 3 - 3) / 10));
    const int grey = 8 + 10 * grey_level;
    return static_cast<short>(distance(grey, grey, grey) < distance(value(r), value(g), value(b)) ? 232 + grey_level
                                                                                                  : cube);
}

}  // namespace

bool TuiTerminal::open(FILE* out, FILE* in, const QlTheme* theme) {
    screen_ = newterm(nullptr, out, in);
    if (!screen_) return false;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);  // Escape alone quits: no long wait for a sequence that is not coming
    curs_set(0);
    look_.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // The terminal's own colours, none on a monochrome terminal or with NO_COLOR set.
    if (has_colors() && !std::getenv("NO_COLOR")) {
        start_color();
        use_default_colors();
        colours_ = true;
        themed_ = theme && COLORS >= 256;
        if (themed_) {
            // The window's palette: the selection and the bars in their own colours, distinct from the text.
            const short bg = xterm_colour(theme->palette[kQlBackground]), text = xterm_colour(theme->palette[kQlText]);
            init_pair(1, xterm_colour(theme->palette[kQlAccent]), bg);
            init_pair(2, text, xterm_colour(theme->palette[kQlSelection]));
            init_pair(3, text, bg);
            init_pair(4, text, xterm_colour(theme->palette[kQlSurface]));
            bkgdset(static_cast<chtype>(COLOR_PAIR(3)));
        } else {
            init_pair(1, COLOR_GREEN, -1);
            init_pair(2, COLOR_BLACK, COLOR_CYAN);
        }
    }
    return true;
}

void TuiTerminal::close() {
    if (!screen_) return;
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
}

int TuiTerminal::width() const { return getmaxx(stdscr); }
int TuiTerminal::height() const { return getmaxy(stdscr); }

unsigned TuiTerminal::attr(CellStyle s) const {
    switch (s) {
        case CellStyle::title: return themed_ ? COLOR_PAIR(4) | A_BOLD : A_REVERSE;
        case CellStyle::selected: return colours_ ? COLOR_PAIR(2) : A_REVERSE;
        case CellStyle::bar: return colours_ ? COLOR_PAIR(1) | A_BOLD : A_BOLD;
        case CellStyle::text: break;
    }
    return themed_ ? COLOR_PAIR(3) : A_NORMAL;
}

void TuiTerminal::draw(const std::vector<ScreenRow>& rows) {
    // Drawn whole each time: the library sends the terminal only what changed.
    erase();
    std::wstring w;
    for (size_t y = 0; y < rows.size(); ++y) {
        move(static_cast<int>(y), 0);
        for (const Cell& c : rows[y]) {
            attrset(static_cast<int>(attr(c.style)));
            w.resize(c.text.size() + 1);
            const size_t n = std::mbstowcs(&w[0], c.text.c_str(), w.size());
            if (n != static_cast<size_t>(-1)) addnwstr(w.c_str(), static_cast<int>(n));
        }
    }
    attrset(A_NORMAL);
    refresh();
}

bool TuiTerminal::key(TuiKey& k, int ms) {
    timeout(ms);
    wint_t c = 0;
    const int got = wget_wch(stdscr, &c);
    if (got == ERR) return false;
    k.function = got == KEY_CODE_YES;
    k.code = static_cast<uint32_t>(c);
    return true;
}

void TuiTerminal::resize(int width, int height) { resizeterm(height, width); }
