#include "app/window_treemap.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "app/display_text.h"
#include "app/gui_actions.h"
#include "app/scan_window.h"
#include "app/window_clipboard.h"
#include "app/window_listing.h"
#include "app/window_opener.h"
#include "app/window_widgets.h"
#include "framework/ql_theme.h"
#include "scan/text_format.h"
#include "widgets/card_backdrop.h"
#include "widgets/control_metrics.h"

GtkTreemapView* g_treemap;
GtkListView* g_types_list;

namespace {

const Srgb kHues[kTreemapHues + 1] = {
    {78, 121, 167}, {242, 142, 43},  {225, 87, 89},   {118, 183, 178}, {89, 161, 79},
    {237, 201, 72}, {176, 122, 161}, {255, 157, 167}, {156, 117, 95},  {186, 176, 172},
};

// Where each header column of types_header() starts, and what a click on it sorts by.
const int kTypeColumns[] = {0, 11, 18, 28};

Srgb mix(Srgb a, Srgb b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return Srgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Black on a light fill, white on a dark one (the Rec. 709 weights).
Srgb ink_on(Srgb c) {
    const double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    return l > 140 ? Srgb{0, 0, 0} : Srgb{255, 255, 255};
}

uint32_t packed(Srgb c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

XRectangle to_window(const TreemapRect& r, const XRectangle& area) {
    return XRectangle{static_cast<short>(area.x + r.x0), static_cast<short>(area.y + r.y0),
                      static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())};
}

std::string percent(int64_t part, int64_t whole) {
    return fmt("%.1f%%", whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
}

const Listing& listed(const WindowSession& s) { return *s.browser->view().listing; }

bool treemap_up(const WindowSession& s) { return s.listing_shown && s.treemap.face == ListingFace::treemap; }
bool types_up(const WindowSession& s) { return s.listing_shown && s.treemap.face == ListingFace::types; }

// A face lies where the listing would, and has the keys when it would.
template <class View>
void follow_list(View& v) {
    v.x0 = g_list->x0, v.y0 = g_list->y0, v.x1 = g_list->x1, v.y1 = g_list->y1;
    v.focused = g_list->focused;
}

// The colours of one layout: per type (or per entry at the top) its rank
// among the largest, and the shades of the directories.
class Painter {
public:
    Painter(const Treemap& m, TreemapColours colours, int64_t total) : m_(m), colours_(colours), total_(total) {
        surface_ = xf::palette_or(kQlSurface, Srgb{255, 255, 255});
        text_ = xf::palette_or(kQlText, Srgb{20, 20, 20});
        std::vector<uint32_t> order(m.types.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const TypeRow &x = m.types[a], &y = m.types[b];
            return x.bytes != y.bytes ? x.bytes > y.bytes : x.type < y.type;
        });
        type_rank_.assign(m.types.size(), kTreemapHues);
        for (size_t k = 0; k < order.size() && k < size_t(kTreemapHues); ++k) type_rank_[order[k]] = int(k);
        by_rank_ = order;
    }

    // A file's colour, or a directory's own hue under colours by entry.
    Srgb hue(const TreemapCell& c, uint32_t index) const {
        if (colours_ == TreemapColours::by_entry) return treemap_hue(std::min<int>(top_of(index), kTreemapHues));
        if (c.kind == TreemapKind::file) return treemap_hue(type_rank_[c.type]);
        return treemap_hue(kTreemapHues);
    }
    Srgb dir_fill(const TreemapCell& c, uint32_t index) const {
        if (colours_ == TreemapColours::by_entry) return mix(hue(c, index), surface_, 0.55);
        return mix(surface_, text_, 0.08 + 0.05 * std::min<int>(c.depth, 4));
    }
    Srgb frame(const TreemapCell& c, uint32_t index) const {
        if (colours_ == TreemapColours::by_entry) return mix(hue(c, index), Srgb{0, 0, 0}, 0.35);
        return mix(surface_, text_, 0.45);
    }
    Srgb border(Srgb fill) const { return mix(fill, Srgb{0, 0, 0}, 0.3); }

    void legend(const ScanTree& t, std::vector<GtkTreemapView::Key>& out) const {
        out.clear();
        int64_t shown = 0;
        if (colours_ == TreemapColours::by_type) {
            for (size_t k = 0; k < by_rank_.size() && k < size_t(kTreemapHues); ++k) {
                const TypeRow& r = m_.types[by_rank_[k]];
                out.push_back({treemap_hue(int(k)), type_label(r.type) + " " + percent(r.bytes, total_)});
                shown += r.bytes;
            }
            if (by_rank_.size() > size_t(kTreemapHues)) {
                int64_t rest = 0;
                for (size_t k = kTreemapHues; k < by_rank_.size(); ++k) rest += m_.types[by_rank_[k]].bytes;
                out.push_back({treemap_hue(kTreemapHues), "others " + percent(rest, total_)});
            }
            return;
        }
        for (uint32_t k = 0; k < m_.top_count && k < uint32_t(kTreemapHues); ++k) {
            const TreemapCell& c = m_.cells[k];
            std::string name = c.kind == TreemapKind::files_here ? "(files)" : treemap_cell_name(t, c);
            out.push_back({treemap_hue(int(k)), name + " " + percent(c.bytes, total_)});
        }
    }

private:
    uint32_t top_of(uint32_t index) const { return treemap_top_of(m_, index); }

    const Treemap& m_;
    TreemapColours colours_;
    int64_t total_;
    Srgb surface_, text_;
    std::vector<int> type_rank_;
    std::vector<uint32_t> by_rank_;
};

// The view's fills, names and legend for the layout: painted by depth, and at
// each depth the frames and borders under the fills.
void paint(WindowSession& s, const Treemap& m, const ScanTree& t, const XRectangle& area) {
    GtkTreemapView& v = *g_treemap;
    const Painter p(m, s.treemap.colours, listed(s).bytes);
    std::map<std::pair<int, uint32_t>, size_t> batch;
    v.fills.clear();
    v.names.clear();
    auto add = [&](int layer, Srgb colour, const TreemapRect& r) {
        if (r.width() <= 0 || r.height() <= 0) return;
        auto it = batch.emplace(std::make_pair(layer, packed(colour)), v.fills.size()).first;
        if (it->second == v.fills.size()) v.fills.push_back(GtkTreemapView::Fill{colour, {}});
        v.fills[it->second].rects.push_back(to_window(r, area));
    };
    const int fh = style_font_height(g_styles ? g_styles->resolve("") : SStyle());
    for (uint32_t k = 0; k < m.cells.size(); ++k) {
        const TreemapCell& c = m.cells[k];
        const int layer = 2 * c.depth;
        Srgb fill;
        if (c.kind == TreemapKind::dir) {
            fill = p.dir_fill(c, k);
            add(layer, p.frame(c, k), c.r);
            add(layer + 1, fill, c.inner);
        } else {
            fill = p.hue(c, k);
            const bool bordered = c.r.width() >= 4 && c.r.height() >= 4;
            if (bordered) add(layer, p.border(fill), c.r);
            add(layer + 1, fill, bordered ? TreemapRect{c.r.x0 + 1, c.r.y0 + 1, c.r.x1 - 1, c.r.y1 - 1} : c.r);
        }
        if (c.r.width() < 30 || c.r.height() < fh + 4 || c.kind == TreemapKind::files_here) continue;
        const bool titled = c.kind == TreemapKind::dir && c.inner.y0 - c.r.y0 > 1;
        if (c.kind == TreemapKind::dir && !titled && c.nchildren > 0) continue;  // no room above its entries
        const TreemapRect box{c.r.x0 + 1, c.r.y0 + 1, c.r.x1 - 1, titled ? c.inner.y0 : c.r.y1 - 1};
        std::string name;
        append_display(name, treemap_cell_name(t, c) + (c.kind == TreemapKind::dir ? "/" : ""));
        v.names.push_back(GtkTreemapView::Name{to_window(box, area), name, ink_on(titled ? p.frame(c, k) : fill)});
    }
    p.legend(t, v.legend);
}

XRectangle outline_of(const Treemap* m, uint32_t cell, const XRectangle& area) {
    if (!m || cell == kTreemapNone || cell >= m->cells.size()) return XRectangle{0, 0, 0, 0};
    return to_window(m->cells[cell].r, area);
}

TreemapOptions layout_options(const WindowSession& s) {
    TreemapOptions o;
    o.disk_usage = s.browser->switches().disk_usage;
    const int fh = style_font_height(g_styles ? g_styles->resolve("") : SStyle());
    o.title = fh > 0 ? fh + 2 : 0;
    return o;
}

// Brings the layout and the fills up to date with the directory listed and the view's size.
void prepare_treemap(WindowSession& s) {
    follow_list(*g_treemap);
    TreemapFace& f = s.treemap;
    std::shared_ptr<ScanTree> tree = s.browser ? s.browser->tree() : nullptr;
    if (!tree) return;
    const std::shared_ptr<const Listing>& l = s.browser->view().listing;
    if (f.laid_for != l) {
        f.laid_for = l;
        ++f.version;
        f.hovered = f.selected = kTreemapNone;
        f.painted = false;
    }
    const XRectangle area = g_treemap->map_area();
    const size_t made = f.cache.made();
    f.map = &f.cache.get(*tree, f.version, l->node, area.width, area.height, layout_options(s));
    if (f.cache.made() != made) {
        f.painted = false;
        f.hovered = f.selected = kTreemapNone;
    }
    if (!f.painted) paint(s, *f.map, *tree, area);
    f.painted = true;
    g_treemap->hovered = outline_of(f.map, f.hovered, area);
    g_treemap->selected = outline_of(f.map, f.selected, area);
}

uint32_t cell_at(const WindowSession& s, int x, int y) {
    const TreemapFace& f = s.treemap;
    if (!f.map || f.laid_for != s.browser->view().listing) return kTreemapNone;
    const XRectangle area = g_treemap->map_area();
    return treemap_cell_at(*f.map, x - area.x, y - area.y);
}

std::string cell_status(const WindowSession& s, uint32_t cell) {
    const Listing& l = listed(s);
    return treemap_cell_status(*s.browser->tree(), *s.treemap.map, cell, l.path, l.bytes);
}

void pick(WindowSession& s, int x, int y) {
    const uint32_t cell = cell_at(s, x, y);
    if (cell == kTreemapNone) return;
    s.treemap.selected = cell;
    size_t entry = 0;
    if (treemap_listing_entry(*s.browser->tree(), *s.treemap.map, cell, listed(s), entry)) s.browser->select(entry);
    g_status_label->label = sanitize_display(cell_status(s, cell));
}

// Opens the directory cells from the top of m down to cell, as a double click
// on each would; stops at one the listing does not hold. The nodes are taken
// first: the map is laid out again as directories open.
void open_down_to(WindowSession& s, const Treemap& m, uint32_t cell) {
    std::vector<uint32_t> nodes;
    for (uint32_t c = cell; c != kTreemapNone; c = m.cells[c].parent) nodes.push_back(m.cells[c].node);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Listing& l = listed(s);
        auto e = std::find_if(l.entries.begin(), l.entries.end(), [&](const ListEntry& x) { return x.node == int64_t(*it); });
        if (e == l.entries.end()) return;
        open_entry(s, static_cast<size_t>(e - l.entries.begin()));
    }
}

// Opens the directory cell (the one a file lies in), a level at a time
// from the directory shown: Back goes up the same steps.
void open_cell(WindowSession& s, uint32_t cell) {
    const Treemap& m = *s.treemap.map;
    while (cell != kTreemapNone && m.cells[cell].kind != TreemapKind::dir) cell = m.cells[cell].parent;
    if (cell == kTreemapNone) {
        g_status_label->label = sanitize_display(listed(s).path + ": not a directory there");
        return;
    }
    open_down_to(s, m, cell);
}

void sort_types(TreemapFace& f) {
    std::sort(f.types.begin(), f.types.end(), [&](const TypeRow& a, const TypeRow& b) {
        int k = 0;
        if (f.types_key == 2) k = a.files != b.files ? (a.files > b.files ? -1 : 1) : 0;
        else if (f.types_key == 3) k = a.type < b.type ? -1 : a.type > b.type ? 1 : 0;
        else k = a.bytes != b.bytes ? (a.bytes > b.bytes ? -1 : 1) : 0;
        if (k != 0) return f.types_reverse ? k > 0 : k < 0;
        return a.type < b.type;
    });
}

void prepare_types(WindowSession& s) {
    follow_list(*g_types_list);
    TreemapFace& f = s.treemap;
    std::shared_ptr<ScanTree> tree = s.browser ? s.browser->tree() : nullptr;
    if (!tree) return;
    const std::shared_ptr<const Listing>& l = s.browser->view().listing;
    if (f.types_for != l) {
        f.types_for = l;
        f.types = file_types(*tree, l->node, s.browser->switches().disk_usage);
        sort_types(f);
        f.types_selected = f.types_top = 0;
    }
    GtkListView& v = *g_types_list;
    v.header = types_header();
    v.count = f.types.size();
    v.selected = f.types_selected;
    v.top = f.types_top;
}

void keep_type_in_view(TreemapFace& f) {
    const size_t rows = static_cast<size_t>(std::max(1, g_types_list->visible_rows()));
    if (f.types_selected < f.types_top) f.types_top = f.types_selected;
    if (f.types_selected >= f.types_top + rows) f.types_top = f.types_selected + 1 - rows;
}

void connect_types(WindowSession& s) {
    GtkListView& v = *g_types_list;
    v.columns.assign(std::begin(kTypeColumns), std::end(kTypeColumns));
    v.row_text = [&s](size_t row) {
        std::string shown;
        append_display(shown, types_line(s.treemap.types[row], listed(s).bytes));
        return shown;
    };
    v.row_bar = [&s](size_t row) {
        const int64_t total = listed(s).bytes;
        return total > 0 ? static_cast<double>(s.treemap.types[row].bytes) / static_cast<double>(total) : 0.0;
    };
    v.on_move = [&s](long delta) {
        TreemapFace& f = s.treemap;
        if (f.types.empty()) return;
        const long last = static_cast<long>(f.types.size()) - 1, at = static_cast<long>(f.types_selected);
        f.types_selected = static_cast<size_t>(std::max(0L, std::min(last, delta < 0 && at < -delta ? 0 : at + delta)));
        keep_type_in_view(f);
    };
    v.on_pick = [&s](size_t row) { s.treemap.types_selected = row; };
    v.on_scroll = [&s](size_t top) { s.treemap.types_top = top; };
    v.on_header = [&s](int column) {
        TreemapFace& f = s.treemap;
        const int key = column <= 1 ? 0 : column;
        f.types_reverse = f.types_key == key ? !f.types_reverse : false;
        f.types_key = key;
        sort_types(f);
        keep_type_in_view(f);
    };
}

void show_face(WindowSession& s, ListingFace face) {
    s.treemap.face = face;
    if (!s.listing_shown) return;
    if (face == ListingFace::entries) {
        show_place(s, s.min_size);  // the selection the treemap made in view
        return;
    }
    g_status_label->label = sanitize_display(s.browser->view().status);  // no rectangle's any more
    show_listing_face(s);
}

// The face, or the listing when it is shown (the listing first while a report is).
void toggle_face(WindowSession& s, ListingFace face) {
    if (!s.listing_shown) {
        toggle_listing(s);
        if (!s.listing_shown) return;  // refused: the status says why
        show_face(s, face);
        return;
    }
    show_face(s, s.treemap.face == face ? ListingFace::entries : face);
}

}  // namespace

Srgb treemap_hue(int rank) { return kHues[std::max(0, std::min(rank, kTreemapHues))]; }

void create_listing_faces(WindowSession& s) {
    g_treemap = new GtkTreemapView;
    attach_to_window(*g_treemap);
    g_treemap->on_pick = [&s](int x, int y) { pick(s, x, y); };
    g_treemap->on_activate = [&s](int x, int y) {
        const uint32_t cell = cell_at(s, x, y);
        if (cell != kTreemapNone) open_cell(s, cell);
    };
    g_types_list = new GtkListView;
    attach_to_window(*g_types_list);
    g_types_list->visible = false;
    connect_types(s);
    follow_list(*g_treemap);
    follow_list(*g_types_list);
}

bool listing_face_shown(const WindowSession& s) { return treemap_up(s) || types_up(s); }

bool treemap_shown(const WindowSession& s) { return treemap_up(s); }

bool treemap_pick_for_removal(WindowSession& s) {
    if (!treemap_up(s)) return true;
    if (!s.treemap.map || s.treemap.selected == kTreemapNone) {
        g_status_label->label = "pick a rectangle first: a click selects it";
        return false;
    }
    const Treemap& m = *s.treemap.map;
    const TreemapCell cell = m.cells[s.treemap.selected];  // the map is laid out again as directories open
    if (cell.kind == TreemapKind::files_here) {
        g_status_label->label = "these are several files: open their directory to choose one";
        return false;
    }
    const std::string name = treemap_cell_name(*s.browser->tree(), cell);
    open_down_to(s, m, cell.parent);
    size_t entry = 0;
    if (!treemap_entry_of_cell(cell, name, listed(s), entry)) {
        g_status_label->label = sanitize_display(name + ": not found where the treemap showed it");
        return false;
    }
    s.browser->select(entry);
    return true;
}

void toggle_treemap(WindowSession& s) { toggle_face(s, ListingFace::treemap); }

void toggle_types(WindowSession& s) { toggle_face(s, ListingFace::types); }

void toggle_treemap_colours(WindowSession& s) {
    TreemapFace& f = s.treemap;
    f.colours = f.colours == TreemapColours::by_type ? TreemapColours::by_entry : TreemapColours::by_type;
    f.painted = false;
    if (!treemap_up(s)) toggle_treemap(s);
}

void show_listing_face(WindowSession& s) {
    const bool tm = treemap_up(s), ty = types_up(s);
    g_treemap->visible = tm;
    g_types_list->visible = ty;
    if (!tm && !ty) return;
    g_list->visible = false;
    if (ty) {
        prepare_types(s);
        g_summary_label->label = sanitize_display(
            fmt("%s by type: %zu types", listed(s).path.c_str(), s.treemap.types.size()).substr(0, 110));
    }
}

void hide_listing_faces(WindowSession&) {
    g_treemap->visible = false;
    g_types_list->visible = false;
}

bool listing_face_press(WindowSession& s, const XButtonEvent& ev) {
    if (treemap_up(s) && g_treemap->visible) {
        prepare_treemap(s);
        return g_treemap->on_button_press(ev.x, ev.y, ev.button, ev.time);
    }
    if (types_up(s) && g_types_list->visible) {
        prepare_types(s);
        return g_types_list->on_button_press(ev.x, ev.y, ev.button, ev.time);
    }
    return false;
}

bool listing_face_release(WindowSession& s, const XButtonEvent& ev) {
    return types_up(s) && g_types_list->visible && g_types_list->on_button_release(ev.x, ev.y, ev.button);
}

bool listing_face_motion(WindowSession& s, const XMotionEvent& ev) {
    if (types_up(s) && g_types_list->dragging()) return g_types_list->on_motion(ev.x, ev.y);
    if (!treemap_up(s) || !g_treemap->visible || !s.treemap.map) return false;
    const uint32_t cell = cell_at(s, ev.x, ev.y);
    if (cell == s.treemap.hovered) return false;
    s.treemap.hovered = cell;
    g_status_label->label =
        sanitize_display(cell == kTreemapNone ? s.browser->view().status : cell_status(s, cell));
    return true;
}

bool listing_face_key(WindowSession& s, KeySym keysym, const char* text, unsigned state, Time time) {
    if (types_up(s)) {
        prepare_types(s);
        return g_types_list->on_key(keysym, text, state, time);
    }
    if (!treemap_up(s) || !s.treemap.map) return false;
    if ((keysym == XK_Return || keysym == XK_KP_Enter) && s.treemap.selected != kTreemapNone) {
        open_cell(s, s.treemap.selected);
        return true;
    }
    return false;
}

bool listing_face_menu(WindowSession& s, int item, Time time) {
    if (item == 3) toggle_treemap(s);
    if (item == 4) toggle_types(s);
    if (item == 5) toggle_treemap_colours(s);
    if (item >= 3) return item <= 5;  // those after are the listing's removals
    if (!treemap_up(s) || !s.treemap.map || s.treemap.selected == kTreemapNone) return false;
    const Treemap& m = *s.treemap.map;
    uint32_t cell = s.treemap.selected;
    if (item == 1)  // a file opens as the directory it is in, as a listing's line does
        while (cell != kTreemapNone && m.cells[cell].kind != TreemapKind::dir) cell = m.cells[cell].parent;
    const std::string path =
        cell == kTreemapNone ? listed(s).path : treemap_cell_path(*s.browser->tree(), m, m.cells[cell], listed(s).path);
    if (item == 0) {
        clipboard_offer(g_display, g_window, path, time);
        g_status_label->label = sanitize_display("copied: " + path);
    } else {
        opener_start(g_display, g_window, path);
        g_status_label->label = sanitize_display("opening: " + path);
    }
    return true;
}

void draw_listing_faces() {
    for (int k = 0; k < 2; ++k) {
        const bool tm = k == 0;
        if (tm ? !g_treemap->visible : !g_types_list->visible) continue;
        WindowSession& s = gui_session();
        if (tm) {
            prepare_treemap(s);
            g_treemap->draw();
        } else {
            prepare_types(s);
            g_types_list->draw();
        }
        const int x0 = g_list->x0 - 4, y0 = g_list->y0 - 4, x1 = g_list->x1 + 5, y1 = g_list->y1 + 5;
        xf::card_backdrop_forget(x0, y0, x1, y1);
    }
}

std::string treemap_status_at(WindowSession& s, int x, int y) {
    const uint32_t cell = cell_at(s, x, y);
    return cell == kTreemapNone ? std::string() : cell_status(s, cell);
}
