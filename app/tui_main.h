// hoardix --tui: the terminal browser, for machines reached without a display.
#pragma once

#include <string>
#include <vector>

// args: what follows "--tui" (the run command's options, PATH, --import FILE,
// --print-on-exit). Returns the exit status.
int tui_main(const std::vector<std::string>& args);
