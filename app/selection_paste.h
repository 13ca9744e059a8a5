// Text another client (or the window itself) offers as CLIPBOARD or
// PRIMARY, fetched for a paste through the selection protocol: UTF8_STRING
// asked first, STRING (Latin-1) when the owner has no UTF-8, the answer read
// from a property of the window. One paste is awaited at a time; a newer
// request replaces an older one.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Asks selection's owner for its text, to arrive as a SelectionNotify.
void paste_request(Display* display, Window window, Atom selection, Time time);
// Takes a SelectionNotify: true with the text when it brings the awaited
// paste. A refusal of UTF8_STRING asks again for STRING and gives false; so
// do a refusal of both, an incremental transfer (refused: a path is short)
// and an answer to no request. At most kPasteBytes are read.
bool paste_arrived(Display* display, const XSelectionEvent& event, std::string& text);

constexpr long kPasteBytes = 64 * 1024;
