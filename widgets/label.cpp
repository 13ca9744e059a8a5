/*
 * Breaks a label's text into lines and paints them stacked in its box. draw resolves the style,
 * swaps in the muted ink when the label is disabled, and takes its lines from wrap_lines. Both
 * measure with that one style's font and padding, so a line broken to the inner width also fits
 * when it is painted. What cannot be broken at a blank is shortened at drawing time instead.
 */
#include "widgets/label.h"

#include <algorithm>

#include "framework/ql_theme.h"
#include "widgets/control_metrics.h"
#include "widgets/draw_cache.h"
#include "widgets/fit_text.h"
#include "widgets/window_globals.h"

GtkLabel::GtkLabel() : disabled_text(xf::palette_or(kQlMuted, Srgb{140, 140, 140})) {}

// A pair is consumed in one step, so "A&&B &C" becomes "A&B C"; a "&" at the very end has no
// partner and is dropped too.
static std::string without_mnemonics(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

std::vector<std::string> GtkLabel::wrap_lines(const SStyle& style) const {
    std::string source = use_mnemonic ? without_mnemonics(label) : label;
    if (!wrap) return {source};
    int avail = (x1 - x0) - 2 * xf::control_pad(style);
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (true) {
        size_t blank = source.find(' ', start);
        std::string word = source.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        // An empty line takes the word unmeasured, so a word wider than the box gets a line of its
        // own and draw shortens it.
        if (line.empty()) {
            line = word;
        } else {
            std::string candidate = line + " " + word;
            if (xf::text_width_cached(style.font, candidate) <= avail) {
                line = candidate;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    lines.push_back(line);
    return lines;
}

void GtkLabel::draw() {
    if (!visible) return;
    SStyle style = style_manager->resolve(style_name);
    if (!enabled) style = xf::with_text(style, display, screen, disabled_text);
    std::vector<std::string> lines = wrap_lines(style);
    int lh = style.font ? style.font->ascent + style.font->descent + 2 : 14;
    int width = x1 - x0, height = y1 - y0, p = xf::control_pad(style);
    int top0 = y0 + static_cast<int>((height - lh * static_cast<int>(lines.size())) * yalign);
    for (size_t i = 0; i < lines.size(); ++i) {
        int top = top0 + lh * static_cast<int>(i);
        // Later lines lie lower still, so the first one that would cross the bottom edge ends the
        // loop.
        if (top + lh > y1) break;
        // A line wider than the box ends in "..." rather than running past it.
        std::string shown = xf::fit_text(style, lines[i], width - 2 * p);
        int tw = xf::text_width_cached(style.font, shown);
        int x = std::max(x0 + p, x0 + p + static_cast<int>((width - 2 * p - tw) * xalign));
        if (style.font) xf::draw_text(display, window, gc, style, x, top + style.font->ascent, shown);
    }
    XFlush(display);
}

GtkLabel* make_label(const char* text, int x, int y, int width, int height) {
    GtkLabel* l = new GtkLabel;
    attach_to_window(*l);
    l->x0 = x;
    l->y0 = y;
    l->x1 = x + width;
    l->y1 = y + height;
    l->label = text;
    return l;
}
