// Files as a test reads them back, for checking what a program wrote.
#pragma once

#include <string>
#include <vector>

// A whole file, byte for byte; empty when the file cannot be read.
std::string read_file_bytes(const std::string& path);

// The names in a directory, sorted: what was left beside a file.
std::vector<std::string> names_in(const std::string& dir);
