// Capturing what code running inside the test process prints.
#pragma once

#include <functional>
#include <string>

struct Captured {
    std::string out;
    std::string err;
};

// Runs fn with standard output and standard error sent to scratch files, and
// returns what was written to each (C stdio and raw descriptors alike).
Captured capture_std(const std::function<void()>& fn);
