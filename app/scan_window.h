// The scan window, opened for a bare command line when a display is named:
// a form, three buttons, a status line, the report view and a summary line.
#pragma once

// Opens the window and runs it until the window manager closes it: 0, or
// 1 when the display cannot be opened.
int gui_main();

// The two halves of gui_main, for a caller that wants the window without
// its loop (a benchmark). gui_open returns false (after the message) when
// the display cannot be opened; gui_event_loop returns when the window is
// closed.
bool gui_open();
int gui_event_loop();

// Repaints the whole window and keeps the frame for later Expose events.
void draw_all();
