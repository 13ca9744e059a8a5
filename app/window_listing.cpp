#include "app/window_listing.h"

#include <algorithm>
#include <string>

#include "app/display_text.h"
#include "app/window_treemap.h"
#include "app/window_widgets.h"
#include "scan/read_failures.h"
#include "scan/text_format.h"

namespace {

// Where each header column starts in listing_header(), and the sort a click on it asks for.
const int kColumns[] = {0, 11, 18, 27};
const SortKey kColumnKeys[] = {SortKey::size, SortKey::size, SortKey::count, SortKey::name};
// The blank between an entry's mark and its name in listing_line().
const size_t kMarkedAt = 28;

// With a change column, its CHANGE goes first and every other column moves right.
const int kChangeWidth = 9;

// The change column where the listing shown can be set against the earlier scan, else null.
const ChangeColumn* change_shown(const WindowSession& s) {
    const ChangeColumn* c = s.change.get();
    return c && c->shows(*s.browser->view().listing, s.browser->switches().disk_usage) ? c : nullptr;
}

// The list view's columns: a click on CHANGE sorts by change.
void set_columns(const ChangeColumn* change) {
    g_list->columns.clear();
    if (change) g_list->columns.push_back(0);
    for (int at : kColumns) g_list->columns.push_back(at + (change ? kChangeWidth : 0));
}

size_t row_of(const WindowSession& s, size_t entry) {
    auto it = std::lower_bound(s.rows.begin(), s.rows.end(), entry);
    if (it == s.rows.end()) return s.rows.empty() ? 0 : s.rows.size() - 1;
    return static_cast<size_t>(it - s.rows.begin());
}

std::string unread_count_text(size_t n) {
    if (n == 0) return std::string();
    return n == 1 ? std::string("; 1 directory could not be read") : fmt("; %zu directories could not be read", n);
}

// The rows of listing l: built again only for another listing or Min size.
void rows_for(WindowSession& s, const std::shared_ptr<const Listing>& l, int64_t min_size) {
    if (l == s.rows_of && min_size == s.min_size) return;
    s.rows_of = l;
    s.min_size = min_size;
    s.rows.clear();
    s.rows.reserve(l->entries.size());
    for (size_t i = 0; i < l->entries.size(); ++i)
        if (l->entries[i].bytes >= min_size) s.rows.push_back(i);
}

// The selected row back among the rows in view, as the browser keeps it.
void keep_selected_in_view(WindowSession& s) {
    rows_for(s, s.browser->view().listing, s.min_size);
    const size_t rows = static_cast<size_t>(g_list->visible_rows());
    Browser& b = *s.browser;
    if (s.rows.size() == b.view().listing->entries.size()) {
        b.keep_in_view(rows);
        return;
    }
    const size_t sel = row_of(s, b.view().selected), top = row_of(s, b.view().top);
    if (sel < top) b.scroll(s.rows[sel]);
    else if (sel >= top + rows) b.scroll(s.rows[sel + 1 - rows]);
}

void redisplay(WindowSession& s) { show_listing(s, s.browser->view(), s.min_size); }

}  // namespace

void show_place(WindowSession& s, int64_t min_size) {
    rows_for(s, s.browser->view().listing, min_size);
    keep_selected_in_view(s);
    show_listing(s, s.browser->view(), min_size);
}

void show_listing(WindowSession& s, const BrowseView& v, int64_t min_size) {
    const Listing& l = *v.listing;
    s.listing_shown = true;
    rows_for(s, v.listing, min_size);
    if (g_view->focused) {
        g_view->focused = false;
        g_list->focused = true;
    }
    g_view->visible = false;
    g_list->visible = true;
    const ChangeColumn* change = change_shown(s);
    g_list->header = change ? fmt("%8s ", "CHANGE") + listing_header() : listing_header();
    set_columns(change);
    g_list->count = s.rows.size();
    g_list->selected = row_of(s, v.selected);
    g_list->top = row_of(s, v.top);
    std::string said = v.status;
    if (std::shared_ptr<ScanTree> t = s.browser->tree()) said += unread_count_text(count_unread_dirs(*t, l.node));
    if (change) said += "; against " + change->against() + (change->by_change() ? ", " + change->order_text() : "");
    g_status_label->label = sanitize_display(said);
    char size[32];
    human(l.bytes, size);
    g_summary_label->label = sanitize_display(
        fmt("%s %s: %zu of %zu entries", size, l.path.c_str(), s.rows.size(), l.entries.size()).substr(0, 110));
    show_listing_face(s);
}

void hide_listing(WindowSession& s) {
    s.listing_shown = false;
    if (g_list->focused) {
        g_list->focused = false;
        g_view->focused = true;
    }
    g_list->visible = false;
    hide_listing_faces(s);
    g_view->visible = true;
}

void connect_listing(WindowSession& s) {
    set_columns(nullptr);
    g_list->row_text = [&s](size_t row) {
        const Listing& l = *s.browser->view().listing;
        std::string line = listing_line(l.entries[s.rows[row]], l.bytes);
        // A marked entry has a "*" between its mark and its name.
        if (s.browser->marked(s.rows[row]) && line.size() > kMarkedAt) line[kMarkedAt] = '*';
        std::string shown;
        if (const ChangeColumn* c = change_shown(s)) shown = fmt("%8s ", c->cell(l, l.entries[s.rows[row]]).c_str());
        append_display(shown, line);
        return shown;
    };
    g_list->row_bar = [&s](size_t row) {
        const Listing& l = *s.browser->view().listing;
        return l.bytes > 0 ? static_cast<double>(l.entries[s.rows[row]].bytes) / static_cast<double>(l.bytes) : 0.0;
    };
    g_list->on_move = [&s](long delta) {
        s.browser->move(delta, s.min_size);
        keep_selected_in_view(s);
        redisplay(s);
    };
    g_list->on_pick = [&s](size_t row) {
        s.browser->select(s.rows[row]);
        redisplay(s);
    };
    g_list->on_scroll = [&s](size_t top) {
        if (top < s.rows.size()) s.browser->scroll(s.rows[top]);
        redisplay(s);
    };
    g_list->on_header = [&s](int column) {
        SortOrder o = s.browser->view().sort;
        if (change_shown(s) && column-- == 0) {
            s.change->sort_by_change();
            s.browser->sort(o);
            keep_selected_in_view(s);
            redisplay(s);
            return;
        }
        if (s.change && s.change->by_change()) {  // another column's order in its place
            s.change->sort_off();
            o.reverse = !o.reverse;  // undone below for the column's own key
        }
        const SortKey key = kColumnKeys[column];
        o.reverse = o.key == key ? !o.reverse : false;
        o.key = key;
        s.browser->sort(o);
        keep_selected_in_view(s);
        redisplay(s);
    };
    g_list->on_type = [&s](const std::string& prefix) {
        s.browser->select_prefix(prefix, s.min_size);
        keep_selected_in_view(s);
        redisplay(s);
    };
}
