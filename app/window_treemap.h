// The treemap and the "By type" listing in the window, in the listing's
// place: the browser's directory drawn as a treemap (Ctrl+T switches it
// with the listing) or counted by file type, the pointer and the keys handed
// to the browser as the listing hands them.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "app/window_session.h"
#include "widgets/list_view.h"
#include "widgets/treemap_view.h"

extern GtkTreemapView* g_treemap;
extern GtkListView* g_types_list;

// The fixed colours of the types (and of the top entries), the largest
// first, and the one of all the others: mid tones that read on the light
// themes and the dark ones alike, names on them in black or white.
constexpr int kTreemapHues = 9;
Srgb treemap_hue(int rank);  // rank kTreemapHues and beyond: the others' colour

// Creates both views in the window, connected to s; before the first frame.
void create_listing_faces(WindowSession& s);

// Ctrl+T and "Treemap or listing": the treemap of the directory listed (the
// listing first when a report is shown), or the listing again.
void toggle_treemap(WindowSession& s);
// "By type": the directory listed counted by file type, or the face before.
void toggle_types(WindowSession& s);
// "Colours by type / by entry": the treemap's other colouring.
void toggle_treemap_colours(WindowSession& s);

// After the listing has been shown: the face chosen takes its place.
void show_listing_face(WindowSession& s);
// With the listing: the report view takes the place back.
void hide_listing_faces(WindowSession& s);
bool listing_face_shown(const WindowSession& s);

// Input while a face is shown; true when it was taken (the window redraws).
bool listing_face_press(WindowSession& s, const XButtonEvent& ev);
bool listing_face_release(WindowSession& s, const XButtonEvent& ev);
bool listing_face_motion(WindowSession& s, const XMotionEvent& ev);
bool listing_face_key(WindowSession& s, KeySym keysym, const char* text, unsigned state, Time time);
// The context menu's Copy path and Open (items 0 and 1) act on the
// rectangle picked while the treemap is shown; true when taken.
bool listing_face_menu(WindowSession& s, int item, Time time);

// Before a removal while the treemap is shown: the browser taken to the
// directory that holds the rectangle picked, a level at a time as a double
// click goes, and that entry selected there, so that what the question names
// and what goes is the rectangle, not the entry of the directory shown it
// lies in. False, the status saying why, when no rectangle is picked or it
// stands for no one entry. With the listing shown, true at once.
bool treemap_pick_for_removal(WindowSession& s);
bool treemap_shown(const WindowSession& s);

// The faces' part of the frame.
void draw_listing_faces();

// The path of the treemap's cell under window point (x, y), its size and
// share of the directory shown, as the status line says it; empty off the map.
std::string treemap_status_at(WindowSession& s, int x, int y);
