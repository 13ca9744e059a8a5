// A whole file, byte for byte, for checking what a program wrote.
#pragma once

#include <string>

// Empty when the file cannot be read.
std::string read_file_bytes(const std::string& path);
