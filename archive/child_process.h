// Running the archiver and the standard tools as child processes, without a shell.
#pragma once

#include <string>
#include <vector>

namespace kelvowrap {

// Statuses the runner gives besides the child's own exit status.
constexpr int kRunNoChild = 2;         // no child process could be created ("fork" message)
constexpr int kRunCannotExec = 127;    // the child was created but the program could not be started
constexpr int kRunSignalBase = 128;    // killed by signal N: 128 + N

struct RunOptions {
    std::string cwd;          // empty: the caller's own directory
    std::string stdout_path;  // empty: inherit; otherwise created or truncated for the child's output
};

// Runs args[0] (looked up through PATH when it has no directory part) with the whole
// vector as its argument vector and waits for it. Returns its exit status, or one of
// the statuses above; an empty vector runs nothing and returns 2.
int run_argv(const std::vector<std::string>& args);
int run_argv(const std::vector<std::string>& args, const RunOptions& opt);

}  // namespace kelvowrap
