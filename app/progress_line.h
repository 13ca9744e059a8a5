// A one-line indicator of a long console scan on standard error, shown only
// when standard error is a terminal and the scan has run for half a second.
#pragma once

// Installs the scan progress hook (when standard error is a terminal).
void progress_line_start();
// Erases the line if it was shown and removes the hook; call before printing the report.
void progress_line_stop();
