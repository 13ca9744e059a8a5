#include "app/tui_keys.h"

// The wide-character interface, and functions rather than macros, which would
// rename the browser's own move() and scroll().
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <climits>

namespace {

constexpr uint32_t kEscape = 27, kEnter = '\r', kLineFeed = '\n', kDelete = 127, kCtrlH = 8;

bool is_char(const TuiKey& k, uint32_t c) { return !k.function && k.code == c; }

SortOrder next_sort(SortOrder now, SortKey key) {
    if (now.key == key) return SortOrder{key, !now.reverse};
    return SortOrder{key, false};
}

}  // namespace

TuiAction tui_action(const TuiKey& k) {
    if (k.function) {
        switch (k.code) {
            case KEY_UP: return TuiAction::step_up;
            case KEY_DOWN: return TuiAction::step_down;
            case KEY_PPAGE: return TuiAction::page_up;
            case KEY_NPAGE: return TuiAction::page_down;
            case KEY_HOME: return TuiAction::first;
            case KEY_END: return TuiAction::last;
            case KEY_ENTER: case KEY_RIGHT: return TuiAction::open;
            case KEY_LEFT: case KEY_BACKSPACE: return TuiAction::up;
            default: return TuiAction::none;
        }
    }
    switch (k.code) {
        case 'k': return TuiAction::step_up;
        case 'j': return TuiAction::step_down;
        case kEnter: case kLineFeed: case 'l': return TuiAction::open;
        case 'h': case kDelete: case kCtrlH: return TuiAction::up;
        case 's': return TuiAction::sort_size;
        case 'n': return TuiAction::sort_name;
        case 'C': return TuiAction::sort_count;
        case 'M': return TuiAction::sort_mtime;
        case 'c': return TuiAction::sort_change;
        case 'g': return TuiAction::share;
        case 'a': return TuiAction::sizes;
        case 'r': return TuiAction::refresh;
        case '/': return TuiAction::find;
        case '?': return TuiAction::help;
        case 'q': case kEscape: return TuiAction::quit;
        case ' ': return TuiAction::mark;
        case 'd': return TuiAction::trash;
        case 'D': return TuiAction::erase;
        default: return TuiAction::none;
    }
}

TuiSession::TuiSession(Browser& browser, const ScanSwitches& switches, bool imported, int64_t min_size,
                       TuiReimport reimport)
    : browser_(browser), switches_(switches), imported_(imported), reimport_(std::move(reimport)), rows_(min_size) {
    settle(0);
}

std::vector<ScreenRow> TuiSession::screen(int width, int height) const {
    if (help()) return tui_help_screen(look, width, height);
    if (showing_left()) return tui_lines_screen("hoardix: left where they were", left_, look, width, height);
    return tui_screen(view(), rows_, switches_, look, bottom_, width, height, change, marks(height));
}

bool TuiSession::key(const TuiKey& k, size_t rows) {
    switch (mode_) {
        case Mode::help:
            mode_ = Mode::browse;
            return true;
        case Mode::ask_parent:
            mode_ = Mode::browse;
            bottom_.clear();
            if (is_char(k, 'y') || is_char(k, 'Y')) after(browser_.up(), rows);
            return true;
        case Mode::find:
            find_key(k, rows);
            return true;
        case Mode::ask_remove:
            removal_key(k, rows);
            return true;
        case Mode::type_yes:
            typed_key(k, rows);
            return true;
        case Mode::left:
            mode_ = Mode::browse;
            return true;
        case Mode::browse:
            break;
    }
    bottom_.clear();
    const TuiAction a = tui_action(k);
    if (a == TuiAction::quit) return false;
    act(a, rows);
    return true;
}

void TuiSession::act(TuiAction a, size_t rows) {
    const long page = rows > 0 ? static_cast<long>(rows) : 1;
    const BrowseView before = browser_.view();
    const auto move_by = [&](long delta) {
        if (!rows_.empty()) browser_.select(rows_.entry(rows_.moved(before.selected, delta)));
    };
    switch (a) {
        case TuiAction::step_up: move_by(-1); break;
        case TuiAction::step_down: move_by(1); break;
        case TuiAction::page_up: move_by(-page); break;
        case TuiAction::page_down: move_by(page); break;
        case TuiAction::first: move_by(LONG_MIN); break;
        case TuiAction::last: move_by(LONG_MAX); break;
        case TuiAction::open:
            if (!rows_.empty()) browser_.open(before.selected);
            break;
        case TuiAction::up:
            // Above the root is a scan of a tree the user did not name: asked first.
            if (before.listing->node == 0 && !imported_ && !parent_directory(before.listing->path).empty()) {
                mode_ = Mode::ask_parent;
                bottom_ = "scan the directory above, " + parent_directory(before.listing->path) + "? (y/N)";
                return;
            }
            browser_.up();
            break;
        case TuiAction::sort_size: browser_.sort(sort_for(before.sort, SortKey::size)); break;
        case TuiAction::sort_name: browser_.sort(sort_for(before.sort, SortKey::name)); break;
        case TuiAction::sort_count: browser_.sort(sort_for(before.sort, SortKey::count)); break;
        case TuiAction::sort_mtime: browser_.sort(sort_for(before.sort, SortKey::mtime)); break;
        case TuiAction::sort_change:
            if (!change) return;
            change->sort_by_change();
            browser_.sort(before.sort);
            break;
        case TuiAction::share:
            look.share = static_cast<ShareShown>((static_cast<int>(look.share) + 1) % 3);
            break;
        case TuiAction::sizes: switch_sizes(rows); return;
        case TuiAction::refresh: browser_.refresh(); break;
        case TuiAction::find:
            mode_ = Mode::find;
            prefix_.clear();
            bottom_ = "find: ";
            return;
        case TuiAction::help: mode_ = Mode::help; return;
        case TuiAction::mark:
            browser_.toggle_mark(before.selected);
            move_by(1);
            break;
        case TuiAction::trash: ask_removal(RemovalAction::trash); return;
        case TuiAction::erase: ask_removal(RemovalAction::erase); return;
        case TuiAction::quit: case TuiAction::none: return;
    }
    after(before, rows);
}

SortOrder TuiSession::sort_for(SortOrder now, SortKey key) {
    if (!change || !change->by_change()) return next_sort(now, key);
    change->sort_off();
    return SortOrder{key, false};
}

void TuiSession::after(const BrowseView& before, size_t rows) {
    settle(rows);
    const BrowseView& now = browser_.view();
    // An operation that leads nowhere leaves the listing and says why.
    if (now.listing == before.listing && now.status != before.status) bottom_ = now.status;
}

void TuiSession::find_key(const TuiKey& k, size_t rows) {
    if (!k.function && k.code >= 0x20 && k.code != kDelete) {
        // The character as UTF-8: names are compared byte by byte.
        const uint32_t c = k.code;
        if (c < 0x80) prefix_ += static_cast<char>(c);
        else if (c < 0x800) prefix_ += {static_cast<char>(0xc0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3f))};
        else if (c < 0x10000)
            prefix_ += {static_cast<char>(0xe0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3f)),
                        static_cast<char>(0x80 | (c & 0x3f))};
        else
            prefix_ += {static_cast<char>(0xf0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3f)),
                        static_cast<char>(0x80 | ((c >> 6) & 0x3f)), static_cast<char>(0x80 | (c & 0x3f))};
        browser_.select_prefix(prefix_);
        settle(rows);
        bottom_ = "find: " + prefix_;
        return;
    }
    if ((k.function && k.code == KEY_BACKSPACE) || is_char(k, kDelete) || is_char(k, kCtrlH)) {
        while (!prefix_.empty() && (static_cast<unsigned char>(prefix_.back()) & 0xc0) == 0x80) prefix_.pop_back();
        if (!prefix_.empty()) prefix_.pop_back();
        bottom_ = "find: " + prefix_;
        return;
    }
    // Enter or Escape ends the typing where it is; any other key ends it and acts.
    mode_ = Mode::browse;
    bottom_.clear();
    if (is_char(k, kEnter) || is_char(k, kLineFeed) || is_char(k, kEscape) || (k.function && k.code == KEY_ENTER))
        return;
    act(tui_action(k), rows);
}

std::vector<bool> TuiSession::marks(int height) const {
    // Only the rows on screen: every frame asks, and a listing may hold a great many entries.
    std::vector<bool> m(browser_.view().listing->entries.size());
    const size_t top = rows_.row_of(browser_.view().top), shown = tui_list_rows(height);
    for (size_t r = top; r < rows_.size() && r < top + shown; ++r) m[rows_.entry(r)] = browser_.marked(rows_.entry(r));
    return m;
}

void TuiSession::ask_removal(RemovalAction action) {
    plan_ = browser_.plan_removal(action);
    if (!plan_.offered) {
        bottom_ = plan_.why_not;
        return;
    }
    mode_ = Mode::ask_remove;
    bottom_ = plan_.question + "? (y/N)";
}

// Anything but y is No.
void TuiSession::removal_key(const TuiKey& k, size_t rows) {
    mode_ = Mode::browse;
    if (!is_char(k, 'y') && !is_char(k, 'Y')) {
        bottom_ = "nothing removed";
        return;
    }
    if (!plan_.ask_again) {
        carry_out(rows);
        return;
    }
    mode_ = Mode::type_yes;
    typed_.clear();
    bottom_ = "type yes and Enter to delete " + std::to_string(plan_.entries.size()) + " for good: ";
}

void TuiSession::typed_key(const TuiKey& k, size_t rows) {
    const std::string ask = "type yes and Enter to delete " + std::to_string(plan_.entries.size()) + " for good: ";
    if (is_char(k, kEnter) || is_char(k, kLineFeed) || (k.function && k.code == KEY_ENTER)) {
        mode_ = Mode::browse;
        if (typed_ == "yes")
            carry_out(rows);
        else
            bottom_ = "nothing removed";
        return;
    }
    if ((k.function && k.code == KEY_BACKSPACE) || is_char(k, kDelete) || is_char(k, kCtrlH)) {
        if (!typed_.empty()) typed_.pop_back();
    } else if (!k.function && k.code >= 0x20 && k.code < 0x7f && typed_.size() < 8) {
        typed_ += static_cast<char>(k.code);
    } else {
        mode_ = Mode::browse;
        bottom_ = "nothing removed";
        return;
    }
    bottom_ = ask + typed_;
}

void TuiSession::carry_out(size_t rows) {
    RemovalReport r = browser_.carry_out(plan_);
    settle(rows);
    bottom_ = r.status;
    left_ = r.errors;
    if (r.erase_instead.offered) {
        // Where no trash can take an entry, deleting it for good is offered, and asked as any deletion is.
        plan_ = r.erase_instead;
        mode_ = Mode::ask_remove;
        bottom_ = "no trash can take it: " + plan_.question + "? (y/N)";
        return;
    }
    if (left_.size() > 1) mode_ = Mode::left;
}

void TuiSession::resized(size_t rows) { settle(rows); }

void TuiSession::settle(size_t rows) {
    rows_.pick(browser_.view().listing);
    if (rows_.empty()) return;
    const BrowseView& v = browser_.view();
    // An entry too small to be shown (the first after opening, one found by its name) gives way to the next shown.
    const size_t sel = std::min(rows_.row_of(v.selected), rows_.size() - 1);
    if (rows_.entry(sel) != v.selected) browser_.select(rows_.entry(sel));
    const size_t top = rows_.row_of(v.top);
    if (sel < top) browser_.scroll(rows_.entry(sel));
    else if (rows > 0 && sel >= top + rows) browser_.scroll(rows_.entry(sel + 1 - rows));
}

// The tree keeps one total a directory, under the switches it was scanned
// with: the other sizes are a scan of the tree's root again (an import's
// file read again), and the directory shown and its selection are then found
// again in it by name.
void TuiSession::switch_sizes(size_t rows) {
    const BrowseView before = browser_.view();
    const std::shared_ptr<ScanTree> tree = browser_.tree();
    std::vector<std::string> way;  // from the directory shown up to the root's child
    for (uint32_t n = before.listing->node; n != 0; n = tree->nodes[n].parent) way.push_back(tree->nodes[n].name);
    const std::string selected = before.listing->entries.empty() ? std::string()
                                                                 : before.listing->entries[before.selected].name;
    ScanSwitches other = switches_;
    other.disk_usage = !other.disk_usage;
    std::string said;
    bool scanned;
    if (imported_ && reimport_) {
        if (!reimport_(other, said)) {
            bottom_ = said;
            return;
        }
        browser_.sort(before.sort);
        scanned = true;
    } else {
        for (size_t k = 0; k < way.size(); ++k) browser_.up();  // within the tree: no scan
        const std::shared_ptr<const Listing> root = browser_.view().listing;
        scanned = browser_.change_switches(other).listing != root;
        said = browser_.view().status;
    }
    for (auto name = way.rbegin(); name != way.rend(); ++name) {
        const std::vector<ListEntry>& e = browser_.view().listing->entries;
        size_t i = 0;
        while (i < e.size() && !(e[i].dir && e[i].name == *name)) ++i;
        if (i == e.size()) break;  // gone since: shown as far down as it still is
        browser_.open(i);
    }
    const std::vector<ListEntry>& e = browser_.view().listing->entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].name == selected) browser_.select(i);
    settle(rows);
    if (!scanned) {
        bottom_ = said;
        return;
    }
    switches_ = other;
    bottom_ = std::string(other.disk_usage ? "sizes on disk: " : "lengths: ") +
              (imported_ ? "the export read again" : "the tree scanned again");
}
