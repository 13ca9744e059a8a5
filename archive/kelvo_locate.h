// Finding the kelvo archiver program.
#pragma once

#include <string>

namespace kelvowrap {

// KELVO_BIN, ./kelvo-bin, ./kelvo, then every PATH element + "/kelvo": the first
// that exists and may be executed; empty when there is none.
std::string find_kelvo();

// 0 with the path stored in bin; 2 after printing where to get the archiver.
int need_kelvo(std::string& bin);

// The "no kelvo binary found" message on standard error.
void print_kelvo_missing();

}  // namespace kelvowrap
