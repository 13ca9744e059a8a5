// What the scan window's buttons and keys do, and how a report is shown.
#pragma once

#include <string>
#include <vector>

#include "app/run_command.h"
#include "app/window_session.h"
#include "scan/result.h"

// The Scan action: the Directory exactly as typed (empty: ".") with the
// other fields (or their defaults) as the run command's options. The scan
// runs while the window stays responsive and can be stopped; a directory
// inside the tree in memory is scanned again in its place. False when the
// scan was stopped (or the window closed meanwhile) or its root could not be
// scanned: the report before then stays.
bool run_gui_action(WindowSession& s);

// The arguments after "hoardix --window": the run command's options, to be
// shown in the form (the patterns of --exclude-from read now). True when r
// is the whole outcome instead: help, the self-test, an unknown option, an
// unreadable pattern file, or --export or --import, which the window has no
// place for.
bool parse_window_preset(const std::vector<std::string>& args, RunOptions& o, Result& r);
// Fills the form with the choices of o, before the first frame.
void preset_form(const RunOptions& o);
// The change column --compare asked parse_window_preset for (null without it), once.
std::shared_ptr<ChangeColumn> take_preset_change();

// A switch's box changed: a report of a scan is scanned again with it (as
// Scan does; stopped, the boxes go back to the report still shown); the
// example or the self-test's output take it at the next Scan.
void switches_changed(WindowSession& s);

// Shows r in the view, the status line and the summary line, and echoes it
// to the console with the next frame.
void show_result(WindowSession& s, const Result& r, const std::string& status);

// Runs the example data and shows it with status in the status line.
void show_mock(WindowSession& s, const char* status);
// Shows r, the example data's result, as show_mock does.
void show_example(WindowSession& s, const char* status, Result r);

// Prints what was shown since the last frame, once the server has drawn
// that frame: whoever reads the console then finds the window showing the
// same report, not the one before it.
void print_echo(WindowSession& s);

// The Run selftest action.
void run_selftest_action(WindowSession& s);

// The directory of a line of the view (empty when the line names none).
std::string line_directory(const WindowSession& s, int line);

// Shows the listing of the directory of line `line` from the tree in memory,
// without reading the disk; refused when the line names no directory.
void open_line(WindowSession& s, int line);
// Opens entry of the listing shown.
void open_entry(WindowSession& s, size_t entry);
// Ctrl+L, "Report"/"Listing": the other of the two for the directory shown.
void toggle_listing(WindowSession& s);
// Top N, Min size, Depth or Tree changed: the report of the directory shown
// again from the tree in memory, without scanning.
void report_choices_changed(WindowSession& s);
// The listing of the parent of the directory shown, the one we came from
// selected: from the tree while inside the scanned root, else scanned afresh.
void go_up(WindowSession& s);
// Back and forward through the listings shown, and before the first of them
// (or while a report is shown) through the reports.
void go_back(WindowSession& s);
void go_forward(WindowSession& s);

// The directory of the view's current line, or the report's own when that
// line names none; empty before any report.
std::string current_directory(const WindowSession& s);
// Copies current_directory() for other clients (Ctrl+C, "Copy path").
void copy_current_directory(WindowSession& s, unsigned long time);
// Opens it in the file manager (Ctrl+O, "Open").
void open_current_directory(WindowSession& s);
// What an opener's exit status means, in the status line.
void show_opener_status(int status);

// Marks the listing's entry (again: unmarks it), for a removal of several.
void toggle_listing_mark(WindowSession& s, size_t entry);
// The removal of the listing's marked entries (else the selected one) that
// action would make; false, with the status line saying why, when the
// listing offers none.
bool plan_listing_removal(WindowSession& s, RemovalAction action, RemovalPlan& plan);
// Carries the plan out and shows the listing as it now stands, the status
// line saying what went and what was left. What the trash could not take
// comes back as a plan to delete it for good, to be asked about (not offered
// when there is none).
RemovalPlan carry_out_listing_removal(WindowSession& s, const RemovalPlan& plan);
