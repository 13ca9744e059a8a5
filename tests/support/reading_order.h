// The order in which the file system lists a directory, which the walk
// follows. Tests whose outcome depends on it state what they expect for each
// order the file system might choose.
#pragma once

#include <string>
#include <vector>

// The entry names of dir, "." and ".." left out, as the file system lists them.
std::vector<std::string> reading_order(const std::string& dir);

// Whichever of the entries a and b dir lists first.
std::string read_first(const std::string& dir, const std::string& a, const std::string& b);
