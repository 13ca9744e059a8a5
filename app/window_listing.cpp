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

// Moves by delta rows: through the browser's own step when every entry is a row.
void move_by(WindowSession& s, long delta) {
    Browser& b = *s.browser;
    if (s.rows.size() == b.view().listing->entries.size()) {
        b.move(delta);
    } else if (!s.rows.empty()) {
        const long at = static_cast<long>(row_of(s, b.view().selected));
        const long last = static_cast<long>(s.rows.size()) - 1;
        const long to = delta < 0 ? (at < -delta ? 0 : at + delta) : (last - at < delta ? last : at + delta);
        b.select(s.rows[static_cast<size_t>(to)]);
    }
    keep_selected_in_view(s);
}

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
    g_list->header = listing_header();
    g_list->count = s.rows.size();
    g_list->selected = row_of(s, v.selected);
    g_list->top = row_of(s, v.top);
    std::string said = v.status;
    if (std::shared_ptr<ScanTree> t = s.browser->tree()) said += unread_count_text(count_unread_dirs(*t, l.node));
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
    g_list->columns.assign(std::begin(kColumns), std::end(kColumns));
    g_list->row_text = [&s](size_t row) {
        const Listing& l = *s.browser->view().listing;
        std::string shown;
        append_display(shown, listing_line(l.entries[s.rows[row]], l.bytes));
        return shown;
    };
    g_list->row_bar = [&s](size_t row) {
        const Listing& l = *s.browser->view().listing;
        return l.bytes > 0 ? static_cast<double>(l.entries[s.rows[row]].bytes) / static_cast<double>(l.bytes) : 0.0;
    };
    g_list->on_move = [&s](long delta) {
        move_by(s, delta);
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
        const SortKey key = kColumnKeys[column];
        o.reverse = o.key == key ? !o.reverse : false;
        o.key = key;
        s.browser->sort(o);
        keep_selected_in_view(s);
        redisplay(s);
    };
    g_list->on_type = [&s](const std::string& prefix) {
        s.browser->select_prefix(prefix);
        keep_selected_in_view(s);
        redisplay(s);
    };
}
