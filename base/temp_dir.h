// Fresh scratch directories for the self-test, the example data and the archive staging.
#pragma once

#include <string>

// Creates a fresh directory from a template ending in "XXXXXX"; false with errno set on failure.
// On Windows a template under "/tmp/" is placed in the system's temporary folder instead.
bool make_temp_dir(const char* templ, std::string& out);

// Where make_temp_dir puts a path: the path itself, except that on Windows a
// leading "/tmp/" becomes the system's temporary folder.
std::string placed_temp_path(const std::string& path);
