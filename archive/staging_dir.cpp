#include "archive/staging_dir.h"

#include <cstring>

#include "archive/path_text.h"
#include "base/dir_ops.h"
#include "base/temp_dir.h"

namespace kelvowrap {

bool make_staging_dir(std::string& dir) { return make_temp_dir("/tmp/kelvo-convert-XXXXXX", dir); }

bool is_staging_dir_path(const std::string& path) {
    size_t n = std::strlen(kStagingPrefix);
    if (path.compare(0, n, kStagingPrefix) != 0) return false;
    std::string rest = path.substr(n);
    return usable_component(rest);
}

void rm_rf(const std::string& path) {
    if (is_staging_dir_path(path)) remove_tree(path);
}

}  // namespace kelvowrap
