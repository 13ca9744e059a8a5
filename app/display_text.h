// Text made safe for the window's labels and report view.
#pragma once

#include <string>

// One line as the window shows it: UTF-8 characters stay as they are; a tab
// or line feed (inside a name) becomes the two characters "\t" or "\n", so
// that a line of the report stays one line; every other control character
// (carriage return and DEL included) and every byte that is not part of a
// valid UTF-8 character becomes '?', one per byte.
std::string sanitize_display(const std::string& s);
// The same, appended to out.
void append_display(std::string& out, const std::string& s);

// A report line that names a directory which could not be read, marked as
// the window shows it: a "!" in the blank just before its size (at the front
// when the size starts the line), so that it shows in every theme alike.
std::string mark_unread_line(const std::string& line);
