// Finding the kelvo archiver program.
#pragma once

#include <string>

namespace kelvowrap {

// KELVO_BIN, ./kelvo-bin, ./kelvo, then every PATH element + "/kelvo": the first
// that is a regular file and may be executed; empty when there is none. On
// Windows each place is tried bare and then with each PATHEXT extension, and
// batch files (.bat, .cmd) are passed over. A
// KELVO_BIN without a directory part comes back with "./" in front, so that
// running it runs the file that was checked rather than one found through PATH.
std::string find_kelvo();

// 0 with the path stored in bin; 2 after printing where to get the archiver
// (preceded by a line naming the first batch file passed over, if any).
int need_kelvo(std::string& bin);

// The "no kelvo binary found" message on standard error.
void print_kelvo_missing();

}  // namespace kelvowrap
