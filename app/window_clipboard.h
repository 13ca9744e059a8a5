// A path copied from the window: offered to other clients as the CLIPBOARD
// and PRIMARY selections, served through the selection protocol (TARGETS,
// UTF8_STRING, STRING) for as long as the window owns them.
#pragma once

#include <X11/Xlib.h>

#include <string>

void clipboard_offer(Display* display, Window window, const std::string& text, Time time);
// Answers a SelectionRequest for what was offered; other targets are refused.
void clipboard_answer(Display* display, const XSelectionRequestEvent& request);
