// Small helpers for the paths the archive front end handles.
#pragma once

#include <string>

namespace kelvowrap {

// The last path component: everything after the last separator ("/", and "\\"
// on Windows; empty when the path ends in one).
std::string base_name(const std::string& path);

// Case-sensitive suffix test.
bool ends_with(const std::string& text, const char* ending);

// Suffix test ignoring the case of ASCII letters.
bool ends_with_nocase(const std::string& text, const char* ending);

// A path handed to a tool as an operand: one that begins with "-" gets "./" in
// front, so that no tool can take it for an option.
std::string operand_path(const std::string& path);

// A name usable as one component inside a directory: not empty, ".", ".." and without a separator.
bool usable_component(const std::string& name);

}  // namespace kelvowrap
