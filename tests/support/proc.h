// Running the real program from a test and capturing what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProcOutput {
    std::string out;
    std::string err;
    int status = -1;  // exit status; 128 + signal number when killed by a signal
};

struct ProcOptions {
    std::vector<std::pair<std::string, std::string>> set_env;  // added or replaced
    std::vector<std::string> unset_env;
    std::string cwd;  // empty: the test's own
    std::string input;  // written to the child's standard input
};

// A console run on n scan threads (HOARDIX_THREADS), with no display to open a window on.
ProcOptions threads_env(const char* n);

// Runs program with argv[1..] = args (no shell).
ProcOutput run_program(const std::string& program, const std::vector<std::string>& args,
                       const ProcOptions& opt = ProcOptions());

// The hoardix binary under test (HOARDIX_BIN, set by the build).
ProcOutput run_hoardix(const std::vector<std::string>& args, const ProcOptions& opt = ProcOptions());

// Lines without their terminators.
std::vector<std::string> split_lines(const std::string& text);
