/*
 * Runs mkdtemp on a writable copy of the template, since it replaces the X's in place; out changes
 * only on success.
 */
#include "base/temp_dir.h"

#include <stdlib.h>

#include <cstring>
#include <vector>

bool make_temp_dir(const char* templ, std::string& out) {
    std::vector<char> buf(templ, templ + std::strlen(templ) + 1);
    if (!mkdtemp(buf.data())) return false;
    out = buf.data();
    return true;
}

std::string placed_temp_path(const std::string& path) { return path; }
