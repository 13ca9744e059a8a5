// "--kelvo convert": tar, compressed tar, zip and gzip files to and from .kelvo archives.
#pragma once

#include <string>

namespace kelvowrap {

// Unpacks in into a private staging directory, builds out from it and removes
// the directory again. Returns 0, 2 for a refused or impossible conversion, or
// the status of the tool that failed.
int cmd_convert(const std::string& in, const std::string& out);

}  // namespace kelvowrap
