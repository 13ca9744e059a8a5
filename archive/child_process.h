// Running the archiver and the standard tools as child processes, without a shell.
#pragma once

#include <string>
#include <vector>

#include "base/exit_status.h"

namespace kelvowrap {

// Statuses the runner gives besides the child's own exit status.
constexpr int kRunNoChild = kExitCannot;  // no child process could be created ("fork" message)
constexpr int kRunCannotExec = 127;    // the program was not found or could not be started
constexpr int kRunSignalBase = 128;    // killed by signal N, or interrupted by it: 128 + N

struct RunOptions {
    std::string cwd;          // empty: the caller's own directory
    std::string stdout_path;  // empty: inherit; otherwise created or truncated for the child's output
    bool output_to_null = false;  // the child's standard output and error go to the null device
    const char* who = "kelvo-wrap";  // the program the runner's own messages speak for
};

// Runs args[0] with the whole vector as its argument vector and waits for it.
// A name without a directory part is looked up through PATH, and a relative one
// made absolute, in the caller's working directory before the child changes to
// opt.cwd, so the file that was found is the file that runs. Returns its exit
// status, or one of the statuses above (a program that cannot be started and a
// child killed by a signal are reported on standard error as opt.who's); an empty vector runs nothing and returns kRunNoChild.
int run_argv(const std::vector<std::string>& args, const RunOptions& opt);
inline int run_argv(const std::vector<std::string>& args) { return run_argv(args, RunOptions()); }

// While one is alive, the interrupting signals (SIGINT, SIGTERM, SIGHUP; those
// ignored on entry stay ignored; Ctrl-C and Ctrl-Break on Windows) no longer end
// the process at once. The first that arrives is passed on to a running child,
// which run_argv waits for and reports as kRunSignalBase + N; from then on
// run_argv starts nothing and returns the same, so the caller unwinds through
// its own clean-up. A second signal during a child's run kills the child.
// Not nestable; single-threaded use only.
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;
};

// The interrupting signal that arrived inside the current scope, or 0.
int interrupt_signal();

}  // namespace kelvowrap
