/*
 * Holds the column names in one list, built on first use.
 */
#include "framework/ql_log_values.h"

const std::vector<std::string>& ql_log_value_names() {
    static const std::vector<std::string> names = {"root_fs_free_bytes", "root_fs_used_bytes"};
    return names;
}
