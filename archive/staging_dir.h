// The private directory a conversion unpacks into, and its guarded removal.
#pragma once

#include <string>

namespace kelvowrap {

constexpr const char* kStagingPrefix = "/tmp/kelvo-convert-";

// A new private directory from "/tmp/kelvo-convert-XXXXXX"; false with errno set on failure.
bool make_staging_dir(std::string& dir);

// True for a path that names a staging directory itself: the prefix followed by
// one plain component, so nothing above or beside a staging directory qualifies.
// On Windows the prefix is the temporary folder's once a staging directory was made.
bool is_staging_dir_path(const std::string& path);

// Removes a staging directory with everything in it, in this process: closed
// directories are opened up first and links are removed, never followed.
// Anything that is not a staging directory is left alone.
void rm_rf(const std::string& path);

}  // namespace kelvowrap
