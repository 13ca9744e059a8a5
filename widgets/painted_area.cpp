#include "widgets/painted_area.h"

#include <algorithm>

#include "widgets/unicode_font.h"

namespace xf {

namespace {

template <class W>
PaintedArea ringed(const W& w, int ring) {
    return PaintedArea{w.x0 - ring, w.y0 - ring, w.x1 + ring, w.y1 + ring};
}

}  // namespace

PaintedArea painted_area(const GtkLabel& w) { return ringed(w, 1); }
PaintedArea painted_area(const GtkEntry& w) { return ringed(w, 2); }
PaintedArea painted_area(const GtkButton& w) { return ringed(w, 2); }
PaintedArea painted_area(const GtkTextView& w) { return ringed(w, 2); }
PaintedArea painted_area(const GtkListView& w) { return ringed(w, 2); }
PaintedArea painted_area(const GtkCheckButton& w) {
    // The text is not cut to the box: it reaches as far as it is wide, and
    // a glyph may stand out of its cell by up to a cell.
    XFontStruct* font = w.style_manager ? w.style_manager->resolve(w.style_name).font : nullptr;
    if (!font) return PaintedArea{0, w.y0 - 2, 1 << 30, w.y1 + 2};
    const int text_end = w.text_x() + utf8_width(font, w.label) + font->max_bounds.width;
    return PaintedArea{w.x0 - 2, w.y0 - 2, std::max(w.x1, text_end) + 2, w.y1 + 2};
}

}  // namespace xf
