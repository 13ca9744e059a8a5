#include "app/tui_keys.h"

// The wide-character interface, and functions rather than macros, which would
// rename the browser's own move() and scroll().
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <curses.h>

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

TuiSession::TuiSession(Browser& browser, const ScanSwitches& switches, bool imported)
    : browser_(browser), switches_(switches), imported_(imported) {}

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
    switch (a) {
        case TuiAction::step_up: browser_.move(-1); break;
        case TuiAction::step_down: browser_.move(1); break;
        case TuiAction::page_up: browser_.move(-page); break;
        case TuiAction::page_down: browser_.move(page); break;
        case TuiAction::first: browser_.move(LONG_MIN); break;
        case TuiAction::last: browser_.move(LONG_MAX); break;
        case TuiAction::open: browser_.open(before.selected); break;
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
        case TuiAction::sizes: {
            ScanSwitches other = switches_;
            other.disk_usage = !other.disk_usage;
            if (browser_.change_switches(other).listing != before.listing) switches_ = other;
            break;
        }
        case TuiAction::refresh: browser_.refresh(); break;
        case TuiAction::find:
            mode_ = Mode::find;
            prefix_.clear();
            bottom_ = "find: ";
            return;
        case TuiAction::help: mode_ = Mode::help; return;
        case TuiAction::mark:
            browser_.toggle_mark(before.selected);
            browser_.move(1);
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
    const BrowseView& now = browser_.keep_in_view(rows);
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
        browser_.keep_in_view(rows);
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

void TuiSession::resized(size_t rows) { browser_.keep_in_view(rows); }

std::vector<bool> TuiSession::marks() const {
    std::vector<bool> m(browser_.view().listing->entries.size());
    for (size_t i = 0; i < m.size(); ++i) m[i] = browser_.marked(i);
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
    browser_.keep_in_view(rows);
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
