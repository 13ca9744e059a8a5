// Small text helpers shared by the reports.
#pragma once

#include <string>

// printf-style into a string; output past 8191 characters is cut.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strips blanks, tabs, carriage returns and newlines at both ends.
std::string trim(const std::string& s);

// A byte count for display: "1023B", "1.5K", "10.0M", ... up to "T"; buf holds 32 bytes.
void human(long long size, char* buf);
