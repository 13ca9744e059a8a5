// The front end of the kelvo archiver: "--kelvo SUBCOMMAND ...".
#pragma once

namespace kelvowrap {

// argv[0] is "--kelvo", argv[1] the subcommand; returns the exit status.
int main_dispatch(int argc, char** argv);

}  // namespace kelvowrap
