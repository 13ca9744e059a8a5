// The front end of the kelvo archiver: "--kelvo SUBCOMMAND ...".
#pragma once

namespace kelvowrap {

// argv[0] is "--kelvo", argv[1] the subcommand; returns the exit status. The
// subcommands that run a tool do so inside an InterruptScope: SIGINT, SIGTERM
// or SIGHUP ends the tool, the command cleans up, and the status is 128 + N.
int main_dispatch(int argc, char** argv);

}  // namespace kelvowrap
