// The terminal browser's screen as rows of cells, worked out from what the
// browser shows and the terminal's size alone: no terminal is needed, so every
// size and every name can be checked as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/tui_rows.h"
#include "browse/browser.h"
#include "browse/change_column.h"
#include "scan/scan_progress.h"
#include "scan/scan_switches.h"

// What the share column shows; g cycles through them in this order.
enum class ShareShown : uint8_t { both, bar, percent };

enum class CellStyle : uint8_t { text, title, selected, bar };

// One character on screen: its UTF-8 (with any combining marks after it) and
// the columns it takes, 1 or 2.
struct Cell {
    std::string text;
    uint8_t width = 1;
    CellStyle style = CellStyle::text;
};
using ScreenRow = std::vector<Cell>;  // its cells' widths add up to the screen's width

struct TuiLook {
    ShareShown share = ShareShown::both;
    // The terminal takes UTF-8: characters drawn as they are (else every byte
    // past ASCII is shown escaped, as nothing else could be drawn).
    bool utf8 = true;
};

// The rows of the entries in view on a screen height rows high.
size_t tui_list_rows(int height);

// The listing: a top line (hoardix, the directory, its total), the column
// heads, the entries shown from v.top on, and a bottom line: bottom when
// given (a message, a question, the name being typed), else the total, the
// entry count, the sort and the switches (--min-size among them). With
// change, a change column after the size and the earlier scan named on the
// bottom line, where the listing can be set against it. marked: per entry,
// whether it is marked (a "*" before its name).
std::vector<ScreenRow> tui_screen(const BrowseView& v, const TuiRows& shown, const ScanSwitches& switches,
                                  const TuiLook& look, const std::string& bottom, int width, int height,
                                  const ChangeColumn* change = nullptr,
                                  const std::vector<bool>& marked = std::vector<bool>());
// The same with every entry shown.
std::vector<ScreenRow> tui_screen(const BrowseView& v, const ScanSwitches& switches, const TuiLook& look,
                                  const std::string& bottom, int width, int height,
                                  const ChangeColumn* change = nullptr,
                                  const std::vector<bool>& marked = std::vector<bool>());

// Lines under a title, such as what a removal left where it was; any key goes back.
std::vector<ScreenRow> tui_lines_screen(const std::string& title, const std::vector<std::string>& lines,
                                        const TuiLook& look, int width, int height);

// While a scan runs: how far it has got under path, and the directory it reads.
std::vector<ScreenRow> tui_progress_screen(const std::string& path, const ScanProgress& p, const TuiLook& look,
                                           int width, int height);

// Every key, one a line.
std::vector<ScreenRow> tui_help_screen(const TuiLook& look, int width, int height);

// The row as the terminal shows it, in UTF-8 (a wide character once).
std::string row_text(const ScreenRow& row);
