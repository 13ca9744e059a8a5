// What the scan window's buttons do, and how a command's outcome is shown.
#pragma once

#include <string>

#include "scan/result.h"

// The Scan action: the form's fields (or their defaults) as a run command.
// While the scan runs, the status line shows how far it has got.
void run_gui_action();

// Echoes r to the console and shows it in the view, the status line and
// the summary line.
void show_result(const Result& r, const std::string& status);

// Runs the example data and shows it with status in the status line.
void show_mock(const char* status);

// The Run selftest action.
void run_selftest_action();
