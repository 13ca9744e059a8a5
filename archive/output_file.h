// Putting a finished file at the path the user asked for, whole or not at all.
#pragma once

#include <string>

namespace kelvowrap {

// Moves the file built (inside the staging directory) to out. Its bytes go only
// into a new file created exclusively in out's own directory, never through a
// link, which is renamed over out once it is whole. On any failure that file is
// removed again and whatever out was (a file, a link, nothing) stays as it was.
// Returns 0; 2 after a "cannot write" message; kRunSignalBase + N when an
// interrupting signal arrived before the final rename.
int deliver_output(const std::string& built, const std::string& out);

// The directory a path's last component lies in: "." for a bare name.
std::string parent_dir(const std::string& path);

}  // namespace kelvowrap
