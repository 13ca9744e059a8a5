#include "widgets/painted_area.h"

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
PaintedArea painted_area(const GtkCheckButton& w) { return PaintedArea{0, w.y0 - 2, 1 << 30, w.y1 + 2}; }

}  // namespace xf
