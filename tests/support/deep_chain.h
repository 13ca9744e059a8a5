// A chain of directories far deeper than PATH_MAX: made and removed one
// level at a time relative to an open parent, never by a path, with one
// descriptor open at a time, so that its depth is bounded by nothing here.
// No GoogleTest: bench/ uses it too.
#pragma once

#include <cstddef>
#include <string>

// Makes levels directories named name, each inside the one before, below
// root (which must exist), and in the deepest a file named file of
// file_size bytes ('x'); false when a step fails.
bool make_deep_chain(const std::string& root, size_t levels, const std::string& name, const std::string& file,
                     size_t file_size);

// Removes such a chain below root (root itself stays): every level down to
// the deepest found, each emptied of its files and left through "..".
// False when something is left.
bool remove_deep_chain(const std::string& root, const std::string& name);
