// Where each widget's draw may put pixels: its box and the margin around it
// that its focus ring or text may reach. Whoever keeps a copy of the frame
// (the card backdrop) forgets this area after the widget has drawn.
#pragma once

#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/list_view.h"
#include "widgets/text_view.h"

namespace xf {

struct PaintedArea {
    int x0, y0, x1, y1;  // right and bottom edges excluded
};

PaintedArea painted_area(const GtkLabel& w);
PaintedArea painted_area(const GtkEntry& w);
PaintedArea painted_area(const GtkButton& w);
PaintedArea painted_area(const GtkTextView& w);
PaintedArea painted_area(const GtkListView& w);
// The check box's text is not cut to its box: its area reaches past the text.
PaintedArea painted_area(const GtkCheckButton& w);

}  // namespace xf
