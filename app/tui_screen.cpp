#include "app/tui_screen.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "base/display_name.h"
#include "scan/text_format.h"

namespace {

// The length of the valid UTF-8 character at i and its code point; 0 when the byte starts none.
size_t decode_utf8(const std::string& s, size_t i, char32_t& cp) {
    const auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = at(i);
    size_t n = 0;
    unsigned lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) n = 2, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef) n = 3, cp = c & 0x0f, lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
    else if (c >= 0xf0 && c <= 0xf4) n = 4, cp = c & 0x07, lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
    if (n == 0 || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (at(i + k) & 0x3f);
    }
    return n;
}

void ascii(ScreenRow& row, const std::string& s, CellStyle style) {
    for (char c : s) row.push_back(Cell{std::string(1, c), 1, style});
}

// Text already made safe of control bytes (display_name), as cells: each
// character at its display width, a combining mark on the character before
// it, and whatever cannot be drawn written as an escape.
ScreenRow cells(const std::string& s, const TuiLook& look, CellStyle style = CellStyle::text) {
    ScreenRow row;
    char buf[16];
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            row.push_back(Cell{std::string(1, static_cast<char>(c)), 1, style});
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = look.utf8 ? decode_utf8(s, i, cp) : 0;
        const int w = n ? wcwidth(static_cast<wchar_t>(cp)) : -1;
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            ascii(row, buf, style);
            ++i;
            continue;
        }
        if (w < 0 || (w == 0 && row.empty())) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            ascii(row, buf, style);
        } else if (w == 0) {
            row.back().text.append(s, i, n);
        } else {
            row.push_back(Cell{s.substr(i, n), static_cast<uint8_t>(w), style});
        }
        i += n;
    }
    return row;
}

size_t width_of(const ScreenRow& r) {
    size_t w = 0;
    for (const Cell& c : r) w += c.width;
    return w;
}

// The first cells of r that fit in width columns, blanks after them up to it.
void fit(ScreenRow& r, size_t width, CellStyle pad) {
    size_t w = 0, k = 0;
    while (k < r.size() && w + r[k].width <= width) w += r[k++].width;
    r.resize(k);
    while (w++ < width) r.push_back(Cell{" ", 1, pad});
}

// r shortened to width columns keeping its end, behind "...".
ScreenRow keep_end(const ScreenRow& r, size_t width) {
    if (width_of(r) <= width) return r;
    const size_t dots = width >= 4 ? 3 : 0;
    size_t w = 0, k = r.size();
    while (k > 0 && w + r[k - 1].width <= width - dots) w += r[--k].width;
    ScreenRow out;
    ascii(out, std::string(dots, '.'), r.empty() ? CellStyle::text : r.front().style);
    while (w++ < width - dots) out.push_back(Cell{".", 1, r.empty() ? CellStyle::text : r.front().style});
    out.insert(out.end(), r.begin() + static_cast<std::ptrdiff_t>(k), r.end());
    return out;
}

void append(ScreenRow& to, const ScreenRow& more) { to.insert(to.end(), more.begin(), more.end()); }

ScreenRow line(const std::string& text, const TuiLook& look, CellStyle style, int width) {
    ScreenRow r = cells(display_name(text), look, style);
    fit(r, static_cast<size_t>(width), style);
    return r;
}

// The columns an entry's line has room for, dropped in this order as the
// screen narrows: the bar beside the percent, the file count, the share.
struct Columns {
    bool bar = false, percent = false, files = true;
    bool change = false;  // against an earlier scan: after the size
    int size = 10;
    int fixed() const { return size + 1 + (change ? 9 : 0) + (bar ? 13 : 0) + (percent ? 7 : 0) + (files ? 9 : 0) + 2; }
};

constexpr int kNameAtLeast = 12;

Columns columns_for(ShareShown share, int width, bool change) {
    Columns c;
    c.change = change;
    c.bar = share != ShareShown::percent;
    c.percent = share != ShareShown::bar;
    if (c.fixed() + kNameAtLeast > width && c.bar && c.percent) c.bar = false;
    if (c.fixed() + kNameAtLeast > width) c.files = false;
    if (c.fixed() + kNameAtLeast > width) c.bar = c.percent = false;
    if (c.fixed() + kNameAtLeast > width) c.change = false;
    if (c.fixed() + kNameAtLeast > width) c.size = 7;
    return c;
}

ScreenRow entry_row(const ListEntry& e, int64_t total, const Columns& c, const TuiLook& look, bool selected,
                    bool marked, int width, const std::string& change) {
    const CellStyle text = selected ? CellStyle::selected : CellStyle::text;
    char size[32];
    human(e.bytes, size);
    const double share = total > 0 ? static_cast<double>(e.bytes) / static_cast<double>(total) : 0.0;
    ScreenRow r;
    ascii(r, fmt("%*s ", c.size, size), text);
    if (c.change) ascii(r, fmt("%8s ", change.c_str()), text);
    if (c.bar) {
        const int filled = static_cast<int>(std::lround(share * 10));
        ascii(r, "[", text);
        for (int k = 0; k < 10; ++k)
            r.push_back(k < filled ? Cell{"#", 1, selected ? text : CellStyle::bar} : Cell{" ", 1, text});
        ascii(r, "] ", text);
    }
    if (c.percent) ascii(r, fmt("%5.1f%% ", 100.0 * share), text);
    if (c.files) ascii(r, fmt("%8ld ", e.files), text);
    ascii(r, fmt("%c%c", static_cast<char>(e.mark), marked ? '*' : ' '), text);
    ScreenRow name = cells(display_name(e.name) + (e.dir ? "/" : ""), look, text);
    append(r, keep_end(name, static_cast<size_t>(std::max(0, width - c.fixed()))));
    fit(r, static_cast<size_t>(width), text);
    return r;
}

ScreenRow header_row(const Columns& c, int width) {
    std::string h = fmt("%*s ", c.size, "SIZE");
    if (c.change) h += fmt("%8s ", "CHANGE");
    if (c.bar) h += std::string(13, ' ');
    if (c.percent) h += fmt("%6s ", "SHARE");
    if (c.files) h += fmt("%8s ", "FILES");
    h += "  NAME";
    ScreenRow r;
    ascii(r, h, CellStyle::text);
    fit(r, static_cast<size_t>(width), CellStyle::text);
    return r;
}

std::string sort_text(SortOrder s) {
    switch (s.key) {
        case SortKey::size: return s.reverse ? "by size, smallest first" : "by size, largest first";
        case SortKey::name: return s.reverse ? "by name, Z first" : "by name, A first";
        case SortKey::count: return s.reverse ? "by count, fewest first" : "by count, most first";
        case SortKey::mtime: return s.reverse ? "by time, oldest first" : "by time, newest first";
    }
    return std::string();
}

std::string switches_text(const ScanSwitches& s, int64_t min_size) {
    std::string out;
    auto add = [&](const std::string& w) { out += (out.empty() ? "" : ", ") + w; };
    if (s.disk_usage) add("disk usage");
    if (s.no_follow) add("no-follow");
    if (s.one_file_system) add("-x");
    if (!s.excludes.empty()) add(fmt("%zu excluded", s.excludes.size()));
    if (min_size > 0) {
        char size[32];
        human(min_size, size);
        add(fmt("min size %s", size));
    }
    return out;
}

std::vector<ScreenRow> framed(const std::string& top, const std::vector<ScreenRow>& body, const std::string& bottom,
                              const TuiLook& look, int width, int height) {
    std::vector<ScreenRow> rows;
    if (width <= 0 || height <= 0) return rows;
    rows.push_back(line(top, look, CellStyle::title, width));
    for (const ScreenRow& b : body)
        if (static_cast<int>(rows.size()) < height - 1) rows.push_back(b);
    ScreenRow blank;
    fit(blank, static_cast<size_t>(width), CellStyle::text);
    while (static_cast<int>(rows.size()) < height - 1) rows.push_back(blank);
    if (height > 1) rows.push_back(line(bottom, look, CellStyle::title, width));
    return rows;
}

}  // namespace

size_t tui_list_rows(int height) { return height > 3 ? static_cast<size_t>(height - 3) : 0; }

std::vector<ScreenRow> tui_screen(const BrowseView& v, const ScanSwitches& switches, const TuiLook& look,
                                  const std::string& bottom, int width, int height, const ChangeColumn* change,
                                  const std::vector<bool>& marked) {
    TuiRows all;
    all.pick(v.listing);
    return tui_screen(v, all, switches, look, bottom, width, height, change, marked);
}

std::vector<ScreenRow> tui_screen(const BrowseView& v, const TuiRows& shown, const ScanSwitches& switches,
                                  const TuiLook& look, const std::string& bottom, int width, int height,
                                  const ChangeColumn* change, const std::vector<bool>& marked) {
    const Listing& l = *v.listing;
    char total[32];
    human(l.bytes, total);
    // The directory keeps its end when the line is short: the part a user walked into.
    ScreenRow top;
    ascii(top, "hoardix: ", CellStyle::title);
    const std::string tail = fmt("  %s", total);
    const int room = std::max(0, width - static_cast<int>(top.size()) - static_cast<int>(tail.size()));
    append(top, keep_end(cells(display_name(l.path), look, CellStyle::title), static_cast<size_t>(room)));
    append(top, cells(tail, look, CellStyle::title));
    fit(top, static_cast<size_t>(std::max(width, 0)), CellStyle::title);

    std::vector<ScreenRow> body;
    if (change && !change->shows(l, switches.disk_usage)) change = nullptr;
    const Columns c = columns_for(look.share, width, change != nullptr);
    if (height > 2) body.push_back(header_row(c, width));
    const size_t rows = tui_list_rows(height), top_row = shown.row_of(v.top);
    for (size_t r = top_row; r < shown.size() && r < top_row + rows; ++r) {
        const size_t i = shown.entry(r);
        body.push_back(entry_row(l.entries[i], l.bytes, c, look, i == v.selected, i < marked.size() && marked[i], width,
                                 c.change ? change->cell(l, l.entries[i]) : std::string()));
    }

    std::string foot = bottom;
    if (foot.empty()) {
        const std::string count = shown.size() == l.entries.size() ? fmt("%zu entries", l.entries.size())
                                                                    : fmt("%zu of %zu entries", shown.size(),
                                                                          l.entries.size());
        const std::string sorted = change && change->by_change() ? change->order_text() : sort_text(v.sort);
        foot = fmt("total %s, %s, %s", total, count.c_str(), sorted.c_str());
        if (change) foot += "; against " + change->against();
        const std::string sw = switches_text(switches, shown.min_size());
        if (!sw.empty()) foot += "; " + sw;
        foot += "; ? keys";
    }
    std::vector<ScreenRow> out = framed(std::string(), body, foot, look, width, height);
    if (!out.empty()) out[0] = top;
    return out;
}

std::vector<ScreenRow> tui_progress_screen(const std::string& path, const ScanProgress& p, const TuiLook& look,
                                           int width, int height) {
    char size[32];
    human(p.bytes, size);
    std::vector<ScreenRow> body;
    if (height > 2) body.push_back(line(std::string(), look, CellStyle::text, width));
    ScreenRow progress = cells(fmt("scanning: %ld dirs, %s so far, reading ", p.dirs, size), look);
    // The directory being read keeps its end, the part that changes as the scan goes.
    const std::string& reading = p.reading.empty() ? path : p.reading;
    append(progress, keep_end(cells(display_name(reading), look),
                              static_cast<size_t>(std::max(0, width - static_cast<int>(width_of(progress))))));
    fit(progress, static_cast<size_t>(std::max(width, 0)), CellStyle::text);
    body.push_back(progress);
    return framed("hoardix", body, "q or Escape stops the scan", look, width, height);
}

namespace {

const char* const kHelpLines[] = {
    "Up, k / Down, j      select the entry above / below",
    "Page Up / Page Down  a page up / down",
    "Home / End           the first / the last entry",
    "Enter, Right, l      open the selected directory",
    "Left, h, BackSpace   up (above the root: scan the parent, asked first)",
    "s n C M              sort by size, name, count, time (again: reversed)",
    "c                    sort by change, with --compare (again: reversed)",
    "g                    share shown: bar and percent, bar, percent",
    "a                    lengths or sizes on disk (the tree scanned again)",
    "r                    scan the directory shown again",
    "/                    type a name's first letters to select it",
    "?                    this help",
    "q, Escape            quit",
    "Space                mark the selected entry (again: unmark) and go down",
    "d                    to the trash: the marked entries, else the selected one",
    "D                    delete them for good (asked; several: yes typed too)",
};

}  // namespace

std::vector<ScreenRow> tui_help_screen(const TuiLook& look, int width, int height) {
    std::vector<ScreenRow> body;
    for (const char* l : kHelpLines) body.push_back(line(std::string("  ") + l, look, CellStyle::text, width));
    return framed("hoardix: keys", body, "any key goes back", look, width, height);
}

std::vector<ScreenRow> tui_lines_screen(const std::string& title, const std::vector<std::string>& lines,
                                        const TuiLook& look, int width, int height) {
    std::vector<ScreenRow> body;
    for (const std::string& l : lines) body.push_back(line("  " + l, look, CellStyle::text, width));
    return framed(title, body, "any key goes back", look, width, height);
}

std::string row_text(const ScreenRow& row) {
    std::string s;
    for (const Cell& c : row) s += c.text;
    return s;
}
