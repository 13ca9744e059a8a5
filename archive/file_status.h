// What the archive front end asks the file system about the paths it is given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kelvowrap {

// Separates the elements of PATH.
extern const char kPathListSeparator;

// The characters that separate (or, on Windows, qualify) components of a path:
// none of them may appear in one component.
extern const char* const kNameSeparators;

// Size in bytes, -1 when the status cannot be read.
long long file_size(const std::string& path);

// Both follow links.
bool path_exists(const std::string& path);
bool is_regular_file(const std::string& path);
// A regular file this process may execute (on Windows: any regular file).
bool is_executable_file(const std::string& path);

// Both paths name one file (links followed); false when either cannot be examined.
bool same_file(const std::string& a, const std::string& b);

// Opens path for reading in binary mode, but only a regular file: a fifo or a
// device is never waited on. nullptr with not_regular set for anything else,
// nullptr with errno set when it cannot be opened.
FILE* open_regular_file(const std::string& path, bool& not_regular);

// The position in a file opened for reading, -1 on failure; and a seek to an
// absolute position, both with 64-bit offsets.
int64_t tell_file(FILE* f);
bool seek_file(FILE* f, int64_t pos);

}  // namespace kelvowrap
