// "--kelvo convert": tar, compressed tar, zip and gzip files to and from .kelvo archives.
#pragma once

#include <string>

namespace kelvowrap {

// Unpacks in into a private staging directory, builds out from it and removes
// the directory again. An unpacked tree holding a link that leads outside it is
// refused. out is replaced only by a whole new file (see deliver_output), so a
// failed conversion leaves it as it was. Returns 0, 2 for a refused or
// impossible conversion, the status of the tool that failed, or kRunSignalBase
// + N when an interrupting signal arrived (inside an InterruptScope).
int cmd_convert(const std::string& in, const std::string& out);

}  // namespace kelvowrap
