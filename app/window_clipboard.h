// Text copied from the window: a path offered to other clients as the
// CLIPBOARD and PRIMARY selections, or what a field copied or selected as one
// of them, served through the selection protocol (TARGETS, UTF8_STRING,
// STRING) for as long as the window owns them.
#pragma once

#include <X11/Xlib.h>

#include <string>

void clipboard_offer(Display* display, Window window, const std::string& text, Time time);
// The one selection (CLIPBOARD, XA_PRIMARY) offers text; the other keeps its own.
void selection_offer(Display* display, Window window, Atom selection, const std::string& text, Time time);
// Answers a SelectionRequest for what was offered; other targets are refused.
void clipboard_answer(Display* display, const XSelectionRequestEvent& request);
