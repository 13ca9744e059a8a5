// How a report names what lies below a directory: the directory's path, "/"
// and the entry's name. A root that already ends in its separator ("/", and
// on Windows a drive's root such as "C:\" or "C:/") takes no second one:
// "//usr" is another path on some systems, and no pattern written as
// "/usr/lib" would match it. Every other path is joined as it is, even one
// ending in "/" ("a/" gives "a//b", as du does).
#pragma once

#include <cstddef>
#include <string>

// True when a child's name follows path directly.
bool path_ends_in_root_separator(const char* path, size_t n);

// Appends to path what a child named name adds to it.
void path_join_to(std::string& path, const char* name, size_t n);
inline void path_join_to(std::string& path, const std::string& name) { path_join_to(path, name.data(), name.size()); }

std::string path_join(const std::string& parent, const std::string& name);
