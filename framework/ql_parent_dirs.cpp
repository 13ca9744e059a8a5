/*
 * Grows a prefix of the parent path and makes a directory at each slash.
 */
#include "framework/ql_parent_dirs.h"

#include "base/dir_ops.h"

void ql_make_parent_dirs(const std::string& path) {
    size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return;
    const std::string dir = path.substr(0, last);
    std::string prefix;
    // Runs one step past the end because no slash follows the last directory.
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            // An existing directory fails here, which is fine.
            if (!prefix.empty() && prefix != ".") make_dir(prefix);
            if (i == dir.size()) break;
        }
        prefix += dir[i];
    }
}
