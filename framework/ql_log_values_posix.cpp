/*
 * Turns the root file system's block counts into bytes as text.
 */
#include <sys/statvfs.h>

#include "framework/ql_log_values.h"

std::vector<std::string> ql_log_values() {
    struct statvfs st;
    if (statvfs("/", &st) != 0) return {"0", "0"};
    // The block counts are in units of f_frsize, not f_bsize.
    unsigned long long frag = st.f_frsize;
    return {std::to_string(static_cast<unsigned long long>(st.f_bavail) * frag),
            std::to_string(static_cast<unsigned long long>(st.f_blocks - st.f_bfree) * frag)};
}
