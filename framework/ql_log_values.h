// The values the sampler writes into the CSV log: the space on the file
// system that holds the root directory.
#pragma once

#include <string>
#include <vector>

// The value names, in the order of ql_log_values:
// "root_fs_free_bytes", "root_fs_used_bytes".
const std::vector<std::string>& ql_log_value_names();

// Bytes available to unprivileged users and bytes in use, as unsigned decimal
// numbers; both "0" when the file system cannot be asked.
std::vector<std::string> ql_log_values();
