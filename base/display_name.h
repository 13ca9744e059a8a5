// Names from outside (an archive's entries, a scanned tree's directories),
// made safe to print on a terminal.
#pragma once

#include <string>

// The name with every control byte written as an escape, so that no name can
// move the cursor, retitle the terminal or start a report line of its own:
// "\n", "\t", "\r", "\\" for a backslash (so an escape cannot be forged), "\xNN"
// for the other bytes below 0x20, 0x7f and the bytes 0x80 to 0x9f that are not
// part of a valid UTF-8 character, and "\u0080" to "\u009f" for the C1
// controls encoded as UTF-8. Every other byte is kept.
std::string display_name(const std::string& name);

// A report line for a terminal: as display_name, except that on Windows the
// path separator, a backslash, is kept as it is.
std::string display_report_line(const std::string& line);
