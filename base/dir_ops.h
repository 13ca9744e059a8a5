// Creating and removing directories without a shell.
#pragma once

#include <string>

// Creates one directory (the mode, less the umask, where modes exist); false with errno set on failure.
bool make_dir(const std::string& path, int mode = 0777);

// Removes one directory that must be empty; failures are ignored.
void remove_empty_dir(const std::string& path);

// Removes a tree; links inside it are removed, never followed. Failures are ignored.
void remove_tree(const std::string& path);
