#include "archive/staging_dir.h"

#include "archive/path_text.h"
#include "base/dir_ops.h"
#include "base/temp_dir.h"

namespace kelvowrap {

// Where the template put the last staging directory: on Windows "/tmp/" stands
// for the system's temporary folder, so the prefix is only known once one is made.
static std::string& staging_prefix() {
    static std::string prefix = kStagingPrefix;
    return prefix;
}

bool make_staging_dir(std::string& dir) {
    if (!make_temp_dir("/tmp/kelvo-convert-XXXXXX", dir)) return false;
    const std::string tail = base_name(kStagingPrefix);
    std::string made = dir.substr(0, dir.size() - 6);
    if (made.size() >= tail.size() && made.compare(made.size() - tail.size(), tail.size(), tail) == 0)
        staging_prefix() = made;
    return true;
}

bool is_staging_dir_path(const std::string& path) {
    const std::string& prefix = staging_prefix();
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    return usable_component(path.substr(prefix.size()));
}

void rm_rf(const std::string& path) {
    if (is_staging_dir_path(path)) remove_tree(path);
}

}  // namespace kelvowrap
