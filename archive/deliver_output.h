// Putting a converted archive at the path the user asked for, whole or not at all.
#pragma once

#include <string>

namespace kelvowrap {

// Moves the file built (inside the staging directory) to out, through
// output_deliver_file: out is replaced only by a whole new file, never written
// through a link, and a failure leaves it as it was. Returns 0; 2 after a
// "cannot write" message; kRunSignalBase + N when an interrupting signal
// arrived before the final rename.
int deliver_output(const std::string& built, const std::string& out);

}  // namespace kelvowrap
