// Small text helpers shared by the reports.
#pragma once

#include <cstdint>
#include <string>

// On mingw "printf" checks the Microsoft runtime's dialect, but the C++ runtime
// links the standard one (%zu, %lld); mingw names the matching check itself.
#ifdef __MINGW_PRINTF_FORMAT
#define HOARDIX_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define HOARDIX_PRINTF_FORMAT printf
#endif

// printf-style into a string; output past 8191 characters is cut.
std::string fmt(const char* format, ...) __attribute__((format(HOARDIX_PRINTF_FORMAT, 1, 2)));

// Strips blanks, tabs, carriage returns and newlines at both ends.
std::string trim(const std::string& s);

// A byte count for display: "1023B", "1.5K", "10.0M", ... up to "T"; buf holds 32 bytes.
void human(long long size, char* buf);

// Seconds since 1970 as "2027-01-03 14:05:09 UTC"; "an unknown date" when negative.
std::string utc_date_text(int64_t seconds);
