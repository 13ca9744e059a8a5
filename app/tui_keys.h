// The terminal browser's keys: what each does to the browser the face owns,
// and the little state of its own the face keeps between keys (the share
// column, the name being typed, a question waiting for its answer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/tui_rows.h"
#include "app/tui_screen.h"
#include "browse/browser.h"
#include "scan/scan_switches.h"

// A key as the terminal library decodes it: a function key (a KEY_* code) or a character.
struct TuiKey {
    bool function = false;
    uint32_t code = 0;
};

enum class TuiAction : uint8_t {
    none, step_up, step_down, page_up, page_down, first, last, open, up,
    sort_size, sort_name, sort_count, sort_mtime, sort_change, share, sizes, refresh, find, help, quit,
    mark, trash, erase,
};

TuiAction tui_action(const TuiKey& k);

// For an import, which records lengths and sizes on disk both: the export
// read again under switches into the browser, at its root; false, with why,
// when it cannot be.
using TuiReimport = std::function<bool(const ScanSwitches& switches, std::string& why)>;

class TuiSession {
public:
    // min_size: entries smaller than it are not rows (--min-size).
    TuiSession(Browser& browser, const ScanSwitches& switches, bool imported, int64_t min_size = 0,
               TuiReimport reimport = nullptr);

    // Acts on the key with rows entries in view; false when it ends the program.
    bool key(const TuiKey& k, size_t rows);
    // After a resize: the selection kept among the rows now in view.
    void resized(size_t rows);

    const BrowseView& view() const { return browser_.view(); }
    const TuiRows& rows() const { return rows_; }
    const ScanSwitches& switches() const { return switches_; }
    // What the bottom line says instead of the totals: a message, a question, the name being typed.
    const std::string& bottom() const { return bottom_; }
    bool help() const { return mode_ == Mode::help; }
    // Per entry of the listing: whether it is marked; those off a screen height rows high read unmarked.
    std::vector<bool> marks(int height) const;
    // What the last removal left where it was, shown until the next key.
    const std::vector<std::string>& left() const { return left_; }
    bool showing_left() const { return mode_ == Mode::left; }
    // The screen as it stands, width x height.
    std::vector<ScreenRow> screen(int width, int height) const;
    TuiLook look;
    // Against an earlier scan (--compare): its column, whose order c turns on.
    ChangeColumn* change = nullptr;

private:
    enum class Mode : uint8_t { browse, help, find, ask_parent, ask_remove, type_yes, left };

    void act(TuiAction a, size_t rows);
    // Shows what the browser said when an operation left the directory as it was.
    void after(const BrowseView& before, size_t rows);
    void find_key(const TuiKey& k, size_t rows);
    // The browser's order for key: the change order gives way to it.
    SortOrder sort_for(SortOrder now, SortKey key);
    // d and D: the confirmation asked, y/N.
    void ask_removal(RemovalAction action);
    void removal_key(const TuiKey& k, size_t rows);
    void typed_key(const TuiKey& k, size_t rows);
    void carry_out(size_t rows);
    // The selection on a row shown and among the rows in view.
    void settle(size_t rows);
    void switch_sizes(size_t rows);

    Browser& browser_;
    ScanSwitches switches_;
    bool imported_;
    TuiReimport reimport_;
    TuiRows rows_;
    Mode mode_ = Mode::browse;
    std::string prefix_, bottom_;
    RemovalPlan plan_;    // the removal being asked about
    std::string typed_;   // what was typed for it
    std::vector<std::string> left_;
};
