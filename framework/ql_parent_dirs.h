// Making the missing directories above a file about to be written.
#pragma once

#include <string>

// Creates every missing directory on the way to path's parent, one level at a
// time: logs/run1/x.csv makes logs, then logs/run1. A path without a "/" or
// with only a leading one needs nothing; "." is never made. Failures are
// ignored: opening the file afterwards reports them.
void ql_make_parent_dirs(const std::string& path);
