#include "app/tui_terminal.h"

// The wide-character interface, and functions rather than macros, which would
// rename the browser's own move() and scroll().
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

bool TuiTerminal::open(FILE* out, FILE* in) {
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
        init_pair(1, COLOR_GREEN, -1);
        init_pair(2, COLOR_BLACK, COLOR_CYAN);
        colours_ = true;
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
        case CellStyle::title: return A_REVERSE;
        case CellStyle::selected: return colours_ ? COLOR_PAIR(2) : A_REVERSE;
        case CellStyle::bar: return colours_ ? COLOR_PAIR(1) | A_BOLD : A_BOLD;
        case CellStyle::text: break;
    }
    return A_NORMAL;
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
