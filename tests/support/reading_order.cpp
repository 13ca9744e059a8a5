/*
 * Lists a directory with readdir and leaves the names unsorted, since their order is the very
 * thing asked for.
 */
#include "tests/support/reading_order.h"

#include <dirent.h>

#include <algorithm>

std::vector<std::string> reading_order(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    // A directory that cannot be opened gives an empty list.
    while (struct dirent* e = d ? readdir(d) : nullptr) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    if (d) closedir(d);
    return names;
}

std::string read_first(const std::string& dir, const std::string& a, const std::string& b) {
    std::vector<std::string> names = reading_order(dir);
    auto pa = std::find(names.begin(), names.end(), a), pb = std::find(names.begin(), names.end(), b);
    // An unlisted name sits at the end position, so the other one wins; if neither is listed, the
    // answer is b.
    return pa < pb ? a : b;
}
