// The scan window, opened for a bare command line when a display is named:
// a form, three buttons, a status line, the report view and a summary line.
#pragma once

#include <atomic>
#include <functional>

#include "app/run_command.h"

// Opens the window and runs it until the window manager closes it: 0, or
// 1 when the display cannot be opened. The form starts with the choices
// of preset (hoardix --window [options]).
int gui_main(const RunOptions& preset = RunOptions());

// The two halves of gui_main, for a caller that wants the window without
// its loop (a benchmark). gui_open returns false (after the message) when
// the display cannot be opened; gui_event_loop returns when the window is
// closed.
bool gui_open(const RunOptions& preset = RunOptions());
int gui_event_loop();
// What the window's actions remember, for a caller that runs them itself.
struct WindowSession;
WindowSession& gui_session();

// Repaints the whole window and keeps the frame for later Expose events.
void draw_all();

// Runs work on another thread while the window answers Expose and close:
// Escape or a press on Scan sets stop, closing the window sets it too and
// ends the loop once work is back; any other input meanwhile is dropped, so
// nothing queues up behind the work. tick runs on this thread every few
// milliseconds. work must not touch the widgets.
void gui_run_busy(const std::function<void()>& work, std::atomic<bool>& stop, const std::function<void()>& tick);
