#include "archive/staging_dir.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/temp_dir.h"
#include "archive/child_process.h"
#include "archive/path_text.h"

namespace kelvowrap {

bool make_staging_dir(std::string& dir) { return make_temp_dir("/tmp/kelvo-convert-XXXXXX", dir); }

bool is_staging_dir_path(const std::string& path) {
    size_t n = std::strlen(kStagingPrefix);
    if (path.compare(0, n, kStagingPrefix) != 0) return false;
    std::string rest = path.substr(n);
    return usable_component(rest);
}

namespace fs = std::filesystem;

// Unpacked archives may hold read-only or closed directories, which rm cannot
// empty unless the user is root; give every real directory back to its owner
// first. Links are never followed.
static void open_up(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->symlink_status(ec).type() == fs::file_type::directory) open_up(it->path());
    }
}

void rm_rf(const std::string& path) {
    if (!is_staging_dir_path(path)) return;
    open_up(path);
    run_argv({"rm", "-rf", "--", path});
}

}  // namespace kelvowrap
