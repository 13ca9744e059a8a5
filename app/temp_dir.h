// Scratch trees for the self-test and the example data.
#pragma once

#include <string>

// Creates a fresh directory from a template ending in "XXXXXX"; false with errno set on failure.
bool make_temp_dir(const char* templ, std::string& out);

// Writes size bytes of 'x' in blocks of at most 1000; a file that cannot be
// created is skipped (and nothing is written through the failed open).
void write_filled_file(const std::string& path, long size);

// Removes one directory that must be empty; failures are ignored.
void remove_empty_dir(const std::string& path);

// Removes a tree without running a shell; failures are ignored.
void remove_tree(const std::string& path);
