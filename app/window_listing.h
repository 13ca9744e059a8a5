// The listing in the window: the browser's directory drawn by the list view
// in the report view's place, its moves, sorts and type-ahead handed to the
// browser, with Min size hiding the entries smaller than it.
#pragma once

#include <cstdint>

#include "app/window_session.h"
#include "browse/browser.h"

// Shows v in the list view, hiding the report view: its rows (the entries
// of at least min_size bytes), the selection kept in view, the status line.
void show_listing(WindowSession& s, const BrowseView& v, int64_t min_size);
// Shows the browser's view with its selection brought into view: after a
// move to another directory, where the selection may lie anywhere.
void show_place(WindowSession& s, int64_t min_size);
// Connects the list view's input to the browser of s.
void connect_listing(WindowSession& s);
// The report view back in the listing's place.
void hide_listing(WindowSession& s);
