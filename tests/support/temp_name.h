// Recognising the names of the program's own temporary directories.
#pragma once

#include <cctype>
#include <string>

#include "base/temp_dir.h"

// True when path is prefix followed by exactly six letters or digits, the
// way mkdtemp fills in "XXXXXX".
inline bool is_temp_dir_name(const std::string& path, const std::string& prefix) {
    if (path.size() != prefix.size() + 6 || path.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < path.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(path[i]))) return false;
    return true;
}

// The temporary directory named by a self-test PASS line, or "" when the line
// is not a PASS line for the 50000/100 tree.
inline std::string selftest_pass_dir(const std::string& line) {
    const std::string head = "selftest: PASS (total=50100, top=", tail = "/big)";
    if (line.size() < head.size() + tail.size() || line.compare(0, head.size(), head) != 0 ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        return "";
    std::string dir = line.substr(head.size(), line.size() - head.size() - tail.size());
    return is_temp_dir_name(dir, placed_temp_path("/tmp/hoardix-test-")) ? dir : "";
}
