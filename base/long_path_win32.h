// Absolute \\?\ paths, which know no 260-character limit, for Win32's wide calls.
#pragma once

#include <string>

// "C:\x", "\\server\share\x" and "\\?\..." become \\?\ paths; relative paths
// and "/tmp/x" are resolved against the current directory and drive first.
// Empty when the path cannot be resolved.
std::wstring extended_path(const char* path);
inline std::wstring extended_path(const std::string& path) { return extended_path(path.c_str()); }
