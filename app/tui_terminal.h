// The terminal the browser draws on, through ncurses: opened in the modes a
// full-screen program needs, drawn a screen of cells at a time, and restored
// exactly on close.
#pragma once

#include <cstdio>
#include <vector>

#include "app/tui_keys.h"
#include "app/tui_screen.h"

struct screen;
struct QlTheme;

class TuiTerminal {
public:
    TuiTerminal() = default;
    ~TuiTerminal() { close(); }
    TuiTerminal(const TuiTerminal&) = delete;
    TuiTerminal& operator=(const TuiTerminal&) = delete;

    // The terminal named by TERM, drawn on through out, its keys read from in;
    // false when TERM names none the terminal library knows. theme: the
    // palette to draw in on a terminal of 256 colours or more (null: the
    // terminal's own colours).
    bool open(FILE* out, FILE* in, const QlTheme* theme = nullptr);
    // Leaves the alternate screen, shows the cursor and restores the modes.
    void close();

    int width() const;
    int height() const;
    const TuiLook& look() const { return look_; }

    void draw(const std::vector<ScreenRow>& rows);
    // The next key, waiting at most ms (-1: until one comes); false on none.
    bool key(TuiKey& k, int ms);
    // The size the terminal now has, for a program that has no SIGWINCH to tell it (the bench).
    void resize(int width, int height);

private:
    unsigned attr(CellStyle s) const;

    struct screen* screen_ = nullptr;
    TuiLook look_;
    bool colours_ = false, themed_ = false;
};
